// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FWRandom.h"

#include <QMutexLocker>

#include <utility>

namespace {

quint64 entropySeed()
{
    std::random_device device;
    // Two 32-bit draws form the 64-bit seed, with the first in the high half.
    return (quint64(device()) << 32) ^ quint64(device());
}

} // namespace

FWRandom::FWRandom() : m_engine(entropySeed()) {}

FWRandom::FWRandom(quint64 seed) : m_engine(seed) {}

qint32 FWRandom::InRange(qint32 low, qint32 high)
{
    // Bounds in either order give the same range: InRange(5, 1) draws from 1 to 5 inclusive.
    if (low > high)
        std::swap(low, high);
    std::uniform_int_distribution<qint32> distribution(low, high);
    // The shared engine is advanced only under the lock.
    QMutexLocker lock(&m_mutex);
    return distribution(m_engine);
}
