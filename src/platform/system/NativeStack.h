// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The native call stack through glibc's backtrace(). Names come from the
// dynamic symbol table, so an executable must be linked with its symbols
// exported (CMake's ENABLE_EXPORTS) for its own functions to be named.
namespace NativeStack {

constexpr int kMaxFrames = 64;

// Fills frames with the return addresses of the calling thread, innermost
// first; answers how many.
int capture(void **frames, int maxFrames);
// One line per frame as backtrace_symbols gives it, with the C++ name
// demangled: "module(function+0x12) [0x...]".
QStringList describe(void *const *frames, int count);
// The stack of the caller, without this function's own frame and the
// skip frames above it.
QStringList current(int skip = 0);

// A C++ type or symbol name in its readable form; the name itself when it
// is not a mangled one.
QString demangle(const char *name);

} // namespace NativeStack
