#pragma once
// The check that a downloaded installer comes from the program's publisher: an Ed25519
// signature of the whole file, verified against the public key the program was built with.
#include <QByteArray>
#include <QString>

namespace morv {

enum class SignatureCheck {
    Verified,
    NoKey,      // the program has no key, so nothing can be verified
    Unsigned,   // no signature came with the file
    Bad,        // the signature does not belong to this file and key
    Unreadable, // the file cannot be read
};

SignatureCheck verifyInstallerSignature(const QString& path, const QByteArray& signature,
                                        const QByteArray& publicKey);

// The same for bytes in memory.
bool verifyEd25519(const QByteArray& data, const QByteArray& signature,
                   const QByteArray& publicKey);

} // namespace morv
