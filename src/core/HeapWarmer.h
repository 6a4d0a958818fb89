// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

// While one is alive, a helper thread faults in the pages the heap grows
// by, as soon as it grows, so that a thread building a large structure (a
// file of a million rows, its records) finds most of its memory ready
// instead of stopping at every new page.
//
// On the virtual machines this program runs on, the first touch of memory
// costs about as much as building what goes into it; done on a second core
// it overlaps that work rather than adding to it. The allocator extends the
// heap in large steps (see AllocatorSettings), which keeps the helper ahead.
//
// Faulting in writes nothing: the helper never changes a byte, so it cannot
// disturb memory the allocator has already handed out. With fewer than two
// cores, or where the system cannot fault in ahead, no helper starts.
class HeapWarmer
{
public:
    HeapWarmer();
    ~HeapWarmer();
    HeapWarmer(const HeapWarmer &) = delete;
    HeapWarmer &operator=(const HeapWarmer &) = delete;

    // Whether a helper runs.
    bool active() const { return m_thread.joinable(); }

private:
    void run();

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
