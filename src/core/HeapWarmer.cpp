// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HeapWarmer.h"

#include <cerrno>
#include <chrono>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

namespace {

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
constexpr bool kCanWarm = true;

char *heapEnd()
{
    return static_cast<char *>(sbrk(0));
}
#else
constexpr bool kCanWarm = false;
#endif

} // namespace

HeapWarmer::HeapWarmer()
{
    if (kCanWarm && std::thread::hardware_concurrency() >= 2)
        m_thread = std::thread([this] { run(); });
}

HeapWarmer::~HeapWarmer()
{
    m_stop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable())
        m_thread.join();
}

void HeapWarmer::run()
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto pageSize = std::size_t(sysconf(_SC_PAGESIZE));
    // Where the heap ended when last looked at: what lies below has been
    // faulted in, or was there before.
    char *warmed = heapEnd();
    // Faulted in backwards, a huge page at a time: the thread that grew the
    // heap fills it from the front, so the two meet somewhere in between and
    // share the work whichever of them is the faster.
    constexpr std::size_t kStep = 2 * 1024 * 1024;
    while (!m_stop.load(std::memory_order_relaxed)) {
        char *end = heapEnd();
        if (end > warmed) {
            // From the page the old end fell in, which the heap may have
            // only partly used.
            char *from = reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(warmed) & ~(pageSize - 1));
            for (char *stop = end; stop > from && !m_stop.load(std::memory_order_relaxed);) {
                char *start = std::size_t(stop - from) > kStep ? stop - kStep : from;
                // A system without the request: nothing to do here, and the
                // program is merely slower. Any other failure (the heap
                // shrank meanwhile, the system ran short) leaves the pages
                // to be faulted in when they are first used, as without a
                // helper.
                if (madvise(start, std::size_t(stop - start), MADV_POPULATE_WRITE) != 0) {
                    if (errno == EINVAL)
                        return;
                    break;
                }
                stop = start;
            }
        }
        // The heap also shrinks when memory at its end is freed.
        warmed = end;
        if (end == heapEnd())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
#endif
}
