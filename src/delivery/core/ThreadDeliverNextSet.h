// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "delivery/core/DeliveryMessage.h"
#include "files/ThreadTVX.h"
#include "model/QMAddressList.h"

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// The batch thread of one set: walks the recipient records from where the
// previous set stopped, takes the chosen records not yet attempted, up to
// the set's limit, and asks the main thread for one merged message per
// address (the merge engine works in a text document of the main thread),
// for several addresses in one hand-over.
// It shapes each message for the SMTP client as it gets it, so the end of
// the set only queues. A large set is handed over in steps, so the main
// thread can send one step while the next is built and only a few steps
// are ever held in memory.
//
// Sharing follows ThreadTVX: the owner touches these fields only while the
// thread is suspended or has ended, except AskedToStop and EndSetEarly. The
// thread sets HasAttemptedDelivery of the records it takes; the list is not
// edited while a delivery runs.
class ThreadDeliverNextSet : public ThreadTVX
{
public:
    // Build the message of each entry of Requests that asks for one.
    static constexpr qint32 ReasonBuildMessage = 1;
    // Messages holds a step: take it.
    static constexpr qint32 ReasonStepReady = 2;

    // At most this many messages are asked for in one hand-over: each
    // hand-over wakes the main thread and sends this one to sleep, which
    // costs far more than building a message.
    static constexpr qsizetype kBatchMessages = 32;

    // One address of a taken record, in the order the records were taken.
    struct Request
    {
        QMContactEntryRef Record;
        QString EMail;
        // Which address of the record EMail is.
        qint32 Part = 0;
        // The record's own log line, carried by its first entry; it reaches
        // xLogItems when the walk gets to this entry, or the owner shows it
        // at once ahead of a failure that follows it.
        QString RecordLine;
        bool LineShown = false;
        // False for a record all of whose addresses were accepted earlier:
        // the entry only carries the record's line.
        bool WantsMessage = true;
        bool LastOfRecord = true;
        // The owner's answer: Served set, with the message, or none when it
        // could not be built. An entry left unserved is asked for again.
        bool Served = false;
        DeliveryMessagePtr Message;
    };

    qint32 SecondaryProgressMaximum = 0;
    qint32 SecondaryProgressValue = 0;
    QMAddressListRef xRecipListRef;
    QMAddressListRef xSendListRef;
    // Lines for the log not yet taken by the owner.
    QStringList xLogItems;
    qint32 iMaxCountAtOnce = 1;
    qint32 TotalCreated = 0;
    // The messages built and not yet handed over, in creation order.
    QList<DeliveryMessagePtr> Messages;
    // What ReasonBuildMessage asks for, in order; the owner answers each
    // entry in place.
    QList<Request> Requests;

    // Where the walk starts, and where the next set starts once this one
    // has ended.
    qsizetype FirstRecord = 0;
    qsizetype NextRecord = 0;
    // Records taken into this set.
    qint32 Taken = 0;
    // A step ends at this many messages, or at this many bytes held.
    qsizetype StepMessages = 1000;
    qint64 StepBytes = qint64(64) * 1024 * 1024;
    // Per record UniqueID, its addresses the server accepted earlier from
    // this sheet; they get no message. Not changed while the thread runs.
    QHash<qint32, QBitArray> AcceptedParts;
    // Like AskedToStop, but the set ends without closing the sheet: its
    // connection is gone. The thread finishes the records in hand.
    std::atomic<bool> EndSetEarly{false};

protected:
    void Run() override;

private:
    void takeRecord(const QMContactEntryRef &record);
    qsizetype messagesAsked() const;
    bool batchFull() const;
    // Has the owner build what Requests asks for, then takes the answers
    // in order, handing over steps as they fill.
    void buildRequests();
    void takeAnswer(Request &request);

    qint64 m_stepBytes = 0;
    // Records whose entries have all been answered.
    qint32 m_recordsDone = 0;
};
