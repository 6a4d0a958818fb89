// SPDX-License-Identifier: GPL-3.0-or-later
// Delivers a mailing document as the delivery sheet does, without widgets:
// the delivery core with its batch thread, the merge engine and the real
// SMTP client, to a server such as Postfix's smtp-sink.
//
//   delivery_bench DOC.qmmsg --host H --port P [--limit N] [--tls --ca FILE]
//                  [--save OUT.qmmsg] [--log] [--journal]
//
// The document is opened with the document codec and its recipients are
// chosen by the checks of "Deliver Mail". --limit sets the recipients per
// connection (default: the document's setting; 0 turns the limit off), --tls speaks TLS from the first byte
// trusting the authority in FILE besides the system's, --save writes the
// document with the recipients' new status words afterwards, --log prints
// the delivery log, --journal keeps the run's delivery journal as the
// delivery sheet does (keyed on the document's path, under
// $XDG_STATE_HOME; removed after the run, as the window's save removes it).
// The last line reads
//   messages=N seconds=T rate=R peak_rss_mb=M
// where N counts the messages the server accepted and M is the process's
// peak resident memory. Recipients the server refused are named on a line
// before it.
#include "delivery/core/DeliveryRun.h"
#include "delivery/core/DeliveryWords.h"
#include "delivery/core/HeadlessDeliveryView.h"
#include "delivery/core/SmtpDeliveryClient.h"
#include "message_window/document/DeliveryValidation.h"
#include "message_window/document/MessageDocumentCodec.h"
#include "model/DeliveryJournal.h"

#include "BenchCheck.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

struct Options
{
    QString document;
    QString host = QStringLiteral("127.0.0.1");
    int port = 25;
    std::optional<int> limit;
    bool tls = false;
    QString caFile;
    QString saveTo;
    bool printLog = false;
    bool journal = false;
};

std::optional<Options> parseArguments(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--host") && hasValue)
            options.host = arguments.at(++i);
        else if (argument == QLatin1String("--port") && hasValue)
            options.port = arguments.at(++i).toInt();
        else if (argument == QLatin1String("--limit") && hasValue)
            options.limit = arguments.at(++i).toInt();
        else if (argument == QLatin1String("--tls"))
            options.tls = true;
        else if (argument == QLatin1String("--ca") && hasValue)
            options.caFile = arguments.at(++i);
        else if (argument == QLatin1String("--save") && hasValue)
            options.saveTo = arguments.at(++i);
        else if (argument == QLatin1String("--log"))
            options.printLog = true;
        else if (argument == QLatin1String("--journal"))
            options.journal = true;
        else if (argument.startsWith(QLatin1String("--")) || !options.document.isEmpty())
            return std::nullopt;
        else
            options.document = argument;
    }
    if (options.document.isEmpty())
        return std::nullopt;
    return options;
}

double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The chosen recipients the server answered, by the word the run gave them:
// "Sent", or the word of a refusal of their own message. A run that ends on
// an error gives the records it still held a word too ("Server Error" among
// them), though the server refused none of them, so a refusal is known by
// its answer (refused: the records whose message had one).
struct Answers
{
    qint64 accepted = 0;
    qint64 refused = 0;
};

Answers answersOf(const QMAddressList &list, const QSet<qint32> &refused)
{
    Answers answers;
    for (const QMContactEntryRef &record : list.Records) {
        if (!record->ChosenForMailing || !record->HasSetStatusThisMailing)
            continue;
        if (record->Status == DeliveryWords::kSent)
            ++answers.accepted;
        else if (refused.contains(record->UniqueID))
            ++answers.refused;
    }
    return answers;
}

int fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::optional<Options> options = parseArguments(app.arguments());
    if (!options)
        return fail(QStringLiteral("usage: delivery_bench DOC.qmmsg --host H --port P [--limit N] "
                                   "[--tls --ca FILE] [--save OUT.qmmsg] [--log] [--journal]"));
    // The document and the recipients, as the message window opens the file
    // and "Deliver Mail" checks the mailing and chooses whom to mail.
    MessageDocumentCodec::Opened opened =
        MessageDocumentCodec::open(FolderItem(QFileInfo(options->document).absoluteFilePath()));
    if (!opened.fromFile)
        return fail(opened.failure.text().isEmpty() ? QStringLiteral("%1 could not be read.").arg(options->document)
                                                    : opened.failure.text());
    MessageDocument &document = opened.document;
    const DeliveryPlan plan = DeliveryValidation::checkDelivery(DeliverySnapshot::fromDocument(document));
    if (!plan.ok())
        return fail(plan.failure->text());
    // The sheet's engine is made from the message window's controls; here
    // from the document they would show.
    QTextDocument styled;
    document.MessageVisualHTML.toTextDocument(styled);
    const MessageDesign design = document.messageDesign(&styled);
    if (!options->caFile.isEmpty())
        SmtpDeliveryClient::setSocketFactoryHook(MailClientBase::factoryTrusting(options->caFile));

    HeadlessDeliveryView view(design, plan.senderList, plan.recipientList);
    view.limit = {document.MailingScopeLimitMsgsPerSMTPConnection, document.MailingScopeMsgsPerSMTPConnection};
    if (options->limit)
        view.limit = {*options->limit > 0, QString::number(*options->limit)};
    QTextStream out(stdout);
    if (options->printLog) {
        view.onLogLines = [&out](const QStringList &lines) {
            for (const QString &line : lines)
                out << line << '\n';
            out.flush();
        };
    }
    SmtpDeliveryClient client;
    SmtpDeliveryClient::configure(client.socket(), options->host, QString::number(options->port), QString(),
                                  QString(), options->tls ? 3 : -1);
    DeliveryRun run(view, client, plan.recipientList, plan.senderList);
    // 421 and 535 end the session: they refuse no recipient in particular.
    QSet<qint32> refused;
    QObject::connect(&client, &DeliveryClient::ServerError,
                     [&refused](qint32 code, const QString &, const EmailMessagePtr &message) {
                         const auto *built = dynamic_cast<const QMEMailMessage *>(message.get());
                         if (built && code != 421 && code != 535)
                             refused.insert(built->ParentRecordUID());
                     });
    if (options->journal)
        run.setJournalTarget(QFileInfo(options->document).absoluteFilePath(),
                             qint32(document.AddressLists.indexOf(plan.recipientList)) + 1);
    run.countChosenRecipients();

    QElapsedTimer clock;
    clock.start();
    run.Deliver();
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (run.state() == DeliveryRun::State::Idle)
            loop.quit();
    });
    watch.start(20);
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const qint64 messages = qint64(run.TotalMessagesActuallySent);
    // As the window's save does once the file holds the words: the next
    // run begins with no journal, as this one did.
    if (options->journal)
        DeliveryJournal::remove(QFileInfo(options->document).absoluteFilePath());

    // Save, as the message window does: the records carry their new words.
    FolderItem saveTo(QFileInfo(options->saveTo).absoluteFilePath());
    if (!options->saveTo.isEmpty()) {
        if (const Failure failure = MessageDocumentCodec::save(document, saveTo); failure.failed())
            return fail(failure.text().isEmpty() ? QStringLiteral("%1 could not be written.").arg(options->saveTo)
                                                 : failure.text());
    }
    if (!view.log.isEmpty() && !view.log.last().startsWith(QLatin1String("No messages left")))
        out << "the run ended with: " << view.log.last() << '\n';
    const Answers answers = answersOf(*plan.recipientList, refused);
    if (answers.refused > 0)
        out << "recipients refused by the server: " << answers.refused << '\n';
    out << "messages=" << messages << " seconds=" << QString::number(seconds, 'f', 3)
        << " rate=" << qRound64(seconds > 0 ? double(messages) / seconds : 0.0)
        << " peak_rss_mb=" << QString::number(peakResidentMegabytes(), 'f', 1) << '\n';
    out.flush();
    // A refusal is an answer as much as an acceptance: the run holds when
    // every chosen recipient got one or the other, and its rate counts the
    // messages accepted.
    const bool figuresHold = BenchCheck::some("delivery_bench", "messages accepted", messages)
                             && BenchCheck::same("delivery_bench", "recipients accepted or refused",
                                                 answers.accepted + answers.refused, "recipients chosen",
                                                 qint64(run.TotalMessageCount));
    return figuresHold ? 0 : BenchCheck::kFiguresDoNotHold;
}
