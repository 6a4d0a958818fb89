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
// The key releases are checked against: the release key. Only a test
// program can put another in its place (setKeySourceForTesting); an empty
// key verifies nothing.
QByteArray publicKey();

// Where publicKey() comes from in a test program, which signs its releases
// with a key of its own; nullptr returns to the release key. The program
// itself never calls it: only the tests' own stand-in, built when the
// build option QM_TEST_SIGNING_KEY is on, does.
using KeySource = QByteArray (*)();
void setKeySourceForTesting(KeySource source);

// True only when the signature is the key's over exactly these bytes.
bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey);

} // namespace PackageSignature
