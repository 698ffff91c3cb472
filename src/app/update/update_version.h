#pragma once
// The version numbers the update server publishes and how they compare with the program's.
#include <QByteArray>
#include <QString>

namespace morv {

// The version record holds three signed 32-bit little-endian integers.
inline constexpr int kVersionRecordSize = 12;

struct VersionNumber {
    qint32 major = 0;
    qint32 minor = 0;
    qint32 build = 0;

    QString text() const; // "1.6.0"
    friend bool operator==(const VersionNumber&, const VersionNumber&) = default;
};

VersionNumber programVersion();

// Newer than the program: a signed comparison of major, then minor, then build.
bool isNewerThanProgram(const VersionNumber& version);

// The numbers of a version record read from the first twelve bytes of a complete answer:
// bytes that are missing count as 0 (a 4-byte record holding 2 is 2.0.0), bytes after the
// twelfth are ignored.
VersionNumber parseVersionRecord(const QByteArray& body);

} // namespace morv
