// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferencesState.h"

#include <optional>

namespace {
// Start-up only: see the header.
std::optional<FWDictionary> preferenceDefaults;
} // namespace

namespace CorePreferences {

FWDictionary *defaultsDictionary()
{
    return preferenceDefaults ? &*preferenceDefaults : nullptr;
}

void ensureDefaultsDictionary()
{
    if (!preferenceDefaults)
        preferenceDefaults.emplace();
}

void discardDefaultsDictionary()
{
    preferenceDefaults.reset();
}

} // namespace CorePreferences
