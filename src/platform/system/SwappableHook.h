// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <utility>

// A function installed from outside (by the GUI, the preference store or a
// test) and called from any thread. The call itself runs outside the lock,
// on a copy, so a hook may swap hooks.
template<typename Function>
class SwappableHook
{
public:
    Function get() const
    {
        QMutexLocker lock(&m_mutex);
        return m_function;
    }
    // Installs next and returns the previous function.
    Function exchange(Function next)
    {
        QMutexLocker lock(&m_mutex);
        Function previous = std::move(m_function);
        m_function = std::move(next);
        return previous;
    }

private:
    mutable QMutex m_mutex;
    Function m_function;
};
