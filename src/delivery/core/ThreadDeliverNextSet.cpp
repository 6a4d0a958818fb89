// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/core/ThreadDeliverNextSet.h"

#include "delivery/core/DeliveryFormulas.h"
#include "delivery/core/DeliveryLog.h"
#include "merge/SmtpForm.h"

#include <algorithm>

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
    bool stopped = false;
    for (qsizetype index = FirstRecord; index < records.size(); ++index) {
        if (AskedToStop || EndSetEarly) {
            stopped = true;
            break;
        }
        NextRecord = index + 1;
        const QMContactEntryRef &record = records.at(index);
        if (record->ChosenForMailing && !record->HasAttemptedDelivery) {
            takeRecord(record);
            if (Taken >= iMaxCountAtOnce)
                break;
            if (batchFull())
                buildRequests();
        }
        yieldPoint();
    }
    // The records in hand are finished even on a stop: they are taken for
    // good, and the owner builds nothing more once the user has stopped.
    buildRequests();
    if (stopped || AskedToStop)
        return;
    RequestGUIUpdate(true);
}

void ThreadDeliverNextSet::takeRecord(const QMContactEntryRef &record)
{
    // Taken for good: whatever becomes of its messages, no later set of the
    // run takes it again, so nothing is sent twice.
    record->HasAttemptedDelivery = true;
    ++Taken;
    const QString line = DeliveryLog::createdFor(record->EMailAddress);

    const qsizetype first = Requests.size();
    const QStringList parts = record->EMailAddress.split(QLatin1Char(';'));
    const QBitArray accepted = AcceptedParts.value(record->UniqueID);
    for (qsizetype part = 0; part < parts.size(); ++part) {
        if (part < accepted.size() && accepted.testBit(part))
            continue;
        Request request;
        request.Record = record;
        request.EMail = parts.at(part);
        request.Part = qint32(part);
        request.LastOfRecord = false;
        Requests.append(std::move(request));
    }
    if (Requests.size() == first) {
        Request lineOnly;
        lineOnly.Record = record;
        lineOnly.WantsMessage = false;
        lineOnly.Served = true;
        Requests.append(std::move(lineOnly));
    }
    Requests[first].RecordLine = line;
    Requests.last().LastOfRecord = true;
}

qsizetype ThreadDeliverNextSet::messagesAsked() const
{
    return std::count_if(Requests.cbegin(), Requests.cend(), [](const Request &r) { return r.WantsMessage; });
}

bool ThreadDeliverNextSet::batchFull() const
{
    // Never more than the step still has room for, so the records of the
    // next step are only taken once this step has been handed over.
    const qsizetype room = std::max<qsizetype>(StepMessages - Messages.size(), 1);
    return messagesAsked() >= std::min(kBatchMessages, room);
}

void ThreadDeliverNextSet::buildRequests()
{
    while (!Requests.isEmpty()) {
        const bool asking = std::any_of(Requests.cbegin(), Requests.cend(), [](const Request &r) { return !r.Served; });
        if (asking)
            SuspendForReason(ReasonBuildMessage);
        qsizetype answered = 0;
        while (answered < Requests.size() && Requests.at(answered).Served)
            ++answered;
        if (answered == 0) {
            // An owner that answers nothing would be asked forever: the
            // entries get no message, as when the owner cannot build one.
            for (Request &request : Requests)
                request.Served = true;
            answered = Requests.size();
        }
        // Taken one by one, as a step may fill in the middle; the rest
        // stays in Requests meanwhile.
        for (qsizetype done = 0; done < answered; ++done) {
            Request request = Requests.takeFirst();
            takeAnswer(request);
        }
    }
}

void ThreadDeliverNextSet::takeAnswer(Request &request)
{
    if (!request.RecordLine.isEmpty()) {
        LastMinorStatus = request.RecordLine;
        if (!request.LineShown)
            xLogItems.append(request.RecordLine);
    }
    if (DeliveryMessagePtr message = std::exchange(request.Message, nullptr)) {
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
    if (request.LastOfRecord) {
        ++m_recordsDone;
        ProgressValue = DeliveryFormulas::percent(m_recordsDone, iMaxCountAtOnce);
        ProgressMaximum = 100;
        RequestGUIUpdate(false);
    }
    yieldPoint();
}
