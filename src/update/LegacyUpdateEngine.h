// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// The update checker of the program's own version feed. It does not check
// yet: it asks nothing of the network and never finds an update.
class LegacyUpdateEngine : public QObject
{
    Q_OBJECT

public:
    explicit LegacyUpdateEngine(QObject *parent = nullptr);

    // Lets other work run while a check waits for the network.
    bool Yield = false;

    bool isBusy() const { return false; }
};
