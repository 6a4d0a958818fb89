// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flagging/MailboxCheckView.h"
#include "model/MailboxRule.h"

#include <QList>
#include <QStringList>

#include <functional>

// A mailbox sheet that records what a check shows, one line per call, in
// order: "clear-results", "start", "status:<text>", "clear-messages",
// "row:<number>:<subject>:<address>:<type>", "remove:<number>",
// "bounce:<address>", "unsubscribe:<address>", "end", "error:<text>", "beep".
// Its rows behave as the server message list's do.
class RecordingView : public MailboxCheckView
{
public:
    RemovalOptions options;
    QStringList events;
    QList<MailboxMessageRef> rows;
    QStringList bounces;
    QStringList unsubscribes;
    // Runs after each recorded line.
    std::function<void(const QString &event)> inside;

    RemovalOptions removalOptions() const override { return options; }
    void checkStarted() override { note(QStringLiteral("start")); }
    void setStatus(const QString &text) override { note(QStringLiteral("status:") + text); }
    void clearServerMessages() override;
    void addServerMessage(const MailboxMessageRef &message) override;
    void removeServerMessage(qint32 number) override;
    void clearResults() override;
    void addBounceAddress(const QString &address) override;
    void addUnsubscribeAddress(const QString &address) override;
    void checkEnded() override { note(QStringLiteral("end")); }
    void showError(const QString &text) override { note(QStringLiteral("error:") + text); }
    void beep() override { note(QStringLiteral("beep")); }

    bool ended() const;
    // The "status:" lines alone, without their prefix.
    QStringList statuses() const;
    // The numbers of the rows, in row order.
    QList<qint32> rowNumbers() const;

private:
    void note(const QString &event);
};

// The rules a first run sets up.
QList<MailboxRule> firstRunBounceRules();
QList<MailboxRule> firstRunUnsubscribeRules();
