// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// The client of the maker's web notices. It does not ask the network yet;
// a check only records when it was asked for.
class WebNotices : public QObject
{
    Q_OBJECT

public:
    explicit WebNotices(QObject *parent = nullptr);

    bool isBusy() const { return false; }
    // How many checks were asked for in this run.
    qint32 checksRequested() const { return m_checks; }
    void requestCheck() { ++m_checks; }

private:
    qint32 m_checks = 0;
};
