// The working copy of a document is made of the document's own bytes: a journal beside it,
// whatever it holds or names, is never read, never copied and never changes what is copied or
// refused; the user's file and journal stay as they are.
#include "platform/file_ops.h"

#include "support/database_files.h"
#include "support/temp_env.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace morv;

namespace {

constexpr int kPage = 4096;

// A rollback journal of a transaction that began when the database had `pages` pages: its
// header (a sector of 512 bytes) and the first page as it was.
QByteArray journal(quint32 pages, const QByteArray& firstPage) {
    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8));
    qToBigEndian<quint32>(1, header.data() + 8); // one record
    qToBigEndian<quint32>(pages, header.data() + 16);
    qToBigEndian<quint32>(512, header.data() + 20);
    qToBigEndian<quint32>(kPage, header.data() + 24);
    QByteArray record(4, '\0');
    qToBigEndian<quint32>(1, record.data());
    return header + record + firstPage + QByteArray(4, '\0');
}

// The same journal, naming the journal of a transaction over several databases at its end.
QByteArray namingASuperJournal(QByteArray j) {
    const QByteArray name("/nieistniejacy/super-mj0");
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(0x40000000 / kPage + 1, tail.data());
    tail += name;
    QByteArray numbers(8, '\0');
    qToBigEndian<quint32>(quint32(name.size()), numbers.data());
    return j + tail + numbers + j.left(8);
}

} // namespace

TEST(DatabaseCopy, OnlyTheDocumentsOwnBytesAreCopiedWhateverLiesBesideIt) {
    // Two pages when the transaction began; it grew the file to twenty (past twice its size).
    const QByteArray first = test::sqliteFirstPage(kPage, 2);
    const QByteArray grown = first + QByteArray(19 * kPage, 'n');
    const QByteArray small = first + QByteArray(2 * kPage, 'n');
    QByteArray zeroed = journal(2, first);
    zeroed.fill('\0', 28);
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray journal; // none when empty
        int result;
    };
    const Case cases[] = {
        {"no journal, grown file", grown, {}, fileops::kDatabaseTooLarge},
        {"an unfinished transaction does not lift the bound", grown, journal(2, first),
         fileops::kDatabaseTooLarge},
        {"a zeroed journal beside a grown file", grown, zeroed, fileops::kDatabaseTooLarge},
        {"an unfinished transaction beside a sound file", small, journal(2, first), 0},
        {"a journal naming another file", small, namingASuperJournal(journal(2, first)), 0},
        {"a journal claiming a huge database", small, journal(1u << 28, first), 0},
        {"an empty file", {}, journal(2, first), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempEnv env;
        const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
        const QString tmp = env.path(QStringLiteral("data_tmp.tmp"));
        test::writeFile(doc, c.file);
        if (!c.journal.isEmpty())
            test::writeFile(doc + QStringLiteral("-journal"), c.journal);
        QStringList handed;
        const int rc =
            fileops::copyDatabaseToScratch(doc, tmp, nullptr, [&](int fd, const QString& path) {
                EXPECT_GE(fd, 0);
                handed << QFileInfo(path).fileName();
            });
        EXPECT_EQ(rc, c.result);
        EXPECT_EQ(test::readFile(doc), c.file);
        if (!c.journal.isEmpty()) {
            EXPECT_EQ(test::readFile(doc + QStringLiteral("-journal")), c.journal);
        }
        const bool copied = c.result == 0;
        EXPECT_EQ(fileops::pathExists(tmp), copied);
        if (copied) {
            EXPECT_EQ(test::readFile(tmp), c.file);
            EXPECT_EQ(handed.size(), 1);
            EXPECT_TRUE(handed.value(0).startsWith(QStringLiteral(".data_tmp.tmp.")));
        }
        EXPECT_FALSE(fileops::pathExists(tmp + QStringLiteral("-journal")));
        // Nothing of a refused copy stays beside the working copy.
        const QStringList left =
            QDir(env.path(QString())).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : left)
            EXPECT_FALSE(name.startsWith(QStringLiteral(".data_tmp"))) << name.toStdString();
    }
}
