// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportRun.h"

#include "platform/system/FWErrors.h"

namespace {

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FWException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An error of unknown kind occurred.");
    }
}

} // namespace

Failure ImportRun::failureFor(const std::exception_ptr &error)
{
    return Failure(QStringLiteral("The import could not be completed.\n\n") + describe(error));
}

void ImportRun::start(Job job, WorkerPtr<ThreadImportGeneral> worker)
{
    m_job = std::move(job);
    m_failure = {};
    m_worker = worker ? std::move(worker) : makeWorker<ThreadImportGeneral>();
    m_worker->StartRecord = m_job.startRecord;
    m_worker->FieldDestinations = m_job.destinations;
    m_worker->ImportTypeIsContacts = bool(m_job.addressList);
    m_worker->LoadedRecords = std::exchange(m_job.records, {});
    m_worker->xAddressListRef = m_job.addressList;
    if (m_job.addressList)
        m_worker->FirstNewId = m_job.addressList->ReturnNewRecordUID();
    else if (m_job.variableList)
        m_worker->FirstNewId = m_job.variableList->ReturnNewRecordUID();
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
    if (m_worker)
        m_worker->AskedToStop = true;
}

ImportRun::Tick ImportRun::tick(const std::function<void(const Progress &)> &show,
                                const ThreadTVX::ShowAlerts &showAlerts)
{
    if (!m_worker)
        return Tick::Running;
    const ThreadTVX::TickResult result = m_worker->serveTick([this, &show](int reason) {
        if (reason == ThreadTVX::ReasonGUIUpdate && show)
            show({m_worker->LastMajorStatus, m_worker->ProgressMaximum, m_worker->ProgressValue});
    });
    if (result != ThreadTVX::TickResult::Ended)
        return Tick::Running;
    return finish(showAlerts);
}

ImportRun::Tick ImportRun::finish(const ThreadTVX::ShowAlerts &showAlerts)
{
    WorkerPtr<ThreadImportGeneral> worker = std::move(m_worker);
    if (const QStringList alerts = worker->takeAlerts(); !alerts.isEmpty() && showAlerts)
        showAlerts(alerts);
    if (const std::exception_ptr error = worker->takeException()) {
        m_failure = failureFor(error);
        return Tick::Failed;
    }
    // The worker's rows are done with; its results move into the list.
    worker->LoadedRecords = {};
    if (m_job.addressList)
        m_job.addressList->appendNewRecords(std::exchange(worker->xImportedRecords, {}), worker->FirstNewId);
    else if (m_job.variableList)
        m_job.variableList->appendNewRecords(std::exchange(worker->xImportedVariables, {}), worker->FirstNewId);
    return Tick::Merged;
}
