#include "platform/database_header.h"

#include "platform/file_ops.h"

#include <cstring>

namespace morv::fileops {
namespace {

quint32 bigEndian(QByteArrayView bytes, qsizetype at, int count) {
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

} // namespace

int databaseHeaderRefusal(QByteArrayView header, qint64 fileSize) {
    if (fileSize == 0)
        return 0;
    static constexpr char kMagic[] = "SQLite format 3"; // with its terminating zero
    if (header.size() < kDatabaseHeaderBytes ||
        std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return kNotDatabase;
    // The fields SQLite checks before it reads anything else of the file.
    const quint32 stored = bigEndian(header, 16, 2);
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
    // file's change counter; SQLite then reads no page past it.
    const quint32 pages = bigEndian(header, 28, 4);
    const bool sizeValid = pages > 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    if (sizeValid && fileSize > 2 * qint64(pages) * pageSize)
        return kDatabaseTooLarge;
    return 0;
}

} // namespace morv::fileops
