// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferencesState.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <optional>

namespace {
// Start-up only: see the header. The existence check alone is atomic,
// because the debugging switch (asked on every thread) makes sure the
// dictionary exists each time it is read.
std::optional<FWDictionary> preferenceDefaults;
std::atomic<bool> defaultsExist{false};
QMutex creationMutex;
} // namespace

namespace CorePreferences {

FWDictionary *defaultsDictionary()
{
    return defaultsExist.load(std::memory_order_acquire) ? &*preferenceDefaults : nullptr;
}

void ensureDefaultsDictionary()
{
    if (defaultsExist.load(std::memory_order_acquire))
        return;
    QMutexLocker lock(&creationMutex);
    if (!preferenceDefaults)
        preferenceDefaults.emplace();
    defaultsExist.store(true, std::memory_order_release);
}

void discardDefaultsDictionary()
{
    QMutexLocker lock(&creationMutex);
    defaultsExist.store(false, std::memory_order_release);
    preferenceDefaults.reset();
}

} // namespace CorePreferences
