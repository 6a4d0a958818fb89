// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// While one is alive, a helper thread faults in the pages the heap grows by,
// as soon as it grows, so that a thread building a large structure (a file
// of a million rows, its records) finds much of its memory ready instead of
// stopping at every new page.
//
// On the virtual machines this program runs on, the first touch of memory
// costs about as much as building what goes into it; done on another core it
// overlaps that work rather than adding to it. The allocator extends the
// heap in large steps (see AllocatorSettings), which gives the helper room.
// It works each new stretch from its end, a huge page at a time, while the
// owner fills it from the front, so the two meet somewhere in between
// whichever is the faster.
//
// Faulting in writes nothing: a helper never changes a byte, so it cannot
// disturb memory the allocator has already handed out. One helper where
// the program may use a second processor (more were tried and gained next
// to nothing: the faults do not overlap each other well); with a single
// processor, or where the system cannot fault in ahead, none.
class HeapWarmer
{
public:
    HeapWarmer();
    // Faults in the size bytes at begin instead, once, while the owner
    // fills them from their start (a file read into a buffer of its size).
    // The bytes must stay allocated while the warmer lives.
    HeapWarmer(char *begin, std::size_t size);
    ~HeapWarmer();
    HeapWarmer(const HeapWarmer &) = delete;
    HeapWarmer &operator=(const HeapWarmer &) = delete;

    // Whether a helper runs.
    bool active() const { return !m_helpers.empty(); }

private:
    struct Stretch
    {
        char *begin;
        char *end;
    };

    void start();
    void help();
    // The next huge page or less to fault in, from the top of what is left;
    // none when nothing is.
    std::optional<Stretch> claim();

    const bool m_followHeap;
    std::mutex m_mutex;
    // What is left to fault in: from m_from up to m_cursor.
    char *m_from = nullptr;
    char *m_cursor = nullptr;
    // Where the heap ended when last looked at.
    char *m_heapEnd = nullptr;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_helpers;
};
