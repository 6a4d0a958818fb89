// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A bench's figures stand only for the work they measured: a run that
// handled nothing, or other records than its peer handled, says so on a
// line of its own and ends with kFiguresDoNotHold, so that a script or a
// person running it never takes its times for a measurement.
#include <cstdio>

namespace BenchCheck {

// The exit status of a run whose figures do not hold.
constexpr int kFiguresDoNotHold = 3;

// True when the bench counted as many as its peer; otherwise says so.
inline bool same(const char *bench, const char *what, long long mine, const char *peer, long long theirs)
{
    if (mine == theirs)
        return true;
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s differ: %lld here, %lld %s\n", bench, what, mine, theirs, peer);
    return false;
}

// True when the bench handled any; otherwise says so.
inline bool some(const char *bench, const char *what, long long count)
{
    if (count > 0)
        return true;
    std::fflush(stdout);
    std::fprintf(stderr, "%s: no %s, so its figures measure nothing\n", bench, what);
    return false;
}

} // namespace BenchCheck
