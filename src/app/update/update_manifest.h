#pragma once
// The signed manifest that binds an installer to its version. The server serves it beside the
// installer as "morvsetup.exe.sig": the manifest's text followed by the 64-byte Ed25519
// signature of exactly that text. The text is lines of "key=value" ending in a line feed:
//     version=1.7.0
//     sha256=<the installer's SHA-256, 64 hexadecimal digits>
// Both keys are required, each once; other keys are ignored.
#include "app/update/update_version.h"

#include <QByteArray>

#include <optional>

namespace morv {

// A manifest file longer than this is no manifest of ours.
inline constexpr int kManifestMaxSize = 4096;
inline constexpr int kSha256Size = 32;

struct UpdateManifest {
    VersionNumber version;
    QByteArray sha256; // raw, 32 bytes
};

// The manifest of a signed manifest file whose signature verifies against publicKey; nothing
// when the signature does not verify or the text is not a manifest.
std::optional<UpdateManifest> readSignedManifest(const QByteArray& file,
                                                 const QByteArray& publicKey);

// The manifest's text alone, unverified; nothing when it is not a manifest.
std::optional<UpdateManifest> parseManifest(const QByteArray& text);

// "1.7.0": three decimal numbers, each a signed 32-bit integer.
std::optional<VersionNumber> parseVersionText(const QByteArray& text);

} // namespace morv
