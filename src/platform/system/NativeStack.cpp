// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/NativeStack.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace NativeStack {

int capture(void **frames, int maxFrames)
{
    // backtrace() writes at most maxFrames addresses and answers how many it wrote, so a deeper
    // stack is cut off rather than overrun.
    return backtrace(frames, maxFrames);
}

QString demangle(const char *name)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the owner frees it with std::free; a
    // status other than 0 means the name was not a mangled one.
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                                &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

QStringList describe(void *const *frames, int count)
{
    QStringList lines;
    // Zero or a negative count gives an empty list without asking the C library for symbols.
    if (count <= 0)
        return lines;
    const std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    if (!symbols)
        return lines;
    for (int i = 0; i < count; ++i) {
        QString line = QString::fromLocal8Bit(symbols.get()[i]);
        // "module(mangled+0x12) [0x...]": only the name between "(" and "+"
        // is demangled.
        const qsizetype open = line.indexOf(QLatin1Char('('));
        const qsizetype plus = line.indexOf(QLatin1Char('+'), open + 1);
        // A frame without a function name, as in "module(+0x12)", puts "+" right after "(" and is
        // left as it stands.
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
            line.replace(open + 1, plus - open - 1, demangle(mangled.constData()));
        }
        lines.append(line);
    }
    return lines;
}

QStringList current(int skip)
{
    void *frames[kMaxFrames];
    const int count = capture(frames, kMaxFrames);
    // first is clamped to count, so count - first never goes below zero: with 3 frames and skip 5,
    // first is 3 and the list is empty.
    const int first = std::min(count, skip + 1);
    return describe(frames + first, count - first);
}

} // namespace NativeStack
