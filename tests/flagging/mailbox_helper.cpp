// SPDX-License-Identifier: GPL-3.0-or-later
#include "mailbox_helper.h"

void RecordingView::note(const QString &event)
{
    events.append(event);
    if (inside)
        inside(event);
}

void RecordingView::clearServerMessages()
{
    rows.clear();
    note(QStringLiteral("clear-messages"));
}

void RecordingView::addServerMessage(const MailboxMessageRef &message)
{
    rows.append(message);
    note(QStringLiteral("row:%1:%2:%3:%4")
             .arg(message->MessageNumber)
             .arg(message->OriginalMessage->Subject(), message->FoundEMail,
                  MailboxMessage::typeWord(message->MessageType)));
}

void RecordingView::removeServerMessage(qint32 number)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->MessageNumber == number) {
            rows.removeAt(i);
            break;
        }
    }
    note(QStringLiteral("remove:%1").arg(number));
}

void RecordingView::clearResults()
{
    bounces.clear();
    unsubscribes.clear();
    note(QStringLiteral("clear-results"));
}

void RecordingView::addBounceAddress(const QString &address)
{
    bounces.append(address);
    note(QStringLiteral("bounce:") + address);
}

void RecordingView::addUnsubscribeAddress(const QString &address)
{
    unsubscribes.append(address);
    note(QStringLiteral("unsubscribe:") + address);
}

bool RecordingView::ended() const
{
    return events.contains(QStringLiteral("end"));
}

QStringList RecordingView::statuses() const
{
    QStringList found;
    for (const QString &event : events) {
        if (event.startsWith(QLatin1String("status:")))
            found.append(event.mid(7));
    }
    return found;
}

QList<qint32> RecordingView::rowNumbers() const
{
    QList<qint32> numbers;
    for (const MailboxMessageRef &row : rows)
        numbers.append(row->MessageNumber);
    return numbers;
}

QList<MailboxRule> firstRunBounceRules()
{
    return {{QStringLiteral("MAILER-DAEMON"), QStringLiteral("Sender")},
            {QStringLiteral("postmaster"), QStringLiteral("Sender")},
            {QStringLiteral("error"), QStringLiteral("Subject")},
            {QStringLiteral("returned"), QStringLiteral("Subject")},
            {QStringLiteral("failure"), QStringLiteral("Subject")},
            {QStringLiteral("Could Not Be Delivered"), QStringLiteral("Subject")}};
}

QList<MailboxRule> firstRunUnsubscribeRules()
{
    return {{QStringLiteral("remove"), QStringLiteral("Subject")},
            {QStringLiteral("delete"), QStringLiteral("Subject")},
            {QStringLiteral("unsubscribe"), QStringLiteral("Subject")},
            {QStringLiteral("remove"), QStringLiteral("Body")},
            {QStringLiteral("delete"), QStringLiteral("Body")},
            {QStringLiteral("unsubscribe"), QStringLiteral("Body")}};
}
