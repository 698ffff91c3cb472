#pragma once
// The version numbers the update server publishes and how they compare with the program's.
#include <QByteArray>
#include <QString>

#include <optional>

namespace morv {

// The version record holds three signed 32-bit little-endian integers and nothing else.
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

// The numbers of a version record; nothing when the body is not exactly one record, since
// anything else (an error page, a cut-off answer) is not the server's version.
std::optional<VersionNumber> parseVersionRecord(const QByteArray& body);

} // namespace morv
