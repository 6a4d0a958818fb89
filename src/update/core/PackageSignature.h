// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// Ed25519 signatures of releases. A release is signed with the project's
// private release key (kept outside the repository; see the README): its
// statement (ReleaseStatement) carries the signature, and the statement
// names the package's bytes by their SHA-256.
namespace PackageSignature {

constexpr qsizetype kSignatureSize = 64;
constexpr qsizetype kPublicKeySize = 32;

// The project's release public key, built into the program.
QByteArray releasePublicKey();
// The key releases are checked against: the preference
// UpdateSigningPublicKey (Base64 of the 32 bytes) when it is set, the
// release key otherwise. A preference that is not 32 bytes of Base64 gives
// an empty key, which verifies nothing.
QByteArray publicKey();

// True only when the signature is the key's over exactly these bytes.
bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey);

} // namespace PackageSignature
