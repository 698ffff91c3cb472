// A file is refused as a document before a byte of it is copied when SQLite's header says it is
// no database, or that the database is far smaller than the file.
#include "platform/database_header.h"
#include "platform/file_ops.h"

#include "store/sqlite_db.h"
#include "support/database_files.h"
#include "support/temp_env.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

using namespace morv;
using test::sqliteFirstPage;

namespace {

QByteArray withByte(QByteArray page, int at, char value) {
    page[at] = value;
    return page;
}

} // namespace

TEST(DatabaseHeader, WhatSqliteWouldRefuseAndWhatIsFarLargerThanItsHeader) {
    const QByteArray page = sqliteFirstPage(4096, 2);
    const qint64 twoPages = 2 * 4096;
    struct Case {
        const char* name;
        QByteArray header;
        qint64 size;
        int refusal;
    };
    const Case cases[] = {
        {"an empty file", {}, 0, 0},
        {"the size the header gives", page, twoPages, 0},
        {"twice that", page, 2 * twoPages, 0},
        {"a byte more than twice that", page, 2 * twoPages + 1, fileops::kDatabaseTooLarge},
        {"a page more than twice that", page, 2 * twoPages + 4096, fileops::kDatabaseTooLarge},
        {"a sparse 2 GB file", page, qint64(2) << 30, fileops::kDatabaseTooLarge},
        {"pages of 64 KiB (written as 1)", sqliteFirstPage(65536, 3), 3 * 65536, 0},
        {"64 KiB pages, grown", sqliteFirstPage(65536, 3), 7 * 65536, fileops::kDatabaseTooLarge},
        // Without a valid size SQLite takes the database to be the file: bounded by the program.
        {"a stale size (bytes 92-95 differ from 24-27), at the bound",
         sqliteFirstPage(4096, 2, false), fileops::kMaxUnsizedDatabaseBytes, 0},
        {"a stale size, a byte more", sqliteFirstPage(4096, 2, false),
         fileops::kMaxUnsizedDatabaseBytes + 1, fileops::kDatabaseTooLarge},
        {"no page count, at the bound", sqliteFirstPage(4096, 0), fileops::kMaxUnsizedDatabaseBytes,
         0},
        {"no page count, 8 GB", sqliteFirstPage(4096, 0), qint64(8) << 30,
         fileops::kDatabaseTooLarge},
        {"no page count and a stale size, 8 GB", sqliteFirstPage(4096, 0, false), qint64(8) << 30,
         fileops::kDatabaseTooLarge},
        // The header alone cannot tell: what the file holds on disk does (below).
        {"a header stating 4 GB", sqliteFirstPage(4096, 1 << 20), qint64(4) << 30, 0},
        {"a file shorter than the header", page.left(99), 99, fileops::kNotDatabase},
        {"no SQLite header", QByteArray(100, 'x'), 4096, fileops::kNotDatabase},
        {"SQLite's 16 bytes and zeros", QByteArray("SQLite format 3\0", 16) + QByteArray(84, 0),
         qint64(1) << 30, fileops::kNotDatabase},
        {"a page size that is no power of two", withByte(page, 17, 1), twoPages,
         fileops::kNotDatabase},
        {"pages of 256 bytes", withByte(withByte(page, 16, 1), 17, 0), twoPages,
         fileops::kNotDatabase},
        {"a newer read version", withByte(page, 19, 3), twoPages, fileops::kNotDatabase},
        {"too many bytes reserved", withByte(page, 20, char(0xff)), twoPages, 0},
        {"too many bytes reserved on a small page", withByte(sqliteFirstPage(512, 1), 20, 40), 512,
         fileops::kNotDatabase},
        {"another payload fraction", withByte(page, 21, 65), twoPages, fileops::kNotDatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            fileops::databaseHeaderRefusal(c.header.left(fileops::kDatabaseHeaderBytes), c.size),
            c.refusal);
    }
}

// A real document grown far past its header's size (sparse, so no disk is used) is refused
// before anything is written; as it was, it copies.
TEST(DatabaseHeader, ADocumentGrownPastItsHeaderIsRefusedBeforeACopy) {
    test::TempEnv env;
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    {
        sql::Db db(doc);
        db.execDML(QStringLiteral("CREATE TABLE PESEL1 (id TEXT, comp_name TEXT, value TEXT)"));
    }
    const QString target = env.path(QStringLiteral("kopia"));
    int writes = 0;
    fileops::setFaultHook([&](const char* step, const QString&) {
        // Should the refusal go, the copy fails at its first write instead of writing gigabytes.
        if (QByteArray(step) != "write")
            return 0;
        ++writes;
        return EIO;
    });
    const qint64 size = QFileInfo(doc).size();
    ASSERT_EQ(fileops::checkReadable(doc, fileops::Source::Database), 0);
    test::growSparse(doc, qint64(4) << 30);
    EXPECT_EQ(fileops::checkReadable(doc, fileops::Source::Database), fileops::kDatabaseTooLarge);
    EXPECT_EQ(fileops::copyToScratch(doc, target, nullptr, fileops::Source::Database),
              fileops::kDatabaseTooLarge);
    EXPECT_EQ(fileops::copyFile(doc, target, false, nullptr, fileops::Source::Database),
              fileops::kDatabaseTooLarge);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(fileops::pathExists(target));
    fileops::setFaultHook(nullptr);
    test::growSparse(doc, size);
    EXPECT_EQ(fileops::copyToScratch(doc, target, nullptr, fileops::Source::Database), 0);
    EXPECT_EQ(test::readFile(target), test::readFile(doc));
}

// SQLite writes every page it counts, so a file that is mostly holes (reads as zeros, takes no
// disk) only looks large: whatever its header says of its size, and with no valid size there,
// it is refused before a byte of it is copied. A few holes in a file are no reason.
TEST(DatabaseHeader, ADocumentMostlyOfHolesIsRefusedWhateverItsHeaderSays) {
    test::TempEnv env;
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    const QString target = env.path(QStringLiteral("kopia"));
    const qint64 sparse = qint64(512) << 20;
    struct Case {
        const char* name;
        std::function<void()> header;
    };
    const Case cases[] = {
        {"the sparse size stated", [&] { test::putHeaderField(doc, 28, quint32(sparse / 4096)); }},
        {"no page count", [&] { test::putHeaderField(doc, 28, 0); }},
        {"bytes 92-95 differ from 24-27", [&] { test::putHeaderField(doc, 92, 1234); }},
    };
    int writes = 0;
    fileops::setFaultHook([&](const char* step, const QString&) {
        writes += QByteArray(step) == "write";
        return 0;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(doc);
        test::writeFile(doc, test::sqliteFirstPage(4096, 1));
        c.header();
        test::growSparse(doc, sparse);
        QString made;
        EXPECT_EQ(fileops::checkReadable(doc, fileops::Source::Database),
                  fileops::kDatabaseTooLarge);
        EXPECT_EQ(fileops::copyToScratch(doc, target, nullptr, fileops::Source::Database),
                  fileops::kDatabaseTooLarge);
        EXPECT_EQ(fileops::copyFile(doc, target, false, nullptr, fileops::Source::Database),
                  fileops::kDatabaseTooLarge);
        EXPECT_EQ(
            fileops::copyToTemporary(doc, target, sparse, made, nullptr, fileops::Source::Database),
            fileops::kDatabaseTooLarge);
        EXPECT_EQ(writes, 0);
        EXPECT_FALSE(fileops::pathExists(target));
    }
    fileops::setFaultHook(nullptr);

    // Two pages of data around a hole of one: copied whole, the hole as the zeros it reads as.
    QFile::remove(doc);
    test::writeFile(doc, test::sqliteFirstPage(4096, 0));
    test::growSparse(doc, 2 * 4096);
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(QByteArray(4096, 'd')), 4096);
    }
    EXPECT_EQ(fileops::copyToScratch(doc, target, nullptr, fileops::Source::Database), 0);
    EXPECT_EQ(test::readFile(target), test::readFile(doc));
}
