// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery_helper.h"

#include "platform/system/FWErrors.h"

QMAddressListRef makeRecipients(const QStringList &addressFields, const QSet<int> &unchosen)
{
    auto list = std::make_shared<QMAddressList>();
    QList<QMContactEntryRef> records;
    for (qsizetype i = 0; i < addressFields.size(); ++i) {
        auto record = std::make_shared<QMContactEntry>(*list);
        record->EMailAddress = addressFields.at(i);
        record->Status = QStringLiteral("Imported");
        // Positions in unchosen are one-based, so unchosen {2} leaves the record for the second
        // address field unchosen.
        record->ChosenForMailing = !unchosen.contains(int(i) + 1);
        records.append(record);
    }
    list->appendNewRecords(records);
    return list;
}

QStringList statuses(const QMAddressList &list)
{
    QStringList words;
    for (const QMContactEntryRef &record : list.Records)
        words.append(record->Status);
    return words;
}

void FakeDeliveryClient::AppendMessage(EmailMessagePtr message)
{
    queue.append(std::move(message));
}

void FakeDeliveryClient::DeleteAllMessages()
{
    calls << QStringLiteral("DeleteAllMessages");
    queue.clear();
    unanswered.clear();
}

void FakeDeliveryClient::SendMail()
{
    calls << QStringLiteral("SendMail");
    // Only a call made while disconnected opens a new session, so repeated SendMail calls within
    // one session are logged but counted in sessions once.
    if (!connected) {
        connected = true;
        ++sessions;
    }
}

void FakeDeliveryClient::Disconnect()
{
    calls << QStringLiteral("Disconnect");
    if (!connected)
        return;
    connected = false;
    // Error 102 is queued, so it reaches listeners only after Disconnect has returned; the early
    // return means a second Disconnect logs its call but raises nothing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            lastError = 102;
            Q_EMIT Error();
        },
        Qt::QueuedConnection);
}

void FakeDeliveryClient::DisconnectGracefully()
{
    calls << QStringLiteral("DisconnectGracefully");
}

void FakeDeliveryClient::greet()
{
    Q_EMIT ConnectionEstablished(QStringLiteral("test.example ESMTP ready"));
}

void FakeDeliveryClient::dataOut()
{
    // The message stays at the head of the queue; accept or refuse later removes it, so the answer
    // applies to the same message whose data went out.
    Q_EMIT MessageDataGoingOut(queue.first());
}

void FakeDeliveryClient::accept()
{
    // Messages are answered in queue order, each taken off as it is answered.
    const EmailMessagePtr message = queue.takeFirst();
    Q_EMIT MessageSent(message);
}

void FakeDeliveryClient::refuse(int code, const QString &reply)
{
    const EmailMessagePtr message = queue.takeFirst();
    Q_EMIT ServerError(code, reply, message);
}

void FakeDeliveryClient::refuseSession(int code, const QString &reply)
{
    // A null message marks the refusal as one of the whole session rather than of a queued
    // message.
    Q_EMIT ServerError(code, reply, nullptr);
}

void FakeDeliveryClient::drained()
{
    Q_EMIT MailSent();
}

void FakeDeliveryClient::end(int code)
{
    // Unlike Disconnect, end raises Error at once, whether or not a session was open.
    connected = false;
    lastError = code;
    Q_EMIT Error();
}

void FakeDeliveryClient::acceptAll()
{
    greet();
    // Every queued message is accepted before MailSent, so listeners see an empty queue when
    // drained fires.
    while (!queue.isEmpty())
        accept();
    drained();
}

QStringList FakeDeliveryClient::queuedTo() const
{
    QStringList to;
    for (const EmailMessagePtr &message : queue)
        to.append(message->ToAddress());
    return to;
}

void FakeDeliveryView::showDisplay(const DeliveryDisplay &display)
{
    shown = display;
    ++displays;
}

void FakeDeliveryView::appendLogLines(const QStringList &lines)
{
    log += lines;
    ++logBatches;
}

QMEMailMessage FakeDeliveryView::buildMessage(const QMContactEntry &record, const QString &address)
{
    // The count rises before the failing check, so builds also counts attempts that throw.
    ++builds;
    if (failing.contains(address))
        throw IOException(QStringLiteral("The attachment file \"price list.pdf\" could not be read."));
    QMEMailMessage message;
    message.setFromAddress(QStringLiteral("Sender <sender@example.com>"));
    message.AddRecipient(address);
    message.setSubject(QStringLiteral("Offer"));
    message.setBodyPlainText(QStringLiteral("Hello ") + address);
    // uidFor lets a test give one address a record id other than its record's own UniqueID.
    message.setParentRecordUID(uidFor.value(address, record.UniqueID));
    return message;
}
