/*
 * Builds the update settings. fromBuild takes the server and key compiled in and lets the
 * environment replace the server and the silence limit, and the URL methods put the fixed paths
 * onto that server. decodePublicKey keeps only a key of the right size, and isAllowedUpdateUrl
 * decides which addresses may be used.
 */
#include "app/update/update_settings.h"

#include <QHostAddress>

#include <algorithm>

#ifndef MORV_UPDATE_HOST
// Used only when the build defines no host of its own.
#define MORV_UPDATE_HOST "localhost"
#endif
#ifndef MORV_UPDATE_PUBKEY
#define MORV_UPDATE_PUBKEY ""
#endif

namespace morv {
namespace {

QUrl withPath(const QUrl& server, const QString& path) {
    QUrl url = server;
    // setPath replaces the path and keeps the server's scheme, host and port.
    url.setPath(path);
    return url;
}

// The host setting names the host alone (https is then used) or a whole address.
QUrl serverFromHost(const QString& host) {
    if (host.contains(QStringLiteral("://")))
        return QUrl(host);
    return QUrl(QStringLiteral("https://") + host);
}

} // namespace

QUrl UpdateSettings::versionUrl() const {
    return withPath(server, kUpdateVersionPath);
}

QUrl UpdateSettings::installerUrl() const {
    return withPath(server, kUpdateInstallerPath);
}

QUrl UpdateSettings::signatureUrl() const {
    return withPath(server, kUpdateInstallerPath + kUpdateSignatureSuffix);
}

UpdateSettings UpdateSettings::fromBuild() {
    UpdateSettings s;
    const QString url = qEnvironmentVariable("MORVALDIN_UPDATE_URL");
    s.server = serverFromHost(url.isEmpty() ? QStringLiteral(MORV_UPDATE_HOST) : url);
    s.publicKey = decodePublicKey(QStringLiteral(MORV_UPDATE_PUBKEY));
    bool ok = false;
    // A value that is not a number, or is not above zero, leaves the default of 30000 ms.
    const int timeout = qEnvironmentVariableIntValue("MORVALDIN_UPDATE_TIMEOUT_MS", &ok);
    if (ok && timeout > 0)
        s.timeoutMs = timeout;
    return s;
}

QByteArray decodePublicKey(const QString& text) {
    const QByteArray ascii = text.trimmed().toLatin1();
    static const QByteArray hexDigits = QByteArrayLiteral("0123456789abcdefABCDEF");
    QByteArray key;
    if (ascii.size() == 2 * kEd25519KeySize &&
        std::all_of(ascii.begin(), ascii.end(), [](char c) { return hexDigits.contains(c); })) {
        key = QByteArray::fromHex(ascii);
    } else {
        auto decoded =
            QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            key = *decoded;
    }
    // Either branch can give a wrong length, so only exactly 32 decoded bytes count as a key. A
    // 44-character base64 text of 32 bytes passes, and anything else gives an empty key.
    return key.size() == kEd25519KeySize ? key : QByteArray();
}

bool isLoopbackUrl(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

bool isAllowedUpdateUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && isLoopbackUrl(url));
}

} // namespace morv
