// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signatures of update packages. A release is signed with the
// project's private release key (kept outside the repository; see the
// README), and its raw 64-byte signature is published beside the package
// with ".sig" appended to the package's address.
namespace PackageSignature {

constexpr qsizetype kSignatureSize = 64;
constexpr qsizetype kPublicKeySize = 32;

// The project's release public key, built into the program.
QByteArray releasePublicKey();
// The key downloads are checked against: the preference
// UpdateSigningPublicKey (Base64 of the 32 bytes) when it is set, the
// release key otherwise. A preference that is not 32 bytes of Base64 gives
// an empty key, which verifies nothing.
QByteArray publicKey();

// True only when the whole file carries the signature under the key.
bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);

} // namespace PackageSignature
