// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The desktop's keyring: the Secret Service of GNOME Keyring or KWallet,
// reached through QtKeychain. Secrets are kept by key under the program's
// bundle identifier (the keyring's "server" attribute; the key is its "user"
// attribute).
//
// Each call waits for the keyring's answer in a local event loop that takes
// no user input, at most kTimeLimitMs. The Secret Service answers in
// milliseconds and a missing session bus fails at once; the limit is for a
// service that hangs, and leaves time to answer the desktop's own prompt to
// unlock a locked keyring.
//
// Whether this desktop has a keyring is decided once per process, by the
// first answer: a missing session bus, no keyring service, a keyring that
// refuses or a call that times out makes it unavailable for the rest of the
// process, and from then on every call fails at once without asking. A call
// that times out after the keyring was found makes it unavailable as well,
// so that a hung service costs one wait, not one per account.
//
// Main thread only, with an application object; a call made elsewhere
// fails without asking and decides nothing.
namespace Keyring {

inline constexpr int kTimeLimitMs = 30000;

enum class Outcome {
    Done,
    NotFound, // the keyring answered: no secret under the key
    Failed,   // no answer, or a refusal; the reason went to the debug log
};

struct Secret
{
    Outcome outcome = Outcome::Failed;
    QString text;
};

// Whether the keyring answers; asks it once (a read of a key that is never
// written) while that is not decided yet.
bool isAvailable();

Secret read(const QString &key);
// Replaces what the key held.
Outcome write(const QString &key, const QString &secret);
// Done also when the key held nothing.
Outcome remove(const QString &key);

} // namespace Keyring
