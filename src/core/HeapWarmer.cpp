// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HeapWarmer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

namespace {

constexpr std::size_t kStep = 2 * 1024 * 1024;
constexpr int kMostHelpers = 1;

#if defined(__linux__)
constexpr bool kCanWarm = true;

char *heapEnd()
{
    return static_cast<char *>(sbrk(0));
}

char *pageStart(char *at)
{
    const auto pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(at) & ~(pageSize - 1));
}

// One helper when this program may run on a second processor (the machine
// may have more than the program is allowed).
int helperCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
        ? CPU_COUNT(&allowed)
        : int(std::thread::hardware_concurrency());
    return std::clamp(processors - 1, 0, kMostHelpers);
}
#else
constexpr bool kCanWarm = false;

char *heapEnd()
{
    return nullptr;
}

char *pageStart(char *at)
{
    return at;
}

int helperCount()
{
    return 0;
}
#endif

} // namespace

HeapWarmer::HeapWarmer()
    : m_followHeap(true)
{
    m_heapEnd = heapEnd();
    start();
}

HeapWarmer::HeapWarmer(char *begin, std::size_t size)
    : m_followHeap(false)
{
    m_from = pageStart(begin);
    m_cursor = begin + size;
    if (size > 0)
        start();
}

HeapWarmer::~HeapWarmer()
{
    m_stop.store(true, std::memory_order_relaxed);
    for (std::thread &helper : m_helpers)
        helper.join();
}

void HeapWarmer::start()
{
    if (!kCanWarm)
        return;
    const int count = helperCount();
    try {
        for (int i = 0; i < count; ++i)
            m_helpers.emplace_back([this] { help(); });
    } catch (const std::system_error &) {
        // No thread to be had: the work goes on without help, only slower.
    }
}

std::optional<HeapWarmer::Stretch> HeapWarmer::claim()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cursor <= m_from && m_followHeap) {
        char *end = heapEnd();
        // From the page the old end fell in, which the heap may have only
        // partly used. The heap also shrinks when memory at its end is
        // freed.
        if (end > m_heapEnd) {
            m_from = pageStart(m_heapEnd);
            m_cursor = end;
        }
        m_heapEnd = end;
    }
    if (m_cursor <= m_from)
        return std::nullopt;
    char *end = m_cursor;
    char *begin = std::size_t(end - m_from) > kStep ? end - kStep : m_from;
    m_cursor = begin;
    return Stretch{begin, end};
}

void HeapWarmer::help()
{
#if defined(__linux__)
    while (!m_stop.load(std::memory_order_relaxed)) {
        if (const std::optional<Stretch> stretch = claim()) {
            // A system without the request: nothing to do here, and the
            // program is merely slower. Any other failure (the heap shrank
            // meanwhile, the system ran short) leaves the pages to be
            // faulted in when they are first used, as without a helper.
            if (madvise(stretch->begin, std::size_t(stretch->end - stretch->begin), MADV_POPULATE_WRITE) != 0
                && errno == EINVAL) {
                return;
            }
            continue;
        }
        if (!m_followHeap)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
#endif
}
