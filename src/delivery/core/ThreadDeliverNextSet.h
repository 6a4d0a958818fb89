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
// address (the merge engine works in a text document of the main thread).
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
    // Build CurrentMessage for CurrentRecipRef and CurrentRecipEMail.
    static constexpr qint32 ReasonBuildMessage = 1;
    // Messages holds a step: take it.
    static constexpr qint32 ReasonStepReady = 2;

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
    QMContactEntryRef CurrentRecipRef;
    QString CurrentRecipEMail;
    // The owner's answer to ReasonBuildMessage: the message, or none when
    // it could not be built.
    DeliveryMessagePtr CurrentMessage;

    // Where the walk starts, and where the next set starts once this one
    // has ended.
    qsizetype FirstRecord = 0;
    qsizetype NextRecord = 0;
    // Records taken into this set.
    qint32 Taken = 0;
    // Which address of the record CurrentRecipEMail is.
    qint32 CurrentPart = 0;
    // A step ends at this many messages, or at this many bytes held.
    qsizetype StepMessages = 1000;
    qint64 StepBytes = qint64(64) * 1024 * 1024;
    // Per record UniqueID, its addresses the server accepted earlier from
    // this sheet; they get no message. Not changed while the thread runs.
    QHash<qint32, QBitArray> AcceptedParts;
    // Like AskedToStop, but the set ends without closing the sheet: its
    // connection is gone. The thread finishes the record in hand.
    std::atomic<bool> EndSetEarly{false};

protected:
    void Run() override;

private:
    void takeRecord(const QMContactEntryRef &record);

    qint64 m_stepBytes = 0;
};
