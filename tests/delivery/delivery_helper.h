// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "delivery/core/DeliveryClient.h"
#include "delivery/core/DeliveryView.h"
#include "model/QMAddressList.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// A recipient list of one record per address field, each chosen unless its
// position is in unchosen; the records get the ids 1, 2, 3...
QMAddressListRef makeRecipients(const QStringList &addressFields, const QSet<int> &unchosen = {});
// The status words of the list's records, in order.
QStringList statuses(const QMAddressList &list);

// The SMTP client as a scripted server drives it: the test raises the
// events. Disconnect ends the session at once and raises Error 102 from the
// event loop, as the real client does; DisconnectGracefully leaves the rest
// to the test.
class FakeDeliveryClient : public DeliveryClient
{
    Q_OBJECT

public:
    QList<EmailMessagePtr> queue;
    QList<EmailMessagePtr> unanswered;
    bool connected = false;
    qint32 lastError = 0;
    QString lastReason;
    int sessions = 0;
    // Every call of the run, in order.
    QStringList calls;

    void AppendMessage(EmailMessagePtr message) override;
    QList<EmailMessagePtr> Messages() const override { return queue; }
    qsizetype QueuedCount() const override { return queue.size(); }
    void DeleteAllMessages() override;
    void SendMail() override;
    void Disconnect() override;
    void DisconnectGracefully() override;
    QList<EmailMessagePtr> UnansweredMessages() const override { return unanswered; }
    bool IsConnected() const override { return connected; }
    qint32 LastErrorCode() const override { return lastError; }
    QString LastErrorReason() const override { return lastReason; }

    // The server's side.
    void greet();
    // The data of the next message to be answered goes out.
    void dataOut();
    void accept();
    void refuse(int code, const QString &reply);
    void refuseSession(int code, const QString &reply);
    void drained();
    // The session ends with the code, now.
    void end(int code);
    // Greets, accepts every queued message and says the queue is sent.
    void acceptAll();
    // The To fields of the queued messages.
    QStringList queuedTo() const;
};

// The sheet without widgets: it records what it is shown and builds
// messages of its own (To: the address, ParentRecordUID: the record's id).
class FakeDeliveryView : public DeliveryView
{
public:
    QStringList log;
    int logBatches = 0;
    DeliveryDisplay shown;
    int displays = 0;
    int closes = 0;
    int beeps = 0;
    QStringList alerts;
    int engineResets = 0;
    int starts = 0;
    int builds = 0;
    DeliverySetting limit;
    DeliverySetting pause;
    // Addresses whose message cannot be built, and messages given another
    // record id.
    QSet<QString> failing;
    QHash<QString, qint32> uidFor;

    void showDisplay(const DeliveryDisplay &display) override;
    void appendLogLines(const QStringList &lines) override;
    void clearLog() override { log.clear(); }
    QMEMailMessage buildMessage(const QMContactEntry &record, const QString &address) override;
    void resetDeliveryEnginePositions() override { ++engineResets; }
    DeliverySetting recordsPerConnection() const override { return limit; }
    DeliverySetting pauseBetweenSets() const override { return pause; }
    void deliveryStarted(const FWDate &) override { ++starts; }
    void beep() override { ++beeps; }
    void showAlerts(const QStringList &texts) override { alerts += texts; }
    void closeSheet() override { ++closes; }
};
