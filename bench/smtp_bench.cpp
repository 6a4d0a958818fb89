// SPDX-License-Identifier: GPL-3.0-or-later
// Sends N messages of about S bytes through the SMTP client, K per
// connection, and prints as its last line
//   sent=X failed=Y seconds=T rate=R
// A refused message counts as failed and the run goes on, as the client's
// events report it; a run that did not send every message ends with exit
// status 3, as its rate is then not that of its peers sending them all.
//
// usage: smtp_bench --host H --port P --count N --size S --per-connection K
//                   [--tls] [--ca FILE] [--user U --password-file F]
#include "platform/mail/QMEMailMessage.h"
#include "platform/net/SMTPSecureSocket.h"

#include "BenchCheck.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// The event lambdas share these counters by reference. queued counts messages handed to the
// client, sent counts MessageSent, and failed counts both refused and lost messages.
struct Run
{
    qint64 count = 0;
    qint64 perConnection = 1;
    qint64 queued = 0;
    qint64 sent = 0;
    qint64 failed = 0;
};

// Whole 72-character lines are appended until the size is reached, so the body rounds up. 3796
// needs 53 lines, which is 3816 characters, and 0 gives an empty body.
QString bodyOfSize(qint64 size)
{
    // Lines of 72 characters, like ordinary text mail.
    const QString line = QString(71, QLatin1Char('x')) + QLatin1Char('\n');
    QString body;
    // One spare line of capacity, so the final append never reallocates.
    body.reserve(size + line.size());
    while (body.size() < size)
        body += line;
    return body;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server name or address."), QStringLiteral("H"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("P"), QStringLiteral("25"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("Messages to send."), QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Approximate message size in bytes."), QStringLiteral("S"), QStringLiteral("4096"));
    const QCommandLineOption perConnection(QStringLiteral("per-connection"), QStringLiteral("Messages per connection."),
                                           QStringLiteral("K"), QStringLiteral("1000"));
    const QCommandLineOption tls(QStringLiteral("tls"), QStringLiteral("TLS from the first byte."));
    const QCommandLineOption ca(QStringLiteral("ca"), QStringLiteral("Also trust this certificate authority."), QStringLiteral("FILE"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name for AUTH."), QStringLiteral("U"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"), QStringLiteral("File holding the password."),
                                          QStringLiteral("F"));
    parser.addOptions({host, port, count, size, perConnection, tls, ca, user, passwordFile});
    parser.process(app);
    if (!parser.isSet(host)) {
        std::fprintf(stderr, "smtp_bench: --host is required\n");
        return 2;
    }

    // A port that is not a number becomes 0.
    SMTPSecureSocket client;
    client.Address = parser.value(host);
    client.Port = parser.value(port).toInt();
    client.Secure = parser.isSet(tls);
    client.ConnectionType = 3;
    client.Username = parser.value(user);
    if (parser.isSet(passwordFile)) {
        QFile file(parser.value(passwordFile));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "smtp_bench: cannot read the password file\n");
            return 2;
        }
        // Trimmed so a trailing newline in the file is not part of the password.
        client.Password = QString::fromUtf8(file.readAll()).trimmed();
    }
    if (parser.isSet(ca))
        client.setSocketFactory(MailClientBase::factoryTrusting(parser.value(ca)));

    Run run;
    // count is clamped at 0 and perConnection at 1, so every batch below holds at least one
    // message until all are queued.
    run.count = std::max<qint64>(0, parser.value(count).toLongLong());
    run.perConnection = std::max<qint64>(1, parser.value(perConnection).toLongLong());
    // The body gets --size minus 300, clamped at 0. The default 4096 gives 3796, which becomes
    // 3816 characters.
    const QString body = bodyOfSize(std::max<qint64>(0, parser.value(size).toLongLong() - 300));

    // Queues the next batch and starts sending it, or quits the event loop once every message is
    // queued. With count 2500 and per-connection 1000, the batches are 1000, 1000 and 500, and the
    // fourth call quits.
    const auto sendNextConnection = [&] {
        if (run.queued >= run.count) {
            app.quit();
            return;
        }
        const qint64 batch = std::min(run.perConnection, run.count - run.queued);
        for (qint64 i = 0; i < batch; ++i) {
            auto message = std::make_shared<QMEMailMessage>();
            message->setFromAddress(QStringLiteral("bench@example.com"));
            // The pre-increment numbers recipients from 1, and the subject reuses that number.
            message->AddRecipient(QStringLiteral("rcpt%1@example.com").arg(++run.queued));
            message->setSubject(QStringLiteral("Benchmark message %1").arg(run.queued));
            message->setBodyPlainText(body);
            client.AppendMessage(message);
        }
        client.SendMail();
    };
    QObject::connect(&client, &SMTPSecureSocket::MessageSent, &client, [&run] { ++run.sent; });
    QObject::connect(&client, &SMTPSecureSocket::ServerError, &client,
                     [&run](qint32 code, const QString &text, const EmailMessagePtr &message) {
                         // A refusal tied to a message counts that message as failed; one with no
                         // message is only printed.
                         if (message)
                             ++run.failed;
                         else
                             std::fprintf(stderr, "smtp_bench: server refused: %d %s\n", code, qPrintable(text));
                     });
    // After a batch the client disconnects. The next batch starts only from the Error handler, so
    // the run continues only if Error follows.
    QObject::connect(&client, &SMTPSecureSocket::MailSent, &client, [&client] { client.Disconnect(); });
    QObject::connect(&client, &SMTPSecureSocket::Error, &client, [&] {
        // Any code other than 102 is printed.
        if (client.LastErrorCode() != 102)
            std::fprintf(stderr, "smtp_bench: connection failed with code %d\n", client.LastErrorCode());
        // Whatever the connection did not report is lost.
        run.failed += client.Messages().size();
        client.DeleteAllMessages();
        sendNextConnection();
    });

    QElapsedTimer clock;
    clock.start();
    // Queued, so the first connection starts only once exec runs the event loop; the clock already
    // runs by then.
    QMetaObject::invokeMethod(&app, sendNextConnection, Qt::QueuedConnection);
    app.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("sent=%lld failed=%lld seconds=%.3f rate=%.1f\n", static_cast<long long>(run.sent),
                static_cast<long long>(run.failed), seconds, seconds > 0 ? run.sent / seconds : 0.0);
    // The run holds only when some message was sent and every message asked for was sent.
    const bool figuresHold = BenchCheck::some("smtp_bench", "messages sent", run.sent)
                             && BenchCheck::same("smtp_bench", "messages sent", run.sent, "asked for", run.count);
    return figuresHold ? 0 : BenchCheck::kFiguresDoNotHold;
}
