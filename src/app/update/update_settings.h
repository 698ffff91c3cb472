#pragma once
// Where the update check and the installer download go, how long they wait for the server and
// the key that a downloaded installer's signature must verify against. The values are fixed
// when the program is built; the server's address and the wait can be overridden through the
// environment (MORVALDIN_UPDATE_URL, MORVALDIN_UPDATE_TIMEOUT_MS), which the tests use.
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace morv {

inline const QString kUpdateVersionPath =
    QStringLiteral("/kweron/morvaldin/program/2014/morv_wersja.bin");
inline const QString kUpdateInstallerPath =
    QStringLiteral("/kweron/morvaldin/program/2014/morvsetup.exe");
// The installer's signed manifest (update_manifest.h) lies beside it on the server under this
// suffix.
inline const QString kUpdateSignatureSuffix = QStringLiteral(".sig");
// The downloaded installer, in the per-user folder "aktualizacja".
inline const QString kInstallerFileName = QStringLiteral("nowy.exe");
inline const QByteArray kUpdateUserAgent = QByteArrayLiteral("UPDATE CHECK");

inline constexpr int kEd25519KeySize = 32;
inline constexpr int kEd25519SignatureSize = 64;

struct UpdateSettings {
    QUrl server;           // scheme, host and port of the update server
    QByteArray publicKey;  // raw Ed25519 public key; empty: no installer is ever started
    int timeoutMs = 30000; // the longest silence of the server within an answer
    // The longest a whole answer may take, however steadily its bytes trickle in: an installer
    // at its largest still arrives in time over a slow school line.
    int deadlineMs = 60 * 60 * 1000;

    QUrl versionUrl() const;
    QUrl installerUrl() const;
    QUrl signatureUrl() const;

    // The build's values with the environment's overrides.
    static UpdateSettings fromBuild();
};

// Decodes a raw Ed25519 public key written as 64 hexadecimal digits or in base64; empty when
// the text is neither.
QByteArray decodePublicKey(const QString& text);

// An address the update may talk to: https anywhere, plain http only to this machine (a test
// server), since the answers decide what the user is offered to install.
bool isAllowedUpdateUrl(const QUrl& url);
bool isLoopbackUrl(const QUrl& url);

} // namespace morv
