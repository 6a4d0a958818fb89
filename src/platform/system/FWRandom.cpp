// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FWRandom.h"

#include <QMutexLocker>

#include <atomic>
#include <memory>
#include <utility>

namespace {

// Owned here and released at process end; the atomic pointer lets workers
// read it without a lock once start-up has set it.
std::unique_ptr<FWRandom> sharedOwner;
std::atomic<FWRandom *> sharedGenerator{nullptr};
QMutex sharedMutex;

quint64 entropySeed()
{
    std::random_device device;
    return (quint64(device()) << 32) ^ quint64(device());
}

} // namespace

FWRandom::FWRandom() : m_engine(entropySeed()) {}

FWRandom::FWRandom(quint64 seed) : m_engine(seed) {}

qint32 FWRandom::InRange(qint32 low, qint32 high)
{
    if (low > high)
        std::swap(low, high);
    std::uniform_int_distribution<qint32> distribution(low, high);
    QMutexLocker lock(&m_mutex);
    return distribution(m_engine);
}

FWRandom *FWRandom::shared()
{
    return sharedGenerator.load(std::memory_order_acquire);
}

void FWRandom::createShared()
{
    QMutexLocker lock(&sharedMutex);
    if (sharedOwner)
        return;
    sharedOwner = std::make_unique<FWRandom>();
    sharedGenerator.store(sharedOwner.get(), std::memory_order_release);
}
