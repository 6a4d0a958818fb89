// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/GenericImportRecord.h"
#include "import/ThreadImportGeneral.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"
#include "platform/system/Failure.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// One import run of an import pane, on the main thread: starts the worker,
// serves its status posts when the worker wakes the pane, and once the
// worker has ended merges what it built into the current list, with new ids
// given in one pass. A worker that ended by an exception merges nothing: a
// half-built import never reaches the list.
class ImportRun
{
public:
    struct Job
    {
        // -1: every row; otherwise the one row to import.
        qint32 startRecord = -1;
        QStringList destinations;
        GenericImportRecords records;
        // Exactly one of the two lists: the address list for an address-list
        // import, the variable list for a variable-list import.
        QMAddressListRef addressList;
        QMVariableListRef variableList;
    };

    struct Progress
    {
        QString status;
        qint32 maximum = 0;
        qint32 value = 0;
    };

    enum class Tick {
        Running, // nothing more to do this tick
        Merged,  // the worker has ended and its results are in the list
        Failed,  // the worker ended by an exception, or the memory ran out
                 // before its records were in the list; see failure()
    };

    ImportRun() = default;
    ImportRun(const ImportRun &) = delete;
    ImportRun &operator=(const ImportRun &) = delete;

    // Starts the worker. Tests may hand in a worker of their own.
    void start(Job job, WorkerPtr<ThreadImportGeneral> worker = {});
    // What runs the owner's tick: called on context's thread as soon as the
    // worker waits for it or ends (ThreadTVX::setWake). Set it before start.
    void setWake(QObject *context, std::function<void()> wake);
    bool isRunning() const { return bool(m_worker); }

    // Stop: the worker ends before its next row, and what it built so far
    // is merged as after a complete import.
    void stop();

    // One tick of the pane. A status post of the worker is handed to show
    // before the worker is resumed; once it has ended, the alerts it raised
    // go to showAlerts before anything is merged.
    Tick tick(const std::function<void(const Progress &)> &show, const ThreadTVX::ShowAlerts &showAlerts);

    // "The import could not be completed." and the exception's text.
    const Failure &failure() const { return m_failure; }
    // That failure for a worker's exception; for a lack of memory, that
    // nothing has been imported, in the words FileSizeLimits gives it.
    static Failure failureFor(const std::exception_ptr &error);

private:
    Tick finish(const ThreadTVX::ShowAlerts &showAlerts);

    WorkerPtr<ThreadImportGeneral> m_worker;
    QPointer<QObject> m_wakeContext;
    std::function<void()> m_wake;
    Job m_job;
    Failure m_failure;
};
