// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/QMEMailMessage.h"
#include "platform/net/MailClientBase.h"
#include "platform/net/POP3SecureSocket.h"
#include "platform/net/SMTPSecureSocket.h"
#include "support/PythonPeer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Short limits, so a test of a silent server ends quickly.
MailTimeLimits shortTimeLimits();
// Limits no working exchange reaches even on a busy machine, yet shorter
// than a test's own patience.
MailTimeLimits testTimeLimits();

// A message with a fixed date and identifier, so its wire form is known.
std::shared_ptr<QMEMailMessage> makeMessage(const QString &to, const QString &body = QStringLiteral("Hello.\n"),
                                            const QString &from = QStringLiteral("sender@example.com"));

// Every event of an SMTP client in one line each, in order:
// "established:<greeting>", "sent:<To>", "refused:<code>:<first line>:<To or ->",
// "mailsent", "error:<code>:<connected 0/1>". SendProgress is counted apart.
class SmtpEventLog
{
public:
    explicit SmtpEventLog(SMTPSecureSocket &client);
    QStringList events;
    int progressEvents = 0;
    // Runs inside the handler of the named event ("established", "sent",
    // "refused", "mailsent", "progress", "error"), after it was logged.
    std::function<void(const QString &event)> inside;
    bool sessionEnded() const;
};

// Every event of a POP3 client in one line each: "established", "login",
// "list:<text>", "message:<n>", "deleted:<n>", "error:<code>:<n>:<connected 0/1>",
// "available", "disconnected".
class Pop3EventLog
{
public:
    explicit Pop3EventLog(POP3SecureSocket &client);
    QStringList events;
    QList<EmailMessagePtr> messages;
    // The text of each ServerError, in order.
    QStringList errorTexts;
    std::function<void(const QString &event)> inside;
};
