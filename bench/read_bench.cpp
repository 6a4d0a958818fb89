// SPDX-License-Identifier: GPL-3.0-or-later
// Reads one file through one of the readers of untrusted files and reports
// how long that took and how much memory the process needed at its peak:
//
//   read_bench KIND FILE
//
// KIND is one of
//   plist         the preference store reading FILE as its preference file,
//                 then all its values
//   typed         a typed dictionary read from FILE's text
//   addresslist   an address list loaded from the first element "List"
//   variablelist  a variable list loaded from the first element "List"
//   html          the HTML-decoded attribute "a" of FILE's root element
//   mime          a message read from FILE, then its subject, bodies and
//                 attachments
//   vcard         the cards of a vCard file, as the address-book import
//                 reads them
//   csv           the rows of a CSV file loaded into the import pane (its
//                 encoding found by its looks)
//   listfile      the lists of a list file (.qmvl: variable lists, else
//                 address lists)
//   document      a message document opened from FILE
//   rtf           the styled text of an RTF file
//   bounce        one message file sorted by the mailbox check's default
//                 rules, and the address it would flag
//   returned      a returned-mail file scanned for responses and addresses
//   redaction     a system report with its identity withheld
//   feed          an update feed's answer read by the version check
//   prefcopy      the copy of a preference file a problem report carries
// Reading the file and parsing it are timed with the reader. The last line
// reads "seconds=T peak_rss_mb=M", or "refused: REASON" (the reader's
// message on one line) when a reader that refuses files (csv, listfile,
// document) refused it, and the program then ends with status 2; a line before it says what was read
// ("records=N" for the cards, rows, records, runs or messages read), and for
// bounce one line "flag=ADDRESS kind=bounce|unsubscribe" per address the
// mailbox check would flag. bench/make_read_inputs.py makes inputs of any
// size, bench/make_worst_inputs.py the worst patterns of each reader.
#include "PeakMemory.h"
#include "core/CorePreferences.h"
#include "core/XMLData.h"
#include "files/TypedDictionaryXml.h"
#include "flagging/MailboxMessage.h"
#include "flagging/ReturnedMailScan.h"
#include "import/CSVImportLoad.h"
#include "import/ListFileImport.h"
#include "message_window/document/MessageDocumentCodec.h"
#include "message_window/document/RTFData.h"
#include "model/LocalPreferences.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"
#include "platform/mail/MimeReader.h"
#include "platform/prefs/PlistStore.h"
#include "platform/system/VCardReader.h"
#include "reporting/core/ReportRedaction.h"
#include "update/core/LegacyUpdateEngine.h"

#include "BenchCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Why the reader refused the file; empty when it did not.
QString refusal;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "read_bench: cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    return file.readAll();
}

// The first element of that name, the root included, in document order.
XMLData firstElementNamed(const XMLData &root, const char *name)
{
    if (root.GetElementName() == QLatin1String(name))
        return root;
    return root.GetXMLData(QStringLiteral("//") + QLatin1String(name));
}

QString readPlist(const QString &path)
{
    // The store reads its own domain's file: a private configuration
    // folder whose file is a link to FILE.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString own = PlistStore::ownDomainFilePath();
    QDir().mkpath(QFileInfo(own).absolutePath());
    QFile::link(QFileInfo(path).absoluteFilePath(), own);
    PlistStore store;
    const PlistDictionary values = store.values();
    if (!store.errorString().isEmpty())
        return store.errorString();
    return QStringLiteral("keys=%1").arg(values.count());
}

QString readTyped(const QString &path)
{
    const std::optional<FWDictionary> dictionary =
        XMLExtension::AsDictionaryFromXMLStringTVX(QString::fromUtf8(fileBytes(path)));
    return dictionary ? QStringLiteral("keys=%1").arg(dictionary->Count()) : QStringLiteral("no dictionary");
}

QString readAddressList(const QString &path)
{
    const XMLData root = XMLData::CreateFromFile(FolderItem(path));
    QMAddressList list;
    list.Load(firstElementNamed(root, "List"));
    return QStringLiteral("fields=%1 records=%2").arg(list.ExtraFieldNames.size()).arg(list.Records.size());
}

QString readVariableList(const QString &path)
{
    const XMLData root = XMLData::CreateFromFile(FolderItem(path));
    QMVariableList list;
    list.Load(firstElementNamed(root, "List"));
    return QStringLiteral("values=%1").arg(list.Records.size());
}

QString readHtml(const QString &path)
{
    const XMLData root = XMLData::CreateFromFile(FolderItem(path));
    return QStringLiteral("characters=%1").arg(root.GetHTMLDecodedString(QStringLiteral("@a"), QString()).size());
}

QString readMime(const QString &path)
{
    const EmailMessage message = MimeReader::read(fileBytes(path));
    qsizetype attached = 0;
    for (const EmailAttachment &attachment : message.Attachments())
        attached += attachment.content().size();
    return QStringLiteral("subject=%1 plain=%2 html=%3 attachments=%4 attached_bytes=%5")
        .arg(message.Subject().size())
        .arg(message.BodyPlainText().size())
        .arg(message.BodyHTML().size())
        .arg(message.Attachments().size())
        .arg(attached);
}

QString readVCard(const QString &path)
{
    return QStringLiteral("records=%1").arg(VCardReader::read(fileBytes(path)).size());
}

QString readCsv(const QString &path)
{
    const CSVImportLoad::Outcome outcome =
        CSVImportLoad::load(FolderItem(path), TextEncoding(), QStringLiteral("Automatic"));
    if (outcome.kind == CSVImportLoad::Outcome::Refused)
        refusal = outcome.message;
    if (outcome.kind != CSVImportLoad::Outcome::Loaded)
        return QStringLiteral("records=0");
    return QStringLiteral("records=%1").arg(outcome.records.size());
}

QString readListFile(const QString &path)
{
    const bool variables = path.endsWith(QLatin1String(".qmvl"), Qt::CaseInsensitive);
    const ListFileImport::Outcome outcome = ListFileImport::read(FolderItem(path), !variables);
    if (!outcome.read)
        refusal = outcome.failure.text();
    qsizetype records = 0;
    for (const QMAddressListRef &list : outcome.addressLists)
        records += list->Records.size();
    for (const QMVariableListRef &list : outcome.variableLists)
        records += list->Records.size();
    return QStringLiteral("records=%1 lists=%2")
        .arg(records)
        .arg(outcome.addressLists.size() + outcome.variableLists.size());
}

QString readDocument(const QString &path)
{
    const MessageDocumentCodec::Opened opened = MessageDocumentCodec::open(FolderItem(path));
    if (opened.refused)
        refusal = opened.failure.text();
    qsizetype records = 0;
    for (const QMAddressListRef &list : opened.document.AddressLists)
        records += list->Records.size();
    for (const QMVariableListRef &list : opened.document.VariableLists)
        records += list->Records.size();
    return QStringLiteral("records=%1 runs=%2").arg(records).arg(opened.document.MessageVisualHTML.runs().size());
}

QString readRtf(const QString &path)
{
    const StyledBody body = RTFData::toStyledBody(fileBytes(path));
    return QStringLiteral("records=%1 characters=%2").arg(body.runs().size()).arg(body.text().size());
}

QString readBounce(const QString &path)
{
    MailboxMessage message;
    message.OriginalMessage = std::make_shared<EmailMessage>(MimeReader::read(fileBytes(path)));
    message.AssignType();
    message.FindAddress({});
    QString text = QStringLiteral("records=1");
    if (message.MessageType != MailboxMessage::Unknown && !message.FoundEMail.isEmpty()) {
        text += QStringLiteral("\nflag=%1 kind=%2")
                    .arg(message.FoundEMail, MailboxMessage::typeWord(message.MessageType).toLower());
    }
    return text;
}

QString readReturned(const QString &path)
{
    const std::optional<ReturnedMailScan::Result> result = ReturnedMailScan::scanFile(FolderItem(path), QString());
    if (!result)
        return QStringLiteral("records=0 unreadable");
    return QStringLiteral("records=%1 reasons=%2").arg(result->addresses.size()).arg(result->reasons.size());
}

QString readRedaction(const QString &path)
{
    const QString text = ReportRedaction::withholdIdentity(QString::fromUtf8(fileBytes(path)));
    return QStringLiteral("records=%1").arg(text.count(u'\n') + 1);
}

QString readFeed(const QString &path)
{
    LegacyUpdateEngine engine;
    const QString outcome = engine.ParsePage(QString::fromUtf8(fileBytes(path)));
    return QStringLiteral("records=1 outcome=\"%1\"").arg(outcome.left(60));
}

QString readPreferenceCopy(const QString &path)
{
    const QByteArray copy = ReportRedaction::filteredPreferences(fileBytes(path));
    return QStringLiteral("records=%1 copy_bytes=%2").arg(copy.count("<key>")).arg(copy.size());
}

} // namespace

int main(int argc, char **argv)
{
    const QMap<QString, std::function<QString(const QString &)>> readers = {
        {QStringLiteral("plist"), readPlist},
        {QStringLiteral("typed"), readTyped},
        {QStringLiteral("addresslist"), readAddressList},
        {QStringLiteral("variablelist"), readVariableList},
        {QStringLiteral("html"), readHtml},
        {QStringLiteral("mime"), readMime},
        {QStringLiteral("vcard"), readVCard},
        {QStringLiteral("csv"), readCsv},
        {QStringLiteral("listfile"), readListFile},
        {QStringLiteral("document"), readDocument},
        {QStringLiteral("rtf"), readRtf},
        {QStringLiteral("bounce"), readBounce},
        {QStringLiteral("returned"), readReturned},
        {QStringLiteral("redaction"), readRedaction},
        {QStringLiteral("feed"), readFeed},
        {QStringLiteral("prefcopy"), readPreferenceCopy},
    };
    if (argc != 3 || !readers.contains(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: read_bench %s FILE\n", qPrintable(QStringList(readers.keys()).join(u'|')));
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "read_bench: no file %s\n", argv[2]);
        return 2;
    }
    // The mailbox rules and the documents' cipher key come from the
    // preferences: defaults in a private folder, made before the timing.
    const QString kind = QString::fromLocal8Bit(argv[1]);
    if (kind == u"bounce" || kind == u"document" || kind == u"feed") {
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        CorePreferences::Load();
        LocalPreferences::LoadLocalPreferences();
    }
    QElapsedTimer timer;
    timer.start();
    const QString result = readers.value(kind)(path);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // What was read comes first, then the file's size on the same line,
    // then any further lines of the reader's (the flags of a bounce).
    QStringList lines = result.split(u'\n');
    std::printf("%s file_mb=%.3f\n", qPrintable(lines.takeFirst()), double(QFileInfo(path).size()) / (1024.0 * 1024.0));
    for (const QString &line : std::as_const(lines))
        std::printf("%s\n", qPrintable(line));
    std::printf("seconds=%.3f peak_rss_mb=%.1f\n", seconds, peakRssMegabytes());
    if (!refusal.isEmpty()) {
        std::printf("refused: %s\n", qPrintable(refusal.simplified()));
        return 2;
    }
    // A reader that counts records and read none measured nothing.
    const QString counted = result.section(u'\n', 0, 0);
    if (const qsizetype at = counted.indexOf(QLatin1String("records=")); at >= 0
        && !BenchCheck::some("read_bench", "records read", counted.mid(at + 8).section(u' ', 0, 0).toLongLong()))
        return BenchCheck::kFiguresDoNotHold;
    return 0;
}
