// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/PackageSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace PackageSignature {

namespace {

// Null until a test installs a source; constinit sets it before any dynamic initialization, so
// publicKey reads it correctly even during static start-up.
constinit KeySource keySource = nullptr;

} // namespace

QByteArray releasePublicKey()
{
    return QByteArray::fromBase64("LcR7hT9Jz6XpVHFyZvgcuZLQPKlJxMR9qyp3BAmqXTI=");
}

QByteArray publicKey()
{
    // A test's source, whenever one is set, replaces the built-in key entirely.
    return keySource ? keySource() : releasePublicKey();
}

void setKeySourceForTesting(KeySource source)
{
    keySource = source;
}

bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey)
{
    // Wrong lengths are refused before OpenSSL sees them, so an empty key from a test source
    // verifies nothing.
    if (signature.size() != kSignatureSize || publicKey.size() != kPublicKeySize)
        return false;
    // Both OpenSSL objects are freed by their unique_ptr on every return path.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                    size_t(publicKey.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, so the digest type is null and the whole message goes to
    // EVP_DigestVerify in one call.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means valid; 0 and negative error codes both give false.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size()))
        == 1;
}

} // namespace PackageSignature
