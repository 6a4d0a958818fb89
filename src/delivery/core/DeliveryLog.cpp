// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/core/DeliveryLog.h"

#include "model/DeliveryJournal.h"
#include "platform/mail/EncodedWords.h"

namespace DeliveryLog {

QString createdFor(const QString &addressField)
{
    return QStringLiteral("Created message(s) for ") + addressField;
}

QString failedToCreate(const QString &address, const QString &reason)
{
    return QStringLiteral("Failed to create message for ") + address + QStringLiteral(": ") + reason;
}

QString connected(const QString &greeting)
{
    return QStringLiteral("Connected: ") + greeting;
}

QString deliveredTo(const QString &toField)
{
    // The To field goes through displayedTo, so encoded words show as decoded text.
    return QStringLiteral("Message Delivered To: ") + displayedTo(toField);
}

QString serverErrorDuringSend(const QString &toField, const QString &reply, int code)
{
    // Here the code follows the reply inside the brackets, "(Mailbox full: 552)"; serverError
    // brackets only the code, "Mailbox full (552)". Both keep just the reply's first line.
    return QStringLiteral("Server Error During Send To: ") + displayedTo(toField) + QStringLiteral(" (")
        + firstLine(reply) + QStringLiteral(": ") + QString::number(code) + QLatin1Char(')');
}

QString serverError(const QString &reply, int code)
{
    return QStringLiteral("Server Error: ") + firstLine(reply) + QStringLiteral(" (") + QString::number(code)
        + QLatin1Char(')');
}

QString noAnswerAfterData(const QString &toField)
{
    // The journal's dialog gives the same line after a run that died.
    return DeliveryJournal::noAnswerLine(displayedTo(toField));
}

QString failedToSend(qint64 count, bool stillQueued)
{
    // The trailing "..." alone tells the case where queued messages were still waiting and are
    // dropped.
    return QStringLiteral("Failed to send ") + QString::number(count)
        + (stillQueued ? QStringLiteral(" message(s). Skipped...") : QStringLiteral(" message(s). Skipped."));
}

QString pausing(qint64 seconds)
{
    return QStringLiteral("Pausing for ") + QString::number(seconds) + QStringLiteral(" second(s).");
}

QString socketError(int code)
{
    // Any code not listed falls to the default and is shown by number, e.g. 104 gives "Socket
    // Error: 104".
    switch (code) {
    case 100:
        return QStringLiteral("Driver Initialization Failed");
    case 103:
        return QStringLiteral("DNS Resolution Failed");
    case 105:
        return QStringLiteral("Address in Use");
    case 106:
        return QStringLiteral("Invalid Socket State");
    case 107:
        return QStringLiteral("Port out of Range");
    case 108:
        return QStringLiteral("Out of Memory");
    case 22:
        return QStringLiteral("Connection Refused on Port");
    default:
        return QStringLiteral("Socket Error: ") + QString::number(code);
    }
}

QString firstLine(const QString &reply)
{
    for (qsizetype i = 0; i < reply.size(); ++i) {
        const char16_t c = reply.at(i).unicode();
        // CR, LF, LINE SEPARATOR and PARAGRAPH SEPARATOR all end the line: "250 OK\r\nmore" gives
        // "250 OK"; a reply with no line end comes back whole, and an empty one stays empty.
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029)
            return reply.left(i);
    }
    return reply;
}

QString displayedTo(const QString &toField)
{
    // The single place To fields are decoded, shared by every line that names an address.
    return EncodedWords::decode(toField);
}

QByteArray fileBytes(const QStringList &lines)
{
    // ["a", "b"] gives "a\nb"; an empty list gives empty bytes.
    return lines.join(QLatin1Char('\n')).toUtf8();
}

} // namespace DeliveryLog
