#pragma once
// The check that a downloaded installer comes from the program's publisher and is the version
// the user was offered: a signed manifest (update_manifest.h) names the version and the
// installer's SHA-256, and its Ed25519 signature verifies against the public key the program
// was built with. What is checked is the installer's private copy (update_installer_copy.h),
// and that copy is what is started.
#include "app/update/update_version.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace morv {

enum class SignatureCheck {
    Verified,
    NoKey,        // the program has no key, so nothing can be verified
    Unsigned,     // the server had no signed manifest for the file
    Bad,          // the manifest is broken, its signature or the file's hash does not match
    NotNewer,     // signed for a version not newer than the running one (an older release)
    OtherVersion, // signed for another version than the one the server offered
    Unreadable,   // the file cannot be read, or its copy cannot be made
};

struct InstallerCheck {
    SignatureCheck check = SignatureCheck::Bad;
    VersionNumber signedVersion; // the manifest's version, once its signature verified
    QString startPath;           // Verified: the private copy that holds exactly the bytes verified
    int error = 0;               // Unreadable: the error code of the read or the copy
    QString failedPath;          // Unreadable: the file or folder that step acted on
};

// Checks the installer downloaded to `downloaded`: once the manifest verifies, the file is read
// once into its private copy and the copy's bytes are checked. Only a Verified check leaves
// the copy behind, to be started by startPath and by no other name. manifest: the signed
// manifest file as served; nothing when the server had none. offered: the version of the
// record the user accepted.
InstallerCheck verifyInstaller(const QString& downloaded, const std::optional<QByteArray>& manifest,
                               const QByteArray& publicKey, const VersionNumber& offered);

// An Ed25519 signature of bytes in memory.
bool verifyEd25519(const QByteArray& data, const QByteArray& signature,
                   const QByteArray& publicKey);

} // namespace morv
