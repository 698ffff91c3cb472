/*
 * Reads the server's version record and compares versions with the program's own numbers.
 */
#include "app/update/update_version.h"

#include "app/version.h"

#include <QtEndian>

#include <tuple>

namespace morv {

QString VersionNumber::text() const {
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
}

VersionNumber programVersion() {
    return {kVersionMajor, kVersionMinor, kVersionBuild};
}

bool isNewerThanProgram(const VersionNumber& v) {
    const VersionNumber p = programVersion();
    // The tuples compare field by field: 1.7.0 against 1.6.9 is newer at minor, and a negative
    // major is older than 0.
    return std::tie(v.major, v.minor, v.build) > std::tie(p.major, p.minor, p.build);
}

VersionNumber parseVersionRecord(const QByteArray& body) {
    QByteArray record = body.left(kVersionRecordSize);
    // A short body is padded to twelve bytes, so the three reads below never run past its end.
    record.append(kVersionRecordSize - record.size(), '\0');
    const char* d = record.constData();
    return VersionNumber{qFromLittleEndian<qint32>(d), qFromLittleEndian<qint32>(d + 4),
                         qFromLittleEndian<qint32>(d + 8)};
}

} // namespace morv
