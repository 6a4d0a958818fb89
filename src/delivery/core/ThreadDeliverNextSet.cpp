// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/core/ThreadDeliverNextSet.h"

#include "delivery/core/DeliveryFormulas.h"
#include "delivery/core/DeliveryLog.h"
#include "merge/SmtpForm.h"

void ThreadDeliverNextSet::Run()
{
    LastMajorStatus = DeliveryLog::kCreatingMessages;
    xLogItems.append(LastMajorStatus);
    ProgressValue = 0;
    ProgressMaximum = 100;
    SecondaryProgressValue = 0;
    SecondaryProgressMaximum = 0;
    RequestGUIUpdate(true);

    const QList<QMContactEntryRef> &records = xRecipListRef->Records;
    NextRecord = FirstRecord;
    for (qsizetype index = FirstRecord; index < records.size(); ++index) {
        if (AskedToStop || EndSetEarly)
            return;
        NextRecord = index + 1;
        const QMContactEntryRef &record = records.at(index);
        if (record->ChosenForMailing && !record->HasAttemptedDelivery) {
            takeRecord(record);
            ProgressValue = DeliveryFormulas::percent(Taken, iMaxCountAtOnce);
            ProgressMaximum = 100;
            RequestGUIUpdate(false);
            if (Taken >= iMaxCountAtOnce)
                break;
        }
        yieldPoint();
    }
    CurrentRecipRef.reset();
    RequestGUIUpdate(true);
}

void ThreadDeliverNextSet::takeRecord(const QMContactEntryRef &record)
{
    // Taken for good: whatever becomes of its messages, no later set of the
    // run takes it again, so nothing is sent twice.
    record->HasAttemptedDelivery = true;
    ++Taken;
    LastMinorStatus = DeliveryLog::createdFor(record->EMailAddress);
    xLogItems.append(LastMinorStatus);
    RequestGUIUpdate(false);

    const QStringList parts = record->EMailAddress.split(QLatin1Char(';'));
    const QBitArray accepted = AcceptedParts.value(record->UniqueID);
    for (qsizetype part = 0; part < parts.size(); ++part) {
        if (part < accepted.size() && accepted.testBit(part))
            continue;
        CurrentRecipRef = record;
        CurrentRecipEMail = parts.at(part);
        CurrentPart = qint32(part);
        CurrentMessage.reset();
        SuspendForReason(ReasonBuildMessage);
        if (DeliveryMessagePtr message = std::exchange(CurrentMessage, nullptr)) {
            SmtpForm::apply(*message);
            message->MemoryBytes = qint64(message->BodyPlainText().size()) * qint64(sizeof(QChar));
            m_stepBytes += message->MemoryBytes;
            ++TotalCreated;
            Messages.append(std::move(message));
            if (Messages.size() >= StepMessages || m_stepBytes >= StepBytes) {
                SuspendForReason(ReasonStepReady);
                m_stepBytes = 0;
            }
        }
        yieldPoint();
    }
}
