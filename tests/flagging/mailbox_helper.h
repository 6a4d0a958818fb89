// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flagging/MailboxCheckView.h"
#include "model/MailboxRule.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class PythonPeer;
class QTemporaryDir;
class TestCertificates;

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

// Dovecot serving the seeded mailbox of the user on loopback, over TLS with a
// certificate of the test CA made in tlsFolder and in plain text with STLS
// offered. Its mail processes run as the mail user, which cannot enter the
// test's private folder: the server's folder (work) lies outside it. An
// empty answer when it runs, else why not.
QString startMailboxPeer(PythonPeer &peer, TestCertificates &certificates, const QString &tlsFolder,
                         std::unique_ptr<QTemporaryDir> &work, const QString &user, const QString &password);

// The seeded messages still in the user's maildir under the folder the POP3
// peer serves (Dovecot's work folder), by their numbers from 1, in order.
QList<int> seededMessagesOnServer(const QString &workFolder, const QString &user);

// The rules a first run sets up.
QList<MailboxRule> firstRunBounceRules();
QList<MailboxRule> firstRunUnsubscribeRules();
