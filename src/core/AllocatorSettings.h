// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The C library's allocator settings this program runs with, put in force
// by starting the program again, once, before anything else happens: the
// library reads them only when a program starts.
//
// - One arena for every thread. Records made on a worker thread then come
//   from the same heap as everything else, which grows in large steps,
//   instead of from a thread heap that grows a page at a time.
// - Transparent huge pages for the heap. On a virtual machine the first
//   touch of every 4 KB page costs several microseconds, which made up half
//   the time of loading a list of a million records.
// - A heap that grows 32 MB at a time, so that a HeapWarmer can fault in
//   its new pages ahead of the thread that fills them. Unused, the extra
//   is only address space.
//
// Settings the user gave in GLIBC_TUNABLES come after ours and win. The
// programs this one starts get the environment it was given.
namespace AllocatorSettings {

// Call first thing in main(). Either returns at once (the settings are in
// force, or they cannot be put in force and the program goes on without
// them) or starts the program again in place with argv.
void ensure(char **argv);

// The GLIBC_TUNABLES value ensure() starts the program with, given the
// value the user set (null for none).
std::string tunablesFor(const char *userValue);

} // namespace AllocatorSettings
