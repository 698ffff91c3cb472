#include "app/update/update_signature.h"

#include "app/update/update_settings.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace morv {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

bool verifyBytes(const unsigned char* data, size_t size, const QByteArray& signature,
                 const QByteArray& publicKey) {
    if (publicKey.size() != kEd25519KeySize || signature.size() != kEd25519SignatureSize)
        return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
        publicKey.size()));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(),
                            reinterpret_cast<const unsigned char*>(signature.constData()),
                            signature.size(), data, size) == 1;
}

} // namespace

bool verifyEd25519(const QByteArray& data, const QByteArray& signature,
                   const QByteArray& publicKey) {
    return verifyBytes(reinterpret_cast<const unsigned char*>(data.constData()), data.size(),
                       signature, publicKey);
}

SignatureCheck verifyInstallerSignature(const QString& path, const QByteArray& signature,
                                        const QByteArray& publicKey) {
    if (publicKey.size() != kEd25519KeySize)
        return SignatureCheck::NoKey;
    if (signature.isEmpty())
        return SignatureCheck::Unsigned;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SignatureCheck::Unreadable;
    // Ed25519 signs the message whole, so the file is mapped rather than read into memory.
    const qint64 size = file.size();
    static const unsigned char empty = 0;
    const unsigned char* data = size > 0 ? file.map(0, size) : &empty;
    if (!data)
        return SignatureCheck::Unreadable;
    return verifyBytes(data, size_t(size), signature, publicKey) ? SignatureCheck::Verified
                                                                 : SignatureCheck::Bad;
}

} // namespace morv
