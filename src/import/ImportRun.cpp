// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportRun.h"

#include "files/FileSizeLimits.h"
#include "platform/system/FWErrors.h"

#include <new>

Failure ImportRun::failureFor(const std::exception_ptr &error)
{
    const QString notCompleted = QStringLiteral("The import could not be completed.\n\n");
    // Rethrowing the stored exception lets ordinary catch clauses sort it by type. A lack of
    // memory gets FileSizeLimits' wording, which says nothing was imported. A framework exception
    // gives its message, a standard one its what() text read as UTF-8, and anything else a fixed
    // sentence; each of these three follows the shared heading.
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        return Failure(FileSizeLimits::outOfMemoryText(
            QStringLiteral("The import could not be completed; nothing has been imported.")));
    } catch (const FWException &e) {
        return Failure(notCompleted + e.message());
    } catch (const std::exception &e) {
        return Failure(notCompleted + QString::fromUtf8(e.what()));
    } catch (...) {
        return Failure(notCompleted + QStringLiteral("An error of unknown kind occurred."));
    }
}

void ImportRun::start(Job job, WorkerPtr<ThreadImportGeneral> worker)
{
    m_job = std::move(job);
    m_failure = {};
    // With no worker handed in, a fresh one is made; a test's worker is used as given.
    m_worker = worker ? std::move(worker) : makeWorker<ThreadImportGeneral>();
    m_worker->StartRecord = m_job.startRecord;
    m_worker->FieldDestinations = m_job.destinations;
    m_worker->ImportTypeIsContacts = bool(m_job.addressList);
    // The job's rows are left empty, so the job no longer shares them, and the worker may then
    // hold them alone and empty them row by row.
    m_worker->LoadedRecords = std::exchange(m_job.records, {});
    m_worker->xAddressListRef = m_job.addressList;
    // The first new id is asked of whichever list is set, before the worker runs; with neither
    // set, FirstNewId is left as the worker had it.
    if (m_job.addressList)
        m_worker->FirstNewId = m_job.addressList->ReturnNewRecordUID();
    else if (m_job.variableList)
        m_worker->FirstNewId = m_job.variableList->ReturnNewRecordUID();
    // The QPointer clears itself once the context object is destroyed, so a wake whose context is
    // gone is not passed on.
    if (m_wakeContext && m_wake)
        m_worker->setWake(m_wakeContext, m_wake);
    m_worker->start();
}

void ImportRun::setWake(QObject *context, std::function<void()> wake)
{
    m_wakeContext = context;
    m_wake = std::move(wake);
}

void ImportRun::stop()
{
    // This only sets a flag the worker reads before each row; the run still ends through tick,
    // which merges what was built.
    if (m_worker)
        m_worker->AskedToStop = true;
}

ImportRun::Tick ImportRun::tick(const std::function<void(const Progress &)> &show,
                                const ThreadTVX::ShowAlerts &showAlerts)
{
    // Before start, or after finish has taken the worker, a tick does nothing and reports Running.
    if (!m_worker)
        return Tick::Running;
    const ThreadTVX::TickResult result = m_worker->serveTick([this, &show](int reason) {
        // Only a GUI-update post reaches show, read from the worker's fields while it waits for
        // this tick.
        if (reason == ThreadTVX::ReasonGUIUpdate && show)
            show({m_worker->LastMajorStatus, m_worker->ProgressMaximum, m_worker->ProgressValue});
    });
    if (result != ThreadTVX::TickResult::Ended)
        return Tick::Running;
    return finish(showAlerts);
}

ImportRun::Tick ImportRun::finish(const ThreadTVX::ShowAlerts &showAlerts)
{
    // Moving the worker out ends the run whatever follows: isRunning turns false and later ticks
    // do nothing.
    WorkerPtr<ThreadImportGeneral> worker = std::move(m_worker);
    worker->handAlertsTo(showAlerts);
    // A worker that threw stops here, before any of its results reach a list.
    if (const std::exception_ptr error = worker->takeException()) {
        m_failure = failureFor(error);
        return Tick::Failed;
    }
    // The worker's rows are done with; its results move into the list,
    // which makes its room for them before it takes the first.
    worker->LoadedRecords = {};
    try {
        // With neither list set, nothing is merged and the tick still reports Merged.
        if (m_job.addressList)
            m_job.addressList->appendNewRecords(std::exchange(worker->xImportedRecords, {}), worker->FirstNewId);
        else if (m_job.variableList)
            m_job.variableList->appendNewRecords(std::exchange(worker->xImportedVariables, {}), worker->FirstNewId);
    } catch (const std::bad_alloc &) {
        m_failure = failureFor(std::current_exception());
        return Tick::Failed;
    }
    return Tick::Merged;
}
