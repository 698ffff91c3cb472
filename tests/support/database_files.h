#pragma once
// SQLite files as other programs leave them: a header made by hand, a document grown far past
// the size its header gives without taking room on disk, and SQL run without this program's
// settings and limits.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace morv::test {

// The first page of an SQLite file: its header with the page size and the size in pages
// (valid, or left stale as SQLite before 3.7.0 left it: its change number differs from the
// file's change counter), then an empty table page.
inline QByteArray sqliteFirstPage(int pageSize, quint32 pages, bool sizeValid = true) {
    QByteArray page(pageSize, '\0');
    const auto put = [&](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            page[at + i] = char((value >> (8 * (bytes - 1 - i))) & 0xff);
    };
    page.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    put(16, pageSize == 65536 ? 1 : quint32(pageSize), 2);
    page[18] = page[19] = 1; // write and read versions of the rollback journal
    page[21] = 64;
    page[22] = 32;
    page[23] = 32;
    put(24, 7, 4); // change counter
    put(28, pages, 4);
    put(92, sizeValid ? 7 : 6, 4); // the change that wrote the size
    put(96, 3040001, 4);
    page[100] = char(0x0D); // an empty leaf page of the schema table
    return page;
}

// A rollback journal as SQLite writes one: a header sector for a transaction that began when
// the database had `pages` pages of 4096 bytes, and the first page as it was.
inline QByteArray journalBytes(quint32 pages, const QByteArray& firstPage) {
    constexpr quint32 kPageSize = 4096;
    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8));
    qToBigEndian<quint32>(1, header.data() + 8);
    qToBigEndian<quint32>(pages, header.data() + 16);
    qToBigEndian<quint32>(512, header.data() + 20);
    qToBigEndian<quint32>(kPageSize, header.data() + 24);
    QByteArray record(4, '\0');
    qToBigEndian<quint32>(1, record.data());
    return header + record + firstPage.left(kPageSize).leftJustified(kPageSize, '\0') +
           QByteArray(4, '\0');
}

// Writes value as the 4-byte big-endian field at offset `at` of the file's header, in place.
inline void putHeaderField(const QString& path, qint64 at, quint32 value) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(f.seek(at));
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    ASSERT_EQ(f.write(bytes, 4), 4);
}

// Grows the file to `size` bytes with a hole: it reads as zeros and takes no room on disk.
inline void growSparse(const QString& path, qint64 size) {
    QFile f(path);
    ASSERT_TRUE(f.resize(size)) << path.toStdString();
}

// Runs SQL on a file as another program would, without this program's settings and limits.
inline void runForeign(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace morv::test
