// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flagging/MailboxMessage.h"

#include <QString>

// What a mailbox check shows and reads in its window. Every call comes on the
// main thread, from the check's own handlers; the check never calls the view
// again once the window has closed.
class MailboxCheckView
{
public:
    struct RemovalOptions
    {
        bool removeBounces = false;
        bool removeBouncesRequireExisting = false;
        bool removeUnsubscribe = false;
        bool removeUnsubscribeRequireExisting = false;

        // The preferences the window's four boxes keep them in.
        static inline const QString kRemoveBouncesKey = QStringLiteral("FlagMailboxRemoveBounces");
        static inline const QString kRemoveBouncesRequireExistingKey =
            QStringLiteral("FlagMailboxRemoveBouncesRequireExisting");
        static inline const QString kRemoveUnsubscribeKey = QStringLiteral("FlagMailboxRemoveUnsubscribe");
        static inline const QString kRemoveUnsubscribeRequireExistingKey =
            QStringLiteral("FlagMailboxRemoveUnsubscribeRequireExisting");
        // The four as the preferences hold them.
        static RemovalOptions stored();
    };

    virtual ~MailboxCheckView() = default;

    // The four removal boxes, read for every classified message.
    virtual RemovalOptions removalOptions() const = 0;

    // The check is under way: the progress wheel shows, Check and the
    // navigation list are disabled and the status page is shown.
    virtual void checkStarted() = 0;
    // The status line of the status page.
    virtual void setStatus(const QString &text) = 0;

    // The server message list: one row per downloaded message, its row tag
    // the message (cells: MessageNumber, the subject, FoundEMail, typeWord).
    virtual void clearServerMessages() = 0;
    virtual void addServerMessage(const MailboxMessageRef &message) = 0;
    // Removes the row whose message carries the number; none when no row
    // does.
    virtual void removeServerMessage(qint32 number) = 0;

    // The two result lists, one row per classified message.
    virtual void clearResults() = 0;
    virtual void addBounceAddress(const QString &address) = 0;
    virtual void addUnsubscribeAddress(const QString &address) = 0;

    // The check is over (the window's RestorePosition).
    virtual void checkEnded() = 0;
    // After checkEnded, when the check ended on an error: the same text as
    // the status, in a message box shown as a sheet on the window.
    virtual void showError(const QString &text) = 0;

    // The system beep: Check was pressed without a server or a port.
    virtual void beep() = 0;
};
