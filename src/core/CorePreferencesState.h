// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDictionary.h"

// Process-wide state of the preference store that other modules touch before
// the store has loaded.
//
// The registered defaults dictionary is absent until the store's Load (or an
// earlier caller that needs it, such as the debugging switch) creates it.
// Its entries are written during start-up only, on the main thread, before
// any worker runs, and read-only afterwards; that is why they are not
// guarded. Creating it is safe from any thread (the debugging switch, asked
// on every thread, creates it when absent).
namespace CorePreferences {

// The defaults dictionary, or nullptr while it does not exist.
FWDictionary *defaultsDictionary();
// Creates an empty defaults dictionary when there is none; an existing one
// is left alone.
void ensureDefaultsDictionary();
// Drops the dictionary, so that the next ensureDefaultsDictionary() starts
// from an empty one.
void discardDefaultsDictionary();

} // namespace CorePreferences
