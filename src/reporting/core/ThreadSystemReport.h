// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/ThreadTVX.h"

// Builds the detailed system report on a worker, so the tools it runs never
// hold up a window. It suspends once for an interface update before it
// builds anything; a kill ends the tool it waits for at once.
//
// The owner sets ObtainProfile and ObjectCount (the objects of the program,
// counted on the main thread) before starting it, serves its suspension with
// serveTick(), and reads SystemProfileResult once it has ended; a worker that
// ended by an exception leaves it empty.
class ThreadSystemReport : public ThreadTVX
{
    Q_OBJECT

public:
    using ThreadTVX::ThreadTVX;

    bool ObtainProfile = false;
    qint64 ObjectCount = 0;
    QString SystemProfileResult;

protected:
    void Run() override;
};
