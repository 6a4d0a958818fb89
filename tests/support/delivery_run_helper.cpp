// SPDX-License-Identifier: GPL-3.0-or-later
// Delivers a saved mailing document as the delivery sheet does, without
// widgets, for tests that kill a run half-way:
//   delivery_run_helper DOC.qmmsg HOST PORT
// The document is opened with the codec and checked as "Deliver Mail" checks
// it; its own per-connection limit applies. When the server has accepted
// the first message it prints "accepted <address>"; when the run ends it
// prints "ended". It never writes the document; it journals the run's
// words, as the sheet does.
#include "delivery/core/DeliveryRun.h"
#include "delivery/core/HeadlessDeliveryView.h"
#include "delivery/core/SmtpDeliveryClient.h"
#include "message_window/document/DeliveryValidation.h"
#include "message_window/document/MessageDocumentCodec.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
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
    run.Deliver();
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (run.state() == DeliveryRun::State::Idle)
            loop.quit();
    });
    watch.start(20);
    loop.exec();
    std::printf("ended\n");
    std::fflush(stdout);
    return 0;
}
