// SPDX-License-Identifier: GPL-3.0-or-later
// The heap warmer: what the heap grows by becomes resident without the
// program touching it, and what the program wrote stays as written.
#include "core/HeapWarmer.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// Blocks the allocator takes from its heap rather than mapping apart.
constexpr std::size_t kBlock = 48 * 1024;

std::size_t pageSize()
{
    return std::size_t(sysconf(_SC_PAGESIZE));
}

// Whether the page holding the middle of the block is resident. The
// allocator writes only at a block's edges, so this page is one the program
// has not touched.
bool middleResident(const char *block)
{
    const auto middle = reinterpret_cast<std::uintptr_t>(block + kBlock / 2) & ~(pageSize() - 1);
    unsigned char resident = 0;
    if (mincore(reinterpret_cast<void *>(middle), pageSize(), &resident) != 0)
        return false;
    return resident & 1;
}

// Whether this system can fault pages in without touching them; where it
// cannot, the warmer's helper gives up at once and there is nothing to see.
bool canFaultInAhead()
{
    void *page = mmap(nullptr, pageSize(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return false;
    const bool can = madvise(page, pageSize(), MADV_POPULATE_WRITE) == 0;
    munmap(page, pageSize());
    return can;
}

} // namespace

class TestHeapWarmer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faultsInWhatTheHeapGrowsBy()
    {
        HeapWarmer warmer;
        if (!warmer.active() || !canFaultInAhead())
            QSKIP("No helper on this machine (one core, or no way to fault in ahead).");
        // Enough blocks to make the heap grow well past what it had.
        std::vector<char *> blocks;
        for (int i = 0; i < 400; ++i)
            blocks.push_back(static_cast<char *>(std::malloc(kBlock)));
        // The program writes only the first bytes of each block.
        for (std::size_t i = 0; i < blocks.size(); ++i)
            std::memset(blocks[i], int('a' + i % 26), 64);

        QDeadlineTimer deadline(10'000);
        bool allResident = false;
        while (!allResident && !deadline.hasExpired()) {
            allResident = true;
            for (std::size_t i = blocks.size() / 2; i < blocks.size(); ++i)
                allResident = allResident && middleResident(blocks[i]);
            if (!allResident)
                QThread::msleep(5);
        }
        QVERIFY(allResident);

        // Faulting in changed nothing the program wrote.
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            QCOMPARE(blocks[i][0], char('a' + i % 26));
            QCOMPARE(blocks[i][63], char('a' + i % 26));
        }
        for (char *block : blocks)
            std::free(block);
    }

    void faultsInAGivenBuffer()
    {
        // A buffer mapped apart from the heap (a file's size), untouched:
        // every page of it becomes resident, and what the owner writes
        // meanwhile at its start stays.
        const std::size_t size = 16 * 1024 * 1024;
        char *buffer = static_cast<char *>(
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        QVERIFY(buffer != MAP_FAILED);
        {
            HeapWarmer warmer(buffer, size);
            if (!warmer.active() || !canFaultInAhead()) {
                munmap(buffer, size);
                QSKIP("No helper on this machine (one core, or no way to fault in ahead).");
            }
            std::memset(buffer, 'x', 4096);
            QDeadlineTimer deadline(10'000);
            std::vector<unsigned char> resident(size / pageSize());
            bool all = false;
            while (!all && !deadline.hasExpired()) {
                QCOMPARE(mincore(buffer, size, resident.data()), 0);
                all = std::all_of(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; });
                if (!all)
                    QThread::msleep(5);
            }
            QVERIFY(all);
        }
        QCOMPARE(buffer[0], 'x');
        QCOMPARE(buffer[4095], 'x');
        QCOMPARE(buffer[size - 1], '\0');
        munmap(buffer, size);
    }

    void stopsWithItsOwner()
    {
        // Made and dropped over and over while the heap grows and shrinks:
        // every helper ends with its owner, and nothing is disturbed.
        for (int round = 0; round < 20; ++round) {
            HeapWarmer warmer;
            std::vector<std::vector<int>> values;
            for (int i = 0; i < 50; ++i)
                values.emplace_back(8 * 1024, round * 100 + i);
            for (int i = 0; i < 50; ++i) {
                QCOMPARE(values[std::size_t(i)].front(), round * 100 + i);
                QCOMPARE(values[std::size_t(i)].back(), round * 100 + i);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestHeapWarmer)
#include "tst_heapwarmer.moc"
