// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AllocatorSettings.h"

#include <cstdlib>
#include <cstring>

#include <sys/prctl.h>
#include <unistd.h>

namespace AllocatorSettings {

namespace {

constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kOurs[] = "glibc.malloc.arena_max=1:glibc.malloc.hugetlb=1:glibc.malloc.top_pad=33554432";
// Set across the second start: "-" when the user had no GLIBC_TUNABLES,
// else "+" and the user's value, so it can be given back.
constexpr char kMarker[] = "QUILLMARSH_USER_TUNABLES";

void restoreUserTunables(const char *marker)
{
    if (marker[0] == '+')
        ::setenv(kTunables, marker + 1, 1);
    else
        ::unsetenv(kTunables);
}

} // namespace

std::string tunablesFor(const char *userValue)
{
    std::string value = kOurs;
    if (userValue && *userValue) {
        value += ':';
        value += userValue;
    }
    return value;
}

void ensure(char **argv)
{
    if (const char *marker = ::getenv(kMarker)) {
        // Started again: the settings are in force for this process.
        const std::string saved = marker;
        restoreUserTunables(saved.c_str());
        ::unsetenv(kMarker);
        // Started through /proc/self/exe, the process would be listed as
        // "exe".
        if (argv && argv[0]) {
            const char *slash = std::strrchr(argv[0], '/');
            ::prctl(PR_SET_NAME, slash ? slash + 1 : argv[0], 0, 0, 0);
        }
        return;
    }
    if (!argv || !argv[0])
        return;
    const char *user = ::getenv(kTunables);
    const std::string marker = user ? std::string("+") + user : std::string("-");
    const std::string tunables = tunablesFor(user);
    if (::setenv(kMarker, marker.c_str(), 1) != 0 || ::setenv(kTunables, tunables.c_str(), 1) != 0) {
        ::unsetenv(kMarker);
        return;
    }
    // The same file even if it has been replaced on disk since.
    ::execv("/proc/self/exe", argv);
    // Not started again: go on with the allocator as it is.
    restoreUserTunables(marker.c_str());
    ::unsetenv(kMarker);
}

} // namespace AllocatorSettings
