// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <QtGlobal>

#include <random>

// The program's random-number generator. One object is shared by the main
// thread and the workers (GlobalMethods::MasterRandom), so every draw takes
// the generator's lock. The shared one is kept here, beneath every layer
// that draws from it.
class FWRandom
{
public:
    // Seeded from the system's entropy source.
    FWRandom();
    // A fixed seed gives a repeatable sequence.
    explicit FWRandom(quint64 seed);
    FWRandom(const FWRandom &) = delete;
    FWRandom &operator=(const FWRandom &) = delete;

    // A whole number from low to high, both ends included. Bounds given the
    // wrong way round are taken the right way round.
    qint32 InRange(qint32 low, qint32 high);

    // The shared generator; nullptr until start-up created it.
    static FWRandom *shared();
    // Creates the shared generator once; later calls keep the first.
    static void createShared();

private:
    QMutex m_mutex;
    std::mt19937_64 m_engine;
};
