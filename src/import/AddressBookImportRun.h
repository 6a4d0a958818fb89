// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/AddressBookMerge.h"
#include "import/ThreadImporterAB.h"
#include "platform/system/Failure.h"

#include <QPointer>

#include <functional>

// One address-book import of the pane, on the main thread: starts the
// worker, serves its status posts when the worker wakes the pane, and
// once it has ended merges what it made into the list, erases what the
// options and the user's answer say, and hands back the message to show.
class AddressBookImportRun
{
public:
    struct Options
    {
        bool importOnlyFromGroup = false;
        QString groupName;
        qint32 emailMode = 0;
        QString labelFilter;
        QList<AddressBookSource> sources;
        QMAddressListRef list;
    };

    struct Progress
    {
        QString status;
        qint32 maximum = 0;
        qint32 value = 0;
    };

    // The two boxes the finish reads, as they stand when the worker ends.
    struct FinishOptions
    {
        bool updateOnly = false;
        bool erase = false;
    };

    struct Outcome
    {
        AddressBookMerge::Result merged;
        qsizetype erased = 0;
        // None when the import went through (the window closes); otherwise
        // the words to show, after which the pane offers its options again.
        Failure failure;
    };

    // Asks before the erase; true removes the records. The pane asks with
    // the program's confirmation for destructive list actions.
    using Confirm = std::function<bool(const QString &question)>;

    AddressBookImportRun() = default;
    AddressBookImportRun(const AddressBookImportRun &) = delete;
    AddressBookImportRun &operator=(const AddressBookImportRun &) = delete;

    // What runs the owner's tick: called on context's thread as soon as the
    // worker waits for it or ends (ThreadTVX::setWake). Set it before start.
    void setWake(QObject *context, std::function<void()> wake);
    // Tests may hand in a worker of their own.
    void start(const Options &options, WorkerPtr<ThreadImporterAB> worker = {});
    bool isRunning() const { return bool(m_worker); }
    void stop();

    // One tick of the pane: a status post is handed to show before
    // the worker is resumed. Once the worker has ended, the alerts it raised
    // go to showAlerts, then the finish runs and its outcome is answered;
    // until then nothing.
    std::optional<Outcome> tick(const std::function<void(const Progress &)> &show,
                                const ThreadTVX::ShowAlerts &showAlerts, const FinishOptions &finish,
                                const Confirm &confirm);

private:
    Outcome finish(const ThreadTVX::ShowAlerts &showAlerts, const FinishOptions &options, const Confirm &confirm);

    WorkerPtr<ThreadImporterAB> m_worker;
    QMAddressListRef m_list;
    QPointer<QObject> m_wakeContext;
    std::function<void()> m_wake;
};
