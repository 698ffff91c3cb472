#include "platform/database_header.h"

#include "platform/file_ops.h"

#include <QtEndian>

#include <cstring>

namespace morv::fileops {

int databaseHeaderRefusal(QByteArrayView header, qint64 fileSize) {
    if (fileSize == 0)
        return 0;
    static constexpr char kMagic[] = "SQLite format 3"; // with its terminating zero
    if (header.size() < kDatabaseHeaderBytes ||
        std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return kNotDatabase;
    // The fields SQLite checks before it reads anything else of the file.
    const quint32 stored = qFromBigEndian<quint16>(header.data() + 16);
    const qint64 pageSize = stored == 1 ? 65536 : stored;
    const bool powerOfTwo = (pageSize & (pageSize - 1)) == 0;
    if (!powerOfTwo || pageSize < 512 || pageSize > 65536)
        return kNotDatabase;
    const int readVersion = quint8(header[19]);
    const int reserved = quint8(header[20]);
    if (readVersion > 2 || pageSize - reserved < 480)
        return kNotDatabase;
    if (quint8(header[21]) != 64 || quint8(header[22]) != 32 || quint8(header[23]) != 32)
        return kNotDatabase;
    // The size in pages is valid only when the number of the change that wrote it equals the
    // file's change counter; SQLite then reads no page past it. Otherwise SQLite takes the
    // database to be as large as the file, which then has only the program's own bound.
    const quint32 pages = qFromBigEndian<quint32>(header.data() + 28);
    const bool sizeValid = pages > 0 && qFromBigEndian<quint32>(header.data() + 24) ==
                                            qFromBigEndian<quint32>(header.data() + 92);
    const qint64 bound = sizeValid ? 2 * qint64(pages) * pageSize : kMaxUnsizedDatabaseBytes;
    return fileSize > bound ? kDatabaseTooLarge : 0;
}

} // namespace morv::fileops
