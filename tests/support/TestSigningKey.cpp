// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into a test program, this makes the preference
// UpdateSigningPublicKey (Base64 of a raw 32-byte Ed25519 public key) the key
// updates are checked against, so a test can sign releases with a key of
// its own. The program itself never links it.
#ifndef QM_TEST_SIGNING_KEY
#error "the signing key of the tests is built only with QM_TEST_SIGNING_KEY"
#endif

#include "core/CorePreferences.h"
#include "update/core/PackageSignature.h"

namespace {

// An empty preference leaves the release key; one that is not 32 bytes of
// Base64 gives an empty key, which verifies nothing.
QByteArray keyFromPreference()
{
    const QString stored = CorePreferences::GetPrefsStrValue(QStringLiteral("UpdateSigningPublicKey")).trimmed();
    if (stored.isEmpty())
        return PackageSignature::releasePublicKey();
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != PackageSignature::kPublicKeySize)
        return {};
    return decoded.decoded;
}

[[maybe_unused]] const bool installed = [] {
    PackageSignature::setKeySourceForTesting(&keyFromPreference);
    return true;
}();

} // namespace
