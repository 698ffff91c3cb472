/*
 * Turns a signed manifest file into a version and a hash. readSignedManifest splits off the
 * trailing signature, verifies it, and only then passes the text to parseManifest, which reads the
 * key=value lines and uses parseVersionText for the version. Any failure of size, signature or
 * syntax gives nothing, never a partial manifest.
 */
#include "app/update/update_manifest.h"

#include "app/update/update_settings.h"
#include "app/update/update_signature.h"

#include <QList>

#include <algorithm>

namespace morv {
namespace {

bool isHex(const QByteArray& text) {
    static const QByteArray digits = QByteArrayLiteral("0123456789abcdefABCDEF");
    return std::all_of(text.begin(), text.end(), [](char c) { return digits.contains(c); });
}

// The two checks cover each other: the character filter rejects what toInt would accept, such as "
// 5" or "+5", and toInt rejects what the filter lets through, such as "--5", "5-" or "2147483648",
// which overflows qint32.
std::optional<qint32> parseNumber(const QByteArray& text) {
    // toInt accepts blanks and a plus sign; the manifest holds digits and a minus sign only.
    const bool plain = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-';
    });
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    if (!plain || !ok)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<VersionNumber> parseVersionText(const QByteArray& text) {
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const auto major = parseNumber(parts[0]);
    const auto minor = parseNumber(parts[1]);
    const auto build = parseNumber(parts[2]);
    if (!major || !minor || !build)
        return std::nullopt;
    return VersionNumber{*major, *minor, *build};
}

std::optional<UpdateManifest> parseManifest(const QByteArray& text) {
    if (!text.endsWith('\n'))
        return std::nullopt;
    std::optional<VersionNumber> version;
    QByteArray sha256;
    bool versionSeen = false;
    bool shaSeen = false;
    // The final line feed is dropped before splitting, so any empty line fails at the '=' check:
    // "version=1.7.0\n\n" leaves a last line "" whose indexOf is -1.
    const QList<QByteArray> lines = text.left(text.size() - 1).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return std::nullopt;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        if (key == "version") {
            if (versionSeen)
                return std::nullopt;
            versionSeen = true;
            version = parseVersionText(value);
        } else if (key == "sha256") {
            if (shaSeen || value.size() != 2 * kSha256Size || !isHex(value))
                return std::nullopt;
            shaSeen = true;
            sha256 = QByteArray::fromHex(value);
        }
    }
    if (!version || !shaSeen)
        return std::nullopt;
    return UpdateManifest{*version, sha256};
}

std::optional<UpdateManifest> readSignedManifest(const QByteArray& file,
                                                 const QByteArray& publicKey) {
    // The file must hold more than the 64 signature bytes, so the signed text is never empty: a
    // 100-byte file gives 36 bytes of text and its last 64 bytes as the signature.
    if (file.size() <= kEd25519SignatureSize || file.size() > kManifestMaxSize)
        return std::nullopt;
    const QByteArray text = file.left(file.size() - kEd25519SignatureSize);
    const QByteArray signature = file.right(kEd25519SignatureSize);
    if (!verifyEd25519(text, signature, publicKey))
        return std::nullopt;
    return parseManifest(text);
}

} // namespace morv
