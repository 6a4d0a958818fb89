// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/AddressBookImportRun.h"

#include "import/ImportRun.h"

#include <new>

void AddressBookImportRun::start(const Options &options, WorkerPtr<ThreadImporterAB> worker)
{
    m_list = options.list;
    // A worker handed in by a test is used as it is; otherwise a fresh one is made, and every
    // option is copied onto it before it starts.
    m_worker = worker ? std::move(worker) : makeWorker<ThreadImporterAB>();
    m_worker->ImportOnlyFromGroup = options.importOnlyFromGroup;
    m_worker->SelectedGroupName = options.groupName;
    m_worker->EMailImportMode = options.emailMode;
    m_worker->EMailImportLabelFilter = options.labelFilter;
    m_worker->Sources = options.sources;
    m_worker->xAddressListRef = options.list;
    // The wake reaches the worker only if setWake ran earlier and its context still exists, since
    // the QPointer clears when the context is destroyed.
    if (m_wakeContext && m_wake)
        m_worker->setWake(m_wakeContext, m_wake);
    m_worker->start();
}

void AddressBookImportRun::setWake(QObject *context, std::function<void()> wake)
{
    m_wakeContext = context;
    m_wake = std::move(wake);
}

void AddressBookImportRun::stop()
{
    // Only raises the flag; the worker ends on its own, and the next ticks still finish it.
    if (m_worker)
        m_worker->AskedToStop = true;
}

std::optional<AddressBookImportRun::Outcome> AddressBookImportRun::tick(
    const std::function<void(const Progress &)> &show, const ThreadTVX::ShowAlerts &showAlerts,
    const FinishOptions &finishOptions, const Confirm &confirm)
{
    // After finish the worker has been moved out, so later ticks answer none.
    if (!m_worker)
        return std::nullopt;
    const ThreadTVX::TickResult result = m_worker->serveTick([this, &show](int reason) {
        if (reason == ThreadTVX::ReasonGUIUpdate && show)
            show({m_worker->LastMajorStatus, m_worker->ProgressMaximum, m_worker->ProgressValue});
    });
    // Waiting or running ticks answer nothing; only the tick that sees the end runs the finish.
    if (result != ThreadTVX::TickResult::Ended)
        return std::nullopt;
    return finish(showAlerts, finishOptions, confirm);
}

AddressBookImportRun::Outcome AddressBookImportRun::finish(const ThreadTVX::ShowAlerts &showAlerts,
                                                           const FinishOptions &options, const Confirm &confirm)
{
    // Taking the worker out makes isRunning false from here on, on the early returns too.
    WorkerPtr<ThreadImporterAB> worker = std::move(m_worker);
    worker->handAlertsTo(showAlerts);
    Outcome outcome;
    // A worker that ended by an exception hands over nothing: a half-read
    // address book never reaches the list.
    if (const std::exception_ptr error = worker->takeException()) {
        outcome.failure = ImportRun::failureFor(error);
        return outcome;
    }
    // A worker error is recorded, yet what it produced is still merged; eraseApplies then refuses
    // the erase.
    if (!worker->ErrorMessage.isEmpty())
        outcome.failure = Failure(worker->ErrorMessage);
    if (!m_list)
        return outcome;
    try {
        outcome.merged = AddressBookMerge::merge(*m_list, worker->xImportedRecords, options.updateOnly);
    } catch (const std::bad_alloc &) {
        // The merge finds its room before it changes the list.
        outcome.failure = ImportRun::failureFor(std::current_exception());
        return outcome;
    }
    if (!AddressBookMerge::eraseApplies(options.updateOnly, options.erase, worker->AskedToStop,
                                        worker->ErrorMessage))
        return outcome;
    const qsizetype count = AddressBookMerge::eraseCount(*m_list, outcome.merged.seen);
    // Nothing is erased when no confirm is given or nothing would go.
    if (count > 0 && confirm && confirm(AddressBookMerge::eraseQuestion(count))) {
        AddressBookMerge::erase(*m_list, outcome.merged.seen);
        outcome.erased = count;
    }
    return outcome;
}
