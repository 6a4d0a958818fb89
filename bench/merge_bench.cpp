// SPDX-License-Identifier: GPL-3.0-or-later
// Builds one personalised message per record of an address list file, as a
// delivery does, and reports how many messages a second that makes:
//
//   merge_bench LIST.qmal SUBJECT BODY.html BODY.txt [--utf8] [--dump DIR]
//
// The sender is "Sender <sender@example.com>"; the HTML file is the coded
// HTML body, the text file the plain body. Each message is built for the
// record's first address and put into the form the SMTP client receives;
// with --dump it is also written in wire form to DIR/1.eml, DIR/2.eml ... in
// record order (writing is not timed). The last line reads
// "messages=N seconds=T rate=R"; a list without records measures nothing:
// exit status 3.
#include "core/XMLData.h"
#include "merge/MessageEngine.h"
#include "merge/SmtpForm.h"
#include "platform/mail/MessageWriter.h"

#include "BenchCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

struct Options
{
    QString listFile;
    QString subject;
    QString htmlFile;
    QString textFile;
    bool utf8 = false;
    QString dumpDir;
};

std::optional<Options> parseArguments(const QStringList &arguments)
{
    Options options;
    QStringList positional;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--utf8")) {
            options.utf8 = true;
        } else if (argument == QLatin1String("--dump") && i + 1 < arguments.size()) {
            options.dumpDir = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--"))) {
            return std::nullopt;
        } else {
            positional.append(argument);
        }
    }
    if (positional.size() != 4)
        return std::nullopt;
    options.listFile = positional.at(0);
    options.subject = positional.at(1);
    options.htmlFile = positional.at(2);
    options.textFile = positional.at(3);
    return options;
}

std::optional<QString> readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

// Every "List" under the root of the list file.
QList<QMAddressListRef> readLists(const QString &path)
{
    QList<QMAddressListRef> lists;
    const XMLData document = XMLData::CreateFromFile(FolderItem(QFileInfo(path).absoluteFilePath()));
    pugi::xml_node root = document.GetNode(QString());
    if (root.type() == pugi::node_document) {
        root = root.first_child();
        while (root && root.type() != pugi::node_element)
            root = root.next_sibling();
    }
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (QLatin1String(node.name()) != QLatin1String("List"))
            continue;
        auto list = std::make_shared<QMAddressList>();
        list->Load(XMLData(node));
        lists.append(list);
    }
    return lists;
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
        return fail(QStringLiteral("usage: merge_bench LIST.qmal SUBJECT BODY.html BODY.txt [--utf8] [--dump DIR]"));
    const std::optional<QString> html = readText(options->htmlFile);
    const std::optional<QString> text = readText(options->textFile);
    if (!html || !text)
        return fail(QStringLiteral("The body files could not be read."));
    const QList<QMAddressListRef> lists = readLists(options->listFile);
    if (lists.isEmpty())
        return fail(QStringLiteral("The list file holds no address list."));
    if (!options->dumpDir.isEmpty() && !QDir().mkpath(options->dumpDir))
        return fail(QStringLiteral("The folder %1 could not be made.").arg(options->dumpDir));

    auto senders = std::make_shared<QMAddressList>();
    auto sender = std::make_shared<QMContactEntry>(*senders);
    sender->FirstName = QStringLiteral("Sender");
    sender->EMailAddress = QStringLiteral("sender@example.com");
    sender->UniqueID = 1;
    senders->Records.append(sender);

    MessageDesign design;
    design.Subject = options->subject;
    design.MessageCodedHTML = *html;
    design.MessagePlainText = *text;
    design.IncludePlainText = !text->isEmpty();
    design.IncludeStyledText = !html->isEmpty();
    design.SupportUTF8 = options->utf8;
    QTextDocument working;

    qint64 messages = 0;
    qint64 builtNanoseconds = 0;
    qint64 wireNanoseconds = 0;
    QElapsedTimer timer;
    for (const QMAddressListRef &recipients : lists) {
        MessageEngine engine(design, senders, recipients, &working);
        for (const QMContactEntryRef &recipient : recipients->Records) {
            timer.start();
            QMEMailMessage message =
                engine.CreateMessageForRecord(*recipient, recipient->EMailAddress.section(QLatin1Char(';'), 0, 0));
            SmtpForm::apply(message);
            builtNanoseconds += timer.nsecsElapsed();
            ++messages;
            if (options->dumpDir.isEmpty())
                continue;
            timer.start();
            const WireMessage wire = MessageWriter::write(message);
            wireNanoseconds += timer.nsecsElapsed();
            QFile out(QDir(options->dumpDir).filePath(QStringLiteral("%1.eml").arg(messages)));
            if (!out.open(QIODevice::WriteOnly) || out.write(wire.content) != wire.content.size())
                return fail(QStringLiteral("%1 could not be written.").arg(out.fileName()));
        }
    }
    const double seconds = double(builtNanoseconds) / 1e9;
    QTextStream output(stdout);
    if (!options->dumpDir.isEmpty())
        output << "wire form: seconds=" << double(wireNanoseconds) / 1e9 << '\n';
    output << "messages=" << messages << " seconds=" << seconds
           << " rate=" << qRound64(seconds > 0 ? double(messages) / seconds : 0.0) << '\n';
    output.flush();
    return BenchCheck::some("merge_bench", "messages", messages) ? 0 : BenchCheck::kFiguresDoNotHold;
}
