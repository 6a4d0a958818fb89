// SPDX-License-Identifier: GPL-3.0-or-later
// Delivers a mailing document as the delivery sheet does, without widgets:
// the delivery core with its batch thread, the merge engine and the real
// SMTP client, to a server such as Postfix's smtp-sink.
//
//   delivery_bench DOC.qmmsg --host H --port P [--limit N] [--tls --ca FILE]
//                  [--save OUT.qmmsg] [--log]
//
// --limit sets the recipients per connection (default: the document's
// setting; 0 turns the limit off), --tls speaks TLS from the first byte
// trusting the authority in FILE besides the system's, --save writes the
// document with the recipients' new status words afterwards, --log prints
// the delivery log. The last line reads
//   messages=N seconds=T rate=R peak_rss_mb=M
// where N counts the messages the server accepted and M is the process's
// peak resident memory.
#include "core/XMLData.h"
#include "core/XMLExtension.h"
#include "delivery/core/DeliveryRun.h"
#include "delivery/core/HeadlessDeliveryView.h"
#include "delivery/core/SmtpDeliveryClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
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
        else if (argument.startsWith(QLatin1String("--")) || !options.document.isEmpty())
            return std::nullopt;
        else
            options.document = argument;
    }
    if (options.document.isEmpty())
        return std::nullopt;
    return options;
}

// What the benchmark takes from a mailing document.
struct Mailing
{
    std::shared_ptr<pugi::xml_document> tree;
    MessageDesign design;
    QList<QMAddressListRef> lists;
    QMAddressListRef recipients;
    QMAddressListRef senders;
    DeliverySetting limit;
};

// ---------------------------------------------------------------------------
// CODEC: the message document codec plugs in here. Until it lands, these two
// functions read and write only what a delivery needs, with the landed
// XMLData and QMAddressList; replace openMailing() with the codec's reader
// (and take the MessageDesign the message window would make of it) and
// saveMailing() with its writer, as Save does.

pugi::xml_node rootElement(const pugi::xml_document &document)
{
    pugi::xml_node node = document.first_child();
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

std::optional<Mailing> openMailing(const QString &path)
{
    Mailing mailing;
    mailing.tree = std::make_shared<pugi::xml_document>();
    if (!mailing.tree->load_file(QFile::encodeName(path).constData()))
        return std::nullopt;
    const XMLData root(rootElement(*mailing.tree), mailing.tree);
    const XMLData configuration = root.GetXMLData(QStringLiteral("Configuration"));
    const XMLData contents = root.GetXMLData(QStringLiteral("MessageContents"));
    MessageDesign &design = mailing.design;
    design.Subject = configuration.GetURLDecodedString(QStringLiteral("Subject"), QString(), false);
    design.IncludePlainText = configuration.GetBoolean(QStringLiteral("IncludePlainText"), true);
    design.IncludeStyledText = configuration.GetBoolean(QStringLiteral("IncludeStyledText"), true);
    design.StyledModeVisualHTML = configuration.GetInteger(QStringLiteral("StyledMode"), 0) == 0;
    design.RandomSender = configuration.GetBoolean(QStringLiteral("RandomSender"), false);
    design.SupportUTF8 = configuration.GetBoolean(QStringLiteral("SupportUTF8"), false);
    design.MessageCodedHTML = contents.GetURLDecodedString(QStringLiteral("MessageCodedHTML"), QString(), false);
    design.MessagePlainText = contents.GetURLDecodedString(QStringLiteral("MessagePlainText"), QString(), false);
    mailing.limit.enabled = configuration.GetBoolean(QStringLiteral("MailingScopeLimitMsgsPerSMTPConnection"), false);
    mailing.limit.text = configuration.GetRawString(QStringLiteral("MailingScopeMsgsPerSMTPConnection"),
                                                    QStringLiteral("25"));

    for (pugi::xml_node list = root.GetNode(QStringLiteral("AddressLists")).child("List"); list;
         list = list.next_sibling("List")) {
        auto addressList = std::make_shared<QMAddressList>();
        addressList->UniqueID = qint32(mailing.lists.size()) + 1;
        addressList->Load(XMLData(list, mailing.tree));
        mailing.lists.append(addressList);
    }
    mailing.recipients = mailing.lists.value(configuration.GetInteger(QStringLiteral("CurrentRecipientListID"), -1) - 1);
    mailing.senders = mailing.lists.value(configuration.GetInteger(QStringLiteral("CurrentSenderListID"), -1) - 1);
    if (!mailing.recipients || !mailing.senders)
        return std::nullopt;
    return mailing;
}

bool saveMailing(Mailing &mailing, const QString &path)
{
    pugi::xml_node lists = rootElement(*mailing.tree).child("AddressLists");
    while (pugi::xml_node list = lists.child("List"))
        lists.remove_child(list);
    for (const QMAddressListRef &list : std::as_const(mailing.lists))
        list->Save(lists);
    FolderItem target{QFileInfo(path).absoluteFilePath()};
    return XMLExtension::ApplyXMLFile(mailing.tree.get(), target, true);
}

// CODEC: the recipient pass of the delivery set-up (address pattern, status
// filter, position range) chooses the records; until it lands, every record
// with an address is chosen.
qint64 chooseRecipients(QMAddressList &recipients)
{
    qint64 chosen = 0;
    for (const QMContactEntryRef &record : std::as_const(recipients.Records)) {
        record->ChosenForMailing = !record->EMailAddress.trimmed().isEmpty();
        chosen += record->ChosenForMailing ? 1 : 0;
    }
    return chosen;
}
// ---------------------------------------------------------------------------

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
                                   "[--tls --ca FILE] [--save OUT.qmmsg] [--log]"));
    std::optional<Mailing> mailing = openMailing(options->document);
    if (!mailing)
        return fail(QStringLiteral("%1 holds no mailing with a recipient and a sender list.").arg(options->document));
    if (chooseRecipients(*mailing->recipients) == 0)
        return fail(QStringLiteral("No recipient is chosen."));
    if (!options->caFile.isEmpty())
        SmtpDeliveryClient::setSocketFactoryHook(MailClientBase::factoryTrusting(options->caFile));

    HeadlessDeliveryView view(mailing->design, mailing->senders, mailing->recipients);
    view.limit = mailing->limit;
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
    DeliveryRun run(view, client, mailing->recipients, mailing->senders);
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

    if (!options->saveTo.isEmpty() && !saveMailing(*mailing, options->saveTo))
        return fail(QStringLiteral("%1 could not be written.").arg(options->saveTo));
    if (!view.log.isEmpty() && !view.log.last().startsWith(QLatin1String("No messages left")))
        out << "the run ended with: " << view.log.last() << '\n';
    out << "messages=" << messages << " seconds=" << QString::number(seconds, 'f', 3)
        << " rate=" << qRound64(seconds > 0 ? double(messages) / seconds : 0.0)
        << " peak_rss_mb=" << QString::number(peakResidentMegabytes(), 'f', 1) << '\n';
    return 0;
}
