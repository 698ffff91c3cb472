/*
 * Checks a downloaded installer, cheapest steps first. verifyInstaller requires a key of the right
 * size and a manifest, verifies the manifest with verifyEd25519, and compares its version with
 * both the program and the offer. Only then does copyInstaller read the file once into its private
 * copy and hash it. A copy is left behind only when its hash equals the manifest's.
 */
#include "app/update/update_signature.h"

#include "app/update/update_download.h"
#include "app/update/update_installer_copy.h"
#include "app/update/update_manifest.h"
#include "app/update/update_settings.h"

#include <openssl/evp.h>

#include <memory>

namespace morv {
namespace {

// Deleters for unique_ptr, so the OpenSSL key and context are freed on every return path.
struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

} // namespace

bool verifyEd25519(const QByteArray& data, const QByteArray& signature,
                   const QByteArray& publicKey) {
    if (publicKey.size() != kEd25519KeySize || signature.size() != kEd25519SignatureSize)
        return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
        publicKey.size()));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // Ed25519 signs the message itself, so no digest is named here, and the one-shot
    // EVP_DigestVerify below takes the whole data at once.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(
               ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
               signature.size(), reinterpret_cast<const unsigned char*>(data.constData()),
               data.size()) == 1;
}

InstallerCheck verifyInstaller(const QString& downloaded, const std::optional<QByteArray>& manifest,
                               const QByteArray& publicKey, const VersionNumber& offered) {
    InstallerCheck result;
    if (publicKey.size() != kEd25519KeySize) {
        result.check = SignatureCheck::NoKey;
        return result;
    }
    if (!manifest) {
        result.check = SignatureCheck::Unsigned;
        return result;
    }
    const std::optional<UpdateManifest> signedManifest = readSignedManifest(*manifest, publicKey);
    if (!signedManifest) {
        result.check = SignatureCheck::Bad;
        return result;
    }
    // An older release, signed in its day, served under a newer record is no update.
    result.signedVersion = signedManifest->version;
    if (!isNewerThanProgram(result.signedVersion)) {
        result.check = SignatureCheck::NotNewer;
        return result;
    }
    if (result.signedVersion != offered) {
        result.check = SignatureCheck::OtherVersion;
        return result;
    }
    // This is reached only after every manifest check has passed, so a refused manifest never
    // leads to a copy being made.
    const InstallerCopy copy = copyInstaller(downloaded, kInstallerMaxSize);
    if (copy.error) {
        result.check = SignatureCheck::Unreadable;
        result.error = copy.error;
        result.failedPath = copy.failedPath;
    } else if (copy.sha256 != signedManifest->sha256) {
        // The copied bytes differ from the signed ones, so the copy is removed and nothing is left
        // to start.
        removeInstallerCopy(copy.path);
        result.check = SignatureCheck::Bad;
    } else {
        result.check = SignatureCheck::Verified;
        result.startPath = copy.path;
    }
    return result;
}

} // namespace morv
