// SPDX-License-Identifier: GPL-3.0-or-later
// Delivers a saved mailing document as the delivery sheet does, without
// widgets, for tests that kill a run half-way:
//   delivery_run_helper DOC.qmmsg HOST PORT [--stay] [--file-size-limit BYTES]
// The document is opened with the codec and checked as "Deliver Mail" checks
// it; its own per-connection limit applies. When the server has accepted
// the first message it prints "accepted <address>"; when the run ends it
// prints "ended", then "log <line>" for each line of the delivery log and
// "status <count> <word>" for each status word of the recipients. A run
// refused before it starts prints "refused" (the reason goes to stderr)
// and ends with status 5. It never writes the document; it journals the
// run's words, as the sheet does. --stay keeps the process after the run,
// as a window left open, until it is killed; --file-size-limit sets the
// process's RLIMIT_FSIZE before the run, so the journal's writes fail
// beyond it.
#include "delivery/core/DeliveryRun.h"
#include "delivery/core/HeadlessDeliveryView.h"
#include "delivery/core/SmtpDeliveryClient.h"
#include "message_window/document/DeliveryValidation.h"
#include "message_window/document/MessageDocumentCodec.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QTextDocument>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool stay = arguments.removeAll(QStringLiteral("--stay")) > 0;
    qint64 fileSizeLimit = -1;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--file-size-limit"));
        at > 0 && at + 1 < arguments.size()) {
        fileSizeLimit = arguments.at(at + 1).toLongLong();
        arguments.remove(at, 2);
    }
    if (arguments.size() != 4)
        return 2;
    MessageDocumentCodec::Opened opened =
        MessageDocumentCodec::open(FolderItem(QFileInfo(arguments.at(1)).absoluteFilePath()));
    if (!opened.fromFile)
        return 3;
    MessageDocument &document = opened.document;
    const DeliveryPlan plan = DeliveryValidation::checkDelivery(DeliverySnapshot::fromDocument(document));
    if (!plan.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(plan.failure->text()));
        return 4;
    }
    QTextDocument styled;
    document.MessageVisualHTML.toTextDocument(styled);
    HeadlessDeliveryView view(document.messageDesign(&styled), plan.senderList, plan.recipientList);
    view.limit = {document.MailingScopeLimitMsgsPerSMTPConnection, document.MailingScopeMsgsPerSMTPConnection};
    SmtpDeliveryClient client;
    SmtpDeliveryClient::configure(client.socket(), arguments.at(2), arguments.at(3), QString(), QString(), -1);
    DeliveryRun run(view, client, plan.recipientList, plan.senderList);
    run.setJournalTarget(QFileInfo(arguments.at(1)).absoluteFilePath(),
                         qint32(document.AddressLists.indexOf(plan.recipientList)) + 1);
    run.countChosenRecipients();

    bool told = false;
    QObject::connect(&client, &DeliveryClient::MessageSent, &client, [&told](const EmailMessagePtr &message) {
        if (told)
            return;
        told = true;
        std::printf("accepted %s\n", qPrintable(message->ToAddress()));
        std::fflush(stdout);
    });
    if (fileSizeLimit >= 0) {
        // As the program does at start-up: a write past the limit fails
        // with its reason instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 6;
    }
    run.Deliver();
    if (run.state() == DeliveryRun::State::Idle) {
        std::printf("refused\n");
        std::fflush(stdout);
        return 5;
    }
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (run.state() == DeliveryRun::State::Idle)
            loop.quit();
    });
    watch.start(20);
    loop.exec();
    std::printf("ended\n");
    for (const QString &line : std::as_const(view.log))
        std::printf("log %s\n", qPrintable(line));
    QMap<QString, int> words;
    for (const QMContactEntryRef &record : std::as_const(plan.recipientList->Records))
        ++words[record->Status];
    for (auto it = words.cbegin(); it != words.cend(); ++it)
        std::printf("status %d %s\n", it.value(), qPrintable(it.key()));
    std::fflush(stdout);
    if (stay)
        return application.exec();
    return 0;
}
