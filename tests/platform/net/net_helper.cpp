// SPDX-License-Identifier: GPL-3.0-or-later
#include "net_helper.h"

MailTimeLimits shortTimeLimits()
{
    MailTimeLimits limits;
    // All values are milliseconds.
    limits.connectMs = 1'000;
    limits.replyMs = 500;
    limits.dataEndMs = 500;
    limits.greetingWaitMs = 200;
    return limits;
}

MailTimeLimits testTimeLimits()
{
    MailTimeLimits limits;
    limits.connectMs = 4'000;
    limits.replyMs = 4'000;
    limits.dataEndMs = 4'000;
    // Long enough for a loopback server's plain greeting on a busy machine.
    limits.greetingWaitMs = 1'000;
    return limits;
}

std::shared_ptr<QMEMailMessage> makeMessage(const QString &to, const QString &body, const QString &from)
{
    // The fixed Date and Message-ID headers keep the message's wire form the same on every run.
    auto message = std::make_shared<QMEMailMessage>();
    message->setFromAddress(from);
    message->AddRecipient(to);
    message->setSubject(QStringLiteral("Test"));
    message->Headers().SetHeader(QStringLiteral("Date"), QStringLiteral("Mon, 14 Dec 2026 05:00:00 +0000"));
    message->Headers().SetHeader(QStringLiteral("Message-ID"), QStringLiteral("<test@example.com>"));
    message->setBodyPlainText(body);
    return message;
}

SmtpEventLog::SmtpEventLog(SMTPSecureSocket &client)
{
    // The line is appended before inside runs, so a callback already finds its own event in
    // events.
    const auto note = [this](const QString &event, const QString &kind) {
        events.append(event);
        if (inside)
            inside(kind);
    };
    // Using the client as the context object disconnects these lambdas when the client is
    // destroyed; they capture this, so the log must live as long as the client can emit.
    QObject::connect(&client, &SMTPSecureSocket::ConnectionEstablished, &client,
                     [note](const QString &greeting) { note(QStringLiteral("established:") + greeting, QStringLiteral("established")); });
    QObject::connect(&client, &SMTPSecureSocket::MessageSent, &client, [note](const EmailMessagePtr &message) {
        note(QStringLiteral("sent:") + message->ToAddress(), QStringLiteral("sent"));
    });
    QObject::connect(&client, &SMTPSecureSocket::ServerError, &client,
                     [note](qint32 code, const QString &text, const EmailMessagePtr &message) {
                         // Only the first line of a multi-line reply is kept; "-" stands in when
                         // the signal carries no message.
                         note(QStringLiteral("refused:%1:%2:%3")
                                  .arg(code)
                                  .arg(text.section(QLatin1Char('\n'), 0, 0), message ? message->ToAddress() : QStringLiteral("-")),
                              QStringLiteral("refused"));
                     });
    QObject::connect(&client, &SMTPSecureSocket::MailSent, &client,
                     [note] { note(QStringLiteral("mailsent"), QStringLiteral("mailsent")); });
    // Progress is counted rather than logged, so events stays short during large sends; the
    // handler always returns false.
    QObject::connect(&client, &SMTPSecureSocket::SendProgress, &client, [this](qint32, qint32) {
        ++progressEvents;
        if (inside)
            inside(QStringLiteral("progress"));
        return false;
    });
    // The error code and connection state are read from the client when the signal fires.
    QObject::connect(&client, &SMTPSecureSocket::Error, &client, [note, &client] {
        note(QStringLiteral("error:%1:%2").arg(client.LastErrorCode()).arg(client.IsConnected() ? 1 : 0),
             QStringLiteral("error"));
    });
}

bool SmtpEventLog::sessionEnded() const
{
    // The session counts as ended only when the last event is an error, and an empty log is not
    // ended.
    return !events.isEmpty() && events.last().startsWith(QLatin1String("error:"));
}

Pop3EventLog::Pop3EventLog(POP3SecureSocket &client)
{
    const auto note = [this](const QString &event, const QString &kind) {
        events.append(event);
        if (inside)
            inside(kind);
    };
    QObject::connect(&client, &POP3SecureSocket::ConnectionEstablished, &client,
                     [note] { note(QStringLiteral("established"), QStringLiteral("established")); });
    QObject::connect(&client, &POP3SecureSocket::LoginSuccessful, &client,
                     [note] { note(QStringLiteral("login"), QStringLiteral("login")); });
    QObject::connect(&client, &POP3SecureSocket::ListReceived, &client,
                     [note](const QString &text) { note(QStringLiteral("list:") + text, QStringLiteral("list")); });
    QObject::connect(&client, &POP3SecureSocket::MessageReceived, &client,
                     [this, note](qint32 number, const EmailMessagePtr &message) {
                         // The message is kept along with its event line.
                         messages.append(message);
                         note(QStringLiteral("message:%1").arg(number), QStringLiteral("message"));
                     });
    QObject::connect(&client, &POP3SecureSocket::MessageDeleted, &client,
                     [note](qint32 number) { note(QStringLiteral("deleted:%1").arg(number), QStringLiteral("deleted")); });
    QObject::connect(&client, &POP3SecureSocket::ServerError, &client,
                     [this, note, &client](qint32 code, const QString &text, qint32 number) {
                         // The full text goes to errorTexts, while the event line carries only the
                         // code, the message number and the connection state.
                         errorTexts.append(text);
                         note(QStringLiteral("error:%1:%2:%3").arg(code).arg(number).arg(client.IsConnected() ? 1 : 0),
                              QStringLiteral("error"));
                     });
    QObject::connect(&client, &POP3SecureSocket::ServerAvailable, &client,
                     [note] { note(QStringLiteral("available"), QStringLiteral("available")); });
    QObject::connect(&client, &POP3SecureSocket::Disconnected, &client,
                     [note] { note(QStringLiteral("disconnected"), QStringLiteral("disconnected")); });
}
