// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferences.h"
#include "core/StringCoding.h"
#include "core/XMLData.h"
#include "core/XmlValueText.h"
#include "document_helper.h"
#include "message_window/document/MessageDocumentCodec.h"

#include "support/AvailableMemory.h"
#include "support/LogRecorder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <pugixml.hpp>

#include <sys/stat.h>

namespace {

// The exact element names, in written order, that the codec puts under Configuration. It is also
// used to build one empty element per name for the defaults test. These are the stored names
// (StyledMode, SMTPPasswordEnciphered, CurrentRecipientListID), not the model names that setting()
// uses (StyledModeVisual, SMTPPassword, RecipientList). Both lists must be kept in step with the
// writer.
const QStringList kConfigurationOrder = {"IncludePlainText",
                                         "IncludeStyledText",
                                         "StyledMode",
                                         "RandomSender",
                                         "Subject",
                                         "Priority",
                                         "MessageType",
                                         "AttachmentMode",
                                         "CC",
                                         "BCC",
                                         "ReturnPath",
                                         "ReplyTo",
                                         "ReturnReceipt",
                                         "SMTPServer",
                                         "SMTPPort",
                                         "SMTPEncryption",
                                         "SMTPUsername",
                                         "SMTPPasswordEnciphered",
                                         "POP3Server",
                                         "POP3Port",
                                         "POP3Encryption",
                                         "POP3Username",
                                         "POP3PasswordEnciphered",
                                         "MailScopeStatusFilterEnabled",
                                         "MailScopeStatusFilter",
                                         "MailScopeRangeLimit",
                                         "MailScopeRangeStart",
                                         "MailScopeRangeEnd",
                                         "MailScopeRangeUnlimitedEnd",
                                         "MailingScopeLimitMsgsPerSMTPConnection",
                                         "MailingScopeMsgsPerSMTPConnection",
                                         "SupportUTF8",
                                         "PauseBeforeNextConnectionEnabled",
                                         "PauseBeforeNextConnectionDuration",
                                         "DateLastDelivered",
                                         "CurrentRecipientListID",
                                         "CurrentSenderListID"};

// Writes the document to the codec's value tree, serialises that as XML text and returns it as
// UTF-8 bytes. Tests can then inspect the stored form with pugixml without going through a file.
QByteArray xmlOf(const MessageDocument &document)
{
    return XmlValueText::serialise(*MessageDocumentCodec::write(document)).toUtf8();
}

// The text of the element at the path below the root, as stored.
QString stored(const QByteArray &xml, const QStringList &path)
{
    // The parse result is not checked. On bad input the document stays empty, and every lookup
    // then gives "<absent>".
    pugi::xml_document document;
    document.load_buffer(xml.constData(), size_t(xml.size()));
    pugi::xml_node node = document.document_element();
    // pugixml returns an empty node for a missing child, and child() on an empty node stays empty,
    // so a missing step anywhere makes the whole path absent. Only the first child with each name
    // is followed. For example, {"AdditionalHeaders", "Header", "Value"} reads the first header
    // only.
    for (const QString &name : path)
        node = node.child(name.toUtf8().constData());
    // child_value() is the first text child. So an element that holds only other elements, or
    // nothing, reads as "", while a missing one reads as "<absent>". The tests can then tell
    // "written empty" from "not written".
    return node ? QString::fromUtf8(node.child_value()) : QStringLiteral("<absent>");
}

MessageDocument readXml(const QByteArray &xml, qsizetype *broken = nullptr)
{
    // Parses through the product's own XMLData and MessageDocumentCodec::read, the same path a
    // real open takes after the file is loaded. The optional counter is handed to read unchanged.
    return MessageDocumentCodec::read(XMLData::CreateFromString(QString::fromUtf8(xml)), broken);
}

MessageDocument readConfiguration(const QByteArray &inner)
{
    // Wraps a fragment of Configuration children in a root and a Configuration element. Each row
    // can then give only the elements it is about. An empty fragment gives an empty Configuration,
    // which reads the same as one with nothing in it.
    return readXml("<QMMessageDocument><Configuration>" + inner + "</Configuration></QMMessageDocument>");
}

// What the window is to show of a failure, as a list of texts.
QStringList told(const Failure &failure)
{
    // An empty list when nothing failed, and one entry holding the message otherwise. A QCOMPARE
    // against QStringList() checks that nothing was reported, and a mismatch prints the whole
    // message text.
    return failure.failed() ? QStringList{failure.text()} : QStringList();
}

QString yes(bool value)
{
    // Lower-case words, unlike the "True"/"False" the codec stores. This keeps comparisons of read
    // values apart from checks of the stored form.
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString listName(const MessageDocument &document, qint32 uniqueId)
{
    // Finds the first list whose UniqueID matches. Ids are renumbered on read, so comparing names
    // shows which list is chosen even when the raw id changes.
    for (const QMAddressListRef &list : document.AddressLists) {
        if (list->UniqueID == uniqueId)
            return list->Name;
    }
    // Any id with no list, such as -1 or 0, shows as "None".
    return QStringLiteral("None");
}

// A document's settings as "name=value" texts, for the fields a table row
// names.
QString setting(const MessageDocument &d, const QString &name)
{
    // Builds the whole table on every call and then looks up one name. The keys are the model's
    // field names; the element names are in kConfigurationOrder. Background drops the alpha byte
    // and prints lower-case hex without leading zeros, so white is "ffffff" and QColor(0x12, 0x34,
    // 0x56) is "123456". DateLastDelivered prints two decimals, so 3786912000.25 gives
    // "3786912000.25", and prints "none" when unset.
    const QHash<QString, QString> values{
        {"IncludePlainText", yes(d.IncludePlainText)},
        {"IncludeStyledText", yes(d.IncludeStyledText)},
        {"StyledModeVisual", yes(d.StyledModeVisual)},
        {"RandomSender", yes(d.RandomSender)},
        {"Subject", d.Subject},
        {"Priority", d.Priority},
        {"MessageType", d.MessageType},
        {"AttachmentMode", QString::number(d.AttachmentMode)},
        {"CC", d.CC},
        {"BCC", d.BCC},
        {"ReturnPath", d.ReturnPath},
        {"ReplyTo", d.ReplyTo},
        {"ReturnReceipt", d.ReturnReceipt},
        {"SMTPServer", d.SMTP.Server},
        {"SMTPPort", d.SMTP.Port},
        {"SMTPEncryption", QString::number(d.SMTP.Encryption)},
        {"SMTPUsername", d.SMTP.Username},
        {"SMTPPassword", d.SMTP.Password},
        {"POP3Server", d.POP3.Server},
        {"POP3Port", d.POP3.Port},
        {"POP3Encryption", QString::number(d.POP3.Encryption)},
        {"POP3Username", d.POP3.Username},
        {"POP3Password", d.POP3.Password},
        {"MailScopeStatusFilterEnabled", yes(d.MailScopeStatusFilterEnabled)},
        {"MailScopeStatusFilter", d.MailScopeStatusFilter},
        {"MailScopeRangeLimit", yes(d.MailScopeRangeLimit)},
        {"MailScopeRangeStart", d.MailScopeRangeStart},
        {"MailScopeRangeEnd", d.MailScopeRangeEnd},
        {"MailScopeRangeUnlimitedEnd", yes(d.MailScopeRangeUnlimitedEnd)},
        {"MailingScopeLimitMsgsPerSMTPConnection", yes(d.MailingScopeLimitMsgsPerSMTPConnection)},
        {"MailingScopeMsgsPerSMTPConnection", d.MailingScopeMsgsPerSMTPConnection},
        {"SupportUTF8", yes(d.SupportUTF8)},
        {"PauseBeforeNextConnectionEnabled", yes(d.PauseBeforeNextConnectionEnabled)},
        {"PauseBeforeNextConnectionDuration", d.PauseBeforeNextConnectionDuration},
        {"DateLastDelivered",
         d.DateLastDelivered ? QString::number(d.DateLastDelivered->TotalSeconds(), 'f', 2) : QStringLiteral("none")},
        {"RecipientList", listName(d, d.CurrentRecipientListID)},
        {"SenderList", listName(d, d.CurrentSenderListID)},
        {"MessageCodedHTML", d.MessageCodedHTML},
        {"MessagePlainText", d.MessagePlainText},
        {"Background", QString::number(d.MessageVisualHTMLBackgroundColor.rgb() & 0xFFFFFF, 16)},
        {"VisualText", d.MessageVisualHTML.text()},
    };
    // A misspelled name in a table row gives "<unknown setting>" rather than an empty string, so
    // it cannot match an expected "" by accident.
    return values.value(name, QStringLiteral("<unknown setting>"));
}

// Everything a document holds, one line per value, for whole comparisons.
QStringList describe(const MessageDocument &d)
{
    QStringList lines;
    // Every setting except VisualText, whose text already appears in the run lines below. A field
    // added to the model must be added here as well, or round-trip comparisons will not cover it.
    for (const char *name : {"IncludePlainText",
                             "IncludeStyledText",
                             "StyledModeVisual",
                             "RandomSender",
                             "Subject",
                             "Priority",
                             "MessageType",
                             "AttachmentMode",
                             "CC",
                             "BCC",
                             "ReturnPath",
                             "ReplyTo",
                             "ReturnReceipt",
                             "SMTPServer",
                             "SMTPPort",
                             "SMTPEncryption",
                             "SMTPUsername",
                             "SMTPPassword",
                             "POP3Server",
                             "POP3Port",
                             "POP3Encryption",
                             "POP3Username",
                             "POP3Password",
                             "MailScopeStatusFilterEnabled",
                             "MailScopeStatusFilter",
                             "MailScopeRangeLimit",
                             "MailScopeRangeStart",
                             "MailScopeRangeEnd",
                             "MailScopeRangeUnlimitedEnd",
                             "MailingScopeLimitMsgsPerSMTPConnection",
                             "MailingScopeMsgsPerSMTPConnection",
                             "SupportUTF8",
                             "PauseBeforeNextConnectionEnabled",
                             "PauseBeforeNextConnectionDuration",
                             "DateLastDelivered",
                             "RecipientList",
                             "SenderList",
                             "MessageCodedHTML",
                             "MessagePlainText",
                             "Background"})
        lines.append(QLatin1String(name) + QLatin1Char('=') + setting(d, QLatin1String(name)));
    for (const StyleRun &run : d.MessageVisualHTML.runs()) {
        // One line per run, as font|size|colour|flags|text. Flags are the letters b, i and u
        // joined, and the colour is "#rrggbb". A plain black 12-point Arial "x" gives "run
        // Arial|12|#000000||x", the form the secondSave rows expect. A float size of 12.0 prints
        // as 12.
        lines.append(QStringLiteral("run %1|%2|%3|%4%5%6|%7")
                         .arg(run.Font)
                         .arg(run.Size)
                         .arg(run.TextColor.name())
                         .arg(run.Bold ? "b" : "")
                         .arg(run.Italic ? "i" : "")
                         .arg(run.Underline ? "u" : "")
                         .arg(run.Text));
    }
    for (const qint32 alignment : d.MessageVisualHTML.alignments())
        lines.append(QStringLiteral("alignment %1").arg(alignment));
    for (const SmartFolderItemRef &attachment : d.Attachments)
        lines.append(QStringLiteral("attachment ") + attachment->GetFile().path());
    for (const auto &[key, value] : d.AdditionalHeaders)
        lines.append(QStringLiteral("header ") + key + QLatin1Char('|') + value);
    // UniqueID is left out on purpose. Ids are renumbered on read, and the chosen lists are
    // already compared by name through RecipientList and SenderList. Records show first name,
    // address and status, and extra field names are joined with commas.
    for (const QMAddressListRef &list : d.AddressLists) {
        lines.append(QStringLiteral("list ") + list->Name + QLatin1Char('|') + list->ExtraFieldNames.join(u','));
        for (const QMContactEntryRef &record : list->Records)
            lines.append(
                QStringLiteral("  record %1|%2|%3").arg(record->FirstName, record->EMailAddress, record->Status));
    }
    for (const QMVariableListRef &list : d.VariableLists) {
        lines.append(QStringLiteral("variables ") + list->Name);
        for (const QMVariableRef &value : list->Records)
            lines.append(QStringLiteral("  value ") + value->Value);
    }
    return lines;
}

MessageDocument fullDocument(const QString &attachment)
{
    // Sets every field away from its default, so a field the writer or reader skips shows up as a
    // difference in describe(). The attachment path must name a file that still exists when the
    // document is reopened; otherwise open drops it.
    MessageDocument d;
    d.IncludePlainText = false;
    d.StyledModeVisual = false;
    d.RandomSender = true;
    // Holds placeholder syntax, XML specials (&, <, >), a percent sign, a non-ASCII letter and a
    // character outside the BMP. Together these exercise escaping and URL encoding.
    d.Subject = QStringLiteral("Offer for (~ Recipient->FirstName ~) & Zoë <100%> 😀");
    d.Priority = QStringLiteral("2");
    d.MessageType = QStringLiteral("special-delivery");
    d.AttachmentMode = 2;
    d.CC = QStringLiteral("Ann <ann@example.org>");
    d.BCC = QStringLiteral("bcc@example.org");
    d.ReturnPath = QStringLiteral("bounce@example.org");
    d.ReplyTo = QStringLiteral("\"Sales, North\" <sales@example.org>");
    d.ReturnReceipt = QStringLiteral("receipt@example.org");
    d.MessageCodedHTML = QStringLiteral("<html><body>Hi (~ Recipient->FirstName ~)</body></html>");
    // Mixed CRLF and LF, a tab and trailing spaces, all of which must come back byte for byte.
    d.MessagePlainText = QStringLiteral("Line 1\r\nLine 2\n\ttabbed  ");
    // Stored as the decimal of 0x123456: 18×65536 + 52×256 + 86 = 1193046, the value the "colour"
    // row expects.
    d.MessageVisualHTMLBackgroundColor = QColor(0x12, 0x34, 0x56);
    d.MessageVisualHTML.append(QStringLiteral("Hello "), makeStyle(QStringLiteral("Helvetica"), 12));
    // This run ends in "\n", so the body has two paragraphs. The two setAlignment calls below give
    // each of them its own alignment.
    d.MessageVisualHTML.append(QStringLiteral("bold\n"),
                               makeStyle(QStringLiteral("Times New Roman"), 18, Qt::red, true));
    d.MessageVisualHTML.append(QStringLiteral("Ünïcode 😀 {\\}"),
                               makeStyle(QStringLiteral("Zapf Dingbats"), 9, QColor(1, 2, 3), false, true, true));
    d.MessageVisualHTML.setAlignment(0, StyledBody::AlignCenter);
    d.MessageVisualHTML.setAlignment(1, StyledBody::AlignRight);
    d.Attachments = {SmartFolderItemTVX::Create(FolderItem(attachment))};
    // The empty value checks that a header with nothing after its key is still written and read
    // back as a header.
    d.AdditionalHeaders = {{QStringLiteral("X-Campaign"), QStringLiteral("Spring: 50% off")},
                           {QStringLiteral("X-Empty"), QString()}};
    // Aggregate order is server, port (kept as text), encryption code, username, password, as
    // setting() reads them.
    d.SMTP = {QStringLiteral("smtp.example.com"), QStringLiteral("587"), 3, QStringLiteral("sam"),
              QStringLiteral("pä ss;word")};
    d.POP3 = {QStringLiteral("pop.example.com"), QStringLiteral("995"), 0, QStringLiteral("pat"),
              QStringLiteral("another secret")};
    d.MailScopeStatusFilterEnabled = true;
    d.MailScopeStatusFilter = QStringLiteral("Connection Error");
    d.MailScopeRangeLimit = true;
    d.MailScopeRangeStart = QStringLiteral("5");
    d.MailScopeRangeEnd = QStringLiteral("9");
    d.MailScopeRangeUnlimitedEnd = false;
    d.MailingScopeLimitMsgsPerSMTPConnection = true;
    d.MailingScopeMsgsPerSMTPConnection = QStringLiteral("10");
    d.SupportUTF8 = true;
    d.PauseBeforeNextConnectionEnabled = true;
    d.PauseBeforeNextConnectionDuration = QStringLiteral("90");
    d.DateLastDelivered = FWDate::fromTotalSeconds(3786912000.0);

    // The second address holds a semicolon, which the URL encoding must carry through. Statuses
    // are given for the two records in order.
    QMAddressListRef customers = makeAddressList(
        QStringLiteral("Customers"), {QStringLiteral("a@example.org"), QStringLiteral("b@example.org;c@example.org")},
        {QStringLiteral("Sent"), QStringLiteral("Bounced")});
    customers->ExtraFieldNames = {QStringLiteral("Town")};
    customers->UniqueID = 7;
    QMAddressListRef senders = makeAddressList(QStringLiteral("Senders"), {QStringLiteral("sam@example.com")});
    senders->UniqueID = 3;
    // Senders come first, so on storage the sender list (id 3) is place 1 and the recipient list
    // (id 7) is place 2. These are the numbers the "list by its place" rows check.
    d.AddressLists = {senders, customers};
    d.CurrentRecipientListID = 7;
    d.CurrentSenderListID = 3;
    auto variables = std::make_shared<QMVariableList>();
    variables->Name = QStringLiteral("Greetings");
    for (const QString &value : {QStringLiteral("Hello"), QStringLiteral("Grüß Gott")}) {
        auto variable = std::make_shared<QMVariable>();
        variable->Value = value;
        variables->Records.append(variable);
    }
    d.VariableLists = {variables};
    return d;
}

} // namespace

// Runs the codec tests. All files live in one temporary folder that QTemporaryDir deletes, with
// its contents, when the test object is destroyed.
class TestDocumentCodec : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Joins a file name onto the temporary folder. Tests that create files in it use this, so the
    // files are removed with the folder.
    QString path(const QString &name) const { return m_folder.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // The cipher key of the stored passwords is a registered preference.
        CorePreferences::Load();
        QVERIFY(m_folder.isValid());
        // fullDocument() attaches this file. It must exist before any test saves and reopens that
        // document, or the attachment would be counted as broken.
        QVERIFY(writeFile(path("offer.pdf"), "%PDF-1.4 fake"));
    }

    void everyElementIsWrittenInOrder()
    {
        // Writes the full document and checks the child order at every level. childNames lists
        // element names in document order. A reader that depends on position would break if the
        // writer changed this order. Duplicates such as the two Header and two List entries show
        // one element per header and per list.
        const QByteArray xml = xmlOf(fullDocument(path("offer.pdf")));
        QCOMPARE(childNames(xml, {}), QStringList({"Configuration", "MessageContents", "MessageAttachments",
                                                   "AdditionalHeaders", "AddressLists", "VariableLists"}));
        QCOMPARE(childNames(xml, {"Configuration"}), kConfigurationOrder);
        QCOMPARE(childNames(xml, {"MessageContents"}),
                 QStringList({"MessageCodedHTML", "MessagePlainText", "MessageVisualHTMLBackgroundColor",
                              "MessageVisualHTML", "RTFData", "MessageVisualHTMLParagraphs"}));
        QCOMPARE(
            childNames(xml, {"MessageContents", "MessageVisualHTML", "style_run"}),
            QStringList({"Bold", "Font", "Italic", "Size", "Text", "TextColor", "Underline", "StartPos", "Length"}));
        QCOMPARE(childNames(xml, {"MessageContents", "MessageVisualHTMLParagraphs", "paragraph_data"}),
                 QStringList({"StartPos", "EndPos", "Length", "Alignment"}));
        QCOMPARE(childNames(xml, {"MessageAttachments"}), QStringList({"smart_data"}));
        QCOMPARE(childNames(xml, {"AdditionalHeaders"}), QStringList({"Header", "Header"}));
        QCOMPARE(childNames(xml, {"AdditionalHeaders", "Header"}), QStringList({"Key", "Value"}));
        QCOMPARE(childNames(xml, {"AddressLists"}), QStringList({"List", "List"}));
        QCOMPARE(childNames(xml, {"VariableLists"}), QStringList({"List"}));
    }

    void valuesAreStoredInTheirForms_data()
    {
        QTest::addColumn<QStringList>("element");
        QTest::addColumn<QString>("text");
        auto row = [](const char *name, const QStringList &element, const QString &text) {
            QTest::newRow(name) << element << text;
        };
        // Booleans are stored with a capital first letter, unlike the lower case that yes() gives.
        row("boolean", {"Configuration", "RandomSender"}, "True");
        row("boolean false", {"Configuration", "IncludePlainText"}, "False");
        // StyledModeVisual false is stored as 1. The oddStoredValues rows show 0 reading back as
        // visual.
        row("coded mode", {"Configuration", "StyledMode"}, "1");
        // Free text is percent-encoded with %20 for a space. Quotes, commas, angle brackets and @
        // are encoded too.
        row("free text URL-encoded", {"Configuration", "ReplyTo"},
            "%22Sales%2C%20North%22%20%3Csales%40example.org%3E");
        row("port as typed", {"Configuration", "SMTPPort"}, "587");
        row("encryption code", {"Configuration", "POP3Encryption"}, "0");
        // A whole number of seconds is stored with no fraction.
        row("date in seconds", {"Configuration", "DateLastDelivered"}, "3786912000");
        // List choices are stored as the 1-based place of the list in AddressLists, not as its
        // UniqueID. The customers list (id 7) is second, so it is stored as 2.
        row("recipient list by its place", {"Configuration", "CurrentRecipientListID"}, "2");
        row("sender list by its place", {"Configuration", "CurrentSenderListID"}, "1");
        row("colour", {"MessageContents", "MessageVisualHTMLBackgroundColor"}, "1193046");
        // stored() follows the first Header, which is X-Campaign. Its colon, percent sign and
        // spaces are all encoded.
        row("header value", {"AdditionalHeaders", "Header", "Value"}, "Spring%3A%2050%25%20off");
        // Neither password has a plain element; only the enciphered forms are written.
        row("no plain password", {"Configuration", "SMTPPassword"}, "<absent>");
        row("no plain POP3 password", {"Configuration", "POP3Password"}, "<absent>");
    }

    void valuesAreStoredInTheirForms()
    {
        QFETCH(QStringList, element);
        QFETCH(QString, text);
        // Each row writes the full document again and reads one element from it.
        QCOMPARE(stored(xmlOf(fullDocument(path("offer.pdf"))), element), text);
    }

    void documentComesBackThroughAFile()
    {
        const MessageDocument original = fullDocument(path("offer.pdf"));
        FolderItem file(path("round trip.qmmsg"));
        // Save and open go through a real file here, unlike the in-memory helpers used elsewhere.
        QVERIFY(MessageDocumentCodec::save(original, file).ok());
        const MessageDocumentCodec::Opened opened = MessageDocumentCodec::open(file);
        QVERIFY(opened.fromFile);
        // Zero because the attachment file still exists.
        QCOMPARE(opened.brokenAttachments, 0);
        // describe() leaves out UniqueID, so this comparison holds even though the ids change just
        // below.
        QCOMPARE(describe(opened.document), describe(original));
        // Lists are numbered in file order, whatever ids they had.
        QCOMPARE(opened.document.AddressLists.at(0)->UniqueID, 1);
        QCOMPARE(opened.document.AddressLists.at(1)->UniqueID, 2);
        QCOMPARE(opened.document.CurrentRecipientListID, 2);
        QCOMPARE(opened.document.CurrentSenderListID, 1);
    }

    // A document whose styled body comes from its RTF alone is settled by
    // its first save: a second save of what that one wrote is the same
    // file, and the visual body reads as the rows give it.
    void secondSaveWritesTheSameFile_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("runs");
        QTest::newRow("lone surrogate in the text")
            << "lone-surrogate.qmmsg" << QStringList{"run |12|#000000||a\ufffdb"};
        QTest::newRow("NUL at the end of a font name")
            << "font-name-nul.qmmsg" << QStringList{"run Arial|12|#000000||x"};
        // 12.5 points opens as the 13 the runs keep, one run with the 13 after it.
        QTest::newRow("half-point size")
            << "half-point-size.qmmsg" << QStringList{"run Arial|13|#000000||ab\nc"};
    }

    void secondSaveWritesTheSameFile()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, runs);
        const MessageDocument opened =
            MessageDocumentCodec::open(FolderItem(QStringLiteral(QM_TEST_DATA_DIR "/qmmsg/") + fixture))
                .document;
        FolderItem first(path("first " + fixture));
        FolderItem second(path("second " + fixture));
        QVERIFY(MessageDocumentCodec::save(opened, first).ok());
        // The second save starts from what the first save wrote, read back. Byte-equal files show
        // that one read and write of the first output changes nothing.
        QVERIFY(MessageDocumentCodec::save(MessageDocumentCodec::open(first).document, second).ok());
        QCOMPARE(readFile(second.path()), readFile(first.path()));
        // The runs are checked on the document opened from the fixture, not on the reopened copy.
        // filter() keeps every describe line that contains "run ".
        QCOMPARE(describe(opened).filter(QStringLiteral("run ")), runs);
    }

    void missingAndEmptyElementsReadAsDefaults_data()
    {
        QTest::addColumn<QByteArray>("configuration");
        // The plain password names are not in kConfigurationOrder, which holds the enciphered
        // names, so they are added here. That way both the old and the new password elements are
        // present and empty.
        QByteArray empty("<SMTPPassword/><POP3Password/>");
        for (const QString &name : kConfigurationOrder)
            empty += '<' + name.toUtf8() + "></" + name.toUtf8() + '>';
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("present and empty") << empty;
    }

    void missingAndEmptyElementsReadAsDefaults()
    {
        QFETCH(QByteArray, configuration);
        const MessageDocument d = readConfiguration(configuration);
        // A subset of settings with their expected defaults. Ports default to 25 and 110,
        // encryption to -1 (none), the background to white, and both list choices to None.
        const QList<std::pair<QString, QString>> defaults{{"IncludePlainText", "true"},
                                                          {"IncludeStyledText", "true"},
                                                          {"StyledModeVisual", "true"},
                                                          {"RandomSender", "false"},
                                                          {"Subject", ""},
                                                          {"Priority", ""},
                                                          {"MessageType", ""},
                                                          {"AttachmentMode", "0"},
                                                          {"SMTPServer", ""},
                                                          {"SMTPPort", "25"},
                                                          {"SMTPEncryption", "-1"},
                                                          {"SMTPPassword", ""},
                                                          {"POP3Port", "110"},
                                                          {"POP3Encryption", "-1"},
                                                          {"POP3Password", ""},
                                                          {"MailScopeStatusFilterEnabled", "false"},
                                                          {"MailScopeRangeLimit", "false"},
                                                          {"MailScopeRangeStart", "25"},
                                                          {"MailScopeRangeEnd", "1000"},
                                                          {"MailScopeRangeUnlimitedEnd", "true"},
                                                          {"MailingScopeLimitMsgsPerSMTPConnection", "false"},
                                                          {"MailingScopeMsgsPerSMTPConnection", "25"},
                                                          {"SupportUTF8", "false"},
                                                          {"PauseBeforeNextConnectionEnabled", "false"},
                                                          {"PauseBeforeNextConnectionDuration", "60"},
                                                          {"DateLastDelivered", "none"},
                                                          {"RecipientList", "None"},
                                                          {"SenderList", "None"},
                                                          {"Background", "ffffff"},
                                                          {"VisualText", ""}};
        // Reports the first setting that differs, together with the value it read, instead of a
        // bare mismatch.
        for (const auto &[name, value] : defaults) {
            if (setting(d, name) != value)
                QFAIL(qPrintable(name + QStringLiteral(" reads as \"") + setting(d, name) + QStringLiteral("\"")));
        }
        // A document that is read is not new: no lists, no template.
        QVERIFY(d.AddressLists.isEmpty());
        QVERIFY(d.VariableLists.isEmpty());
        QVERIFY(d.MessageCodedHTML.isEmpty());
    }

    void oddStoredValues_data()
    {
        QTest::addColumn<QByteArray>("configuration");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *name, const QByteArray &xml, const QString &setting, const QString &expected) {
            QTest::newRow(name) << xml << setting << expected;
        };
        // Ports are read as numbers and written back as digits, so leading zeros go.
        row("port with leading zeros", "<SMTPPort>0025</SMTPPort>", "SMTPPort", "25");
        // Text that is not a number reads as port 0.
        row("port that is no number", "<SMTPPort>abc</SMTPPort>", "SMTPPort", "0");
        // Port text is not URL-decoded before parsing, so "%31%31" is not a number and reads as 0.
        row("port read without decoding", "<POP3Port>%31%31</POP3Port>", "POP3Port", "0");
        row("range start", "<MailScopeRangeStart>007</MailScopeRangeStart>", "MailScopeRangeStart", "7");
        // 0 reads as visual and 7 as coded, matching the 1 the writer stores for coded.
        row("styled mode 7 is coded", "<StyledMode>7</StyledMode>", "StyledModeVisual", "false");
        row("styled mode 0 is visual", "<StyledMode>0</StyledMode>", "StyledModeVisual", "true");
        // Mode 5 reads as 0, while 2 is kept.
        row("attachment mode 5", "<AttachmentMode>5</AttachmentMode>", "AttachmentMode", "0");
        row("attachment mode 2", "<AttachmentMode>2</AttachmentMode>", "AttachmentMode", "2");
        // Priority 3 reads as empty, the form the model gives normal priority. Other values are
        // read as numbers, so "01" becomes "1".
        row("priority 3 is normal", "<Priority>3</Priority>", "Priority", "");
        row("priority 5", "<Priority>5</Priority>", "Priority", "5");
        row("priority as a number", "<Priority>01</Priority>", "Priority", "1");
        // Known message types are lower-cased; an unknown one reads as empty.
        row("unknown type is normal", "<MessageType>newsletter</MessageType>", "MessageType", "");
        row("type in capitals", "<MessageType>BULK</MessageType>", "MessageType", "bulk");
        // Code 9 reads as -1 (none), while 3 is kept.
        row("encryption 9 is none", "<SMTPEncryption>9</SMTPEncryption>", "SMTPEncryption", "-1");
        row("encryption 3", "<SMTPEncryption>3</SMTPEncryption>", "SMTPEncryption", "3");
        // "no" reads as false, and the number 2 as true.
        row("boolean no", "<IncludePlainText>no</IncludePlainText>", "IncludePlainText", "false");
        row("boolean number", "<RandomSender>2</RandomSender>", "RandomSender", "true");
        // Plain password elements from older files are still read and URL-decoded, so %C3%A9
        // becomes é.
        row("old plain password", "<SMTPPassword>old%20s%C3%A9cret</SMTPPassword>", "SMTPPassword", "old sécret");
        row("old plain POP3 password", "<POP3Password>pw</POP3Password>", "POP3Password", "pw");
        // Places start at 1, so 0 names no list.
        row("recipient list 0", "<CurrentRecipientListID>0</CurrentRecipientListID>", "RecipientList", "None");
        // A fraction in the stored seconds is kept; setting() shows it with two decimals.
        row("date with a fraction", "<DateLastDelivered>3786912000.25</DateLastDelivered>", "DateLastDelivered",
            "3786912000.25");
    }

    void oddStoredValues()
    {
        QFETCH(QByteArray, configuration);
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        // Qualified with :: because the QFETCH variable named setting hides the helper function.
        QCOMPARE(::setting(readConfiguration(configuration), setting), expected);
    }

    void passwordsAreStoredEnciphered()
    {
        MessageDocument d;
        d.SMTP.Password = QStringLiteral("pä ss;word");
        const QByteArray xml = xmlOf(d);
        // Qualified because the local variable named stored hides the helper.
        const QString stored = ::stored(xml, {"Configuration", "SMTPPasswordEnciphered"});
        // The stored text is URL-decoded and then deciphered with the key from the preferences
        // loaded in initTestCase. Deciphering must give back the password exactly.
        QCOMPARE(CorePreferences::CPData_Decrypt(StringCoding::DecodingFromURL(stored.toUtf8())), d.SMTP.Password);
        // Neither the URL-encoded nor the raw tail of the password may appear anywhere in the
        // file.
        QVERIFY(!xml.contains("ss%3Bword"));
        QVERIFY(!xml.contains("ss;word"));
        // The enciphered password wins over a plain one of an older save.
        const MessageDocument both = readConfiguration("<SMTPPassword>old</SMTPPassword><SMTPPasswordEnciphered>" +
                                                       stored.toUtf8() + "</SMTPPasswordEnciphered>");
        QCOMPARE(both.SMTP.Password, d.SMTP.Password);
    }

    // A password is only obscured in the file, so a new file that holds
    // one is its owner's alone; a file that is replaced keeps its mode.
    void aDocumentWithAPasswordIsCreatedPrivate_data()
    {
        QTest::addColumn<QString>("smtpPassword");
        QTest::addColumn<QString>("pop3Password");
        QTest::addColumn<int>("existingMode"); // -1: a new file
        QTest::addColumn<int>("mode");         // -1: as any new file
        QTest::newRow("new, SMTP password") << "secret" << "" << -1 << 0600;
        QTest::newRow("new, POP3 password") << "" << "secret" << -1 << 0600;
        QTest::newRow("new, no password") << "" << "" << -1 << -1;
        QTest::newRow("replaced 0644, password") << "secret" << "secret" << 0644 << 0644;
        QTest::newRow("replaced 0600, no password") << "" << "" << 0600 << 0600;
    }

    void aDocumentWithAPasswordIsCreatedPrivate()
    {
        QFETCH(QString, smtpPassword);
        QFETCH(QString, pop3Password);
        QFETCH(int, existingMode);
        QFETCH(int, mode);
        // A umask of 022 makes an ordinary new file 0644, so the -1 rows have a known expected
        // mode. It is restored straight after the save, before any QVERIFY can return early.
        const mode_t umask = ::umask(022);
        // The data tag in the name gives each row its own file.
        const QString name = path(QStringLiteral("mode %1.qmmsg").arg(QTest::currentDataTag()));
        if (existingMode >= 0) {
            QVERIFY(writeFile(name, "<old/>"));
            // Replacement rows start from a file that already exists with a known mode.
            QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode_t(existingMode)), 0);
        }
        MessageDocument d;
        d.SMTP.Password = smtpPassword;
        d.POP3.Password = pop3Password;
        FolderItem file(name);
        const bool saved = MessageDocumentCodec::save(d, file).ok();
        ::umask(umask);
        QVERIFY(saved);
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &info), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits. A replaced file keeps its old mode even when a password is added (0644
        // stays 0644), and 0600 stays 0600 without one.
        QCOMPARE(info.st_mode & 07777, mode_t(mode >= 0 ? mode : 0644));
    }

    void listsAreStoredByTheirPlace()
    {
        MessageDocument d;
        // Ids deliberately unlike the places: C has id 5 at place 1, A has id 9 at place 2, B has
        // id 2 at place 3.
        for (const auto &[name, id] : {std::pair{"C", 5}, std::pair{"A", 9}, std::pair{"B", 2}}) {
            QMAddressListRef list = makeAddressList(QString::fromLatin1(name), {});
            list->UniqueID = id;
            d.AddressLists.append(list);
        }
        d.CurrentRecipientListID = 2; // B
        d.CurrentSenderListID = 42;   // no such list
        const QByteArray xml = xmlOf(d);
        // Id 2 is B, the third list, so 3 is stored. Id 42 has no list and is stored as -1.
        QCOMPARE(stored(xml, {"Configuration", "CurrentRecipientListID"}), QStringLiteral("3"));
        QCOMPARE(stored(xml, {"Configuration", "CurrentSenderListID"}), QStringLiteral("-1"));
        const MessageDocument read = readXml(xml);
        QCOMPARE(read.AddressLists.size(), 3);
        QCOMPARE(read.AddressLists.at(0)->Name, QStringLiteral("C"));
        QCOMPARE(read.AddressLists.at(2)->Name, QStringLiteral("B"));
        // On read the lists are renumbered 1, 2, 3 in file order, so B gets id 3 and the recipient
        // id follows it.
        QCOMPARE(read.CurrentRecipientListID, 3);
        QCOMPARE(read.CurrentSenderListID, -1);

        // A number beyond the lists names none.
        QByteArray beyond = xml;
        // The "<" after the number makes the match cover the whole element text. Place 4 is beyond
        // the three lists and reads as -1.
        beyond.replace("<CurrentRecipientListID>3<", "<CurrentRecipientListID>4<");
        QCOMPARE(readXml(beyond).CurrentRecipientListID, -1);
    }

    void optionalElementsAreLeftOut()
    {
        MessageDocument d;
        // -1 leaves AttachmentMode out of the file.
        d.AttachmentMode = -1;
        QVERIFY(writeFile(path("gone.txt"), "x"));
        d.Attachments = {SmartFolderItemTVX::Create(FolderItem(path("gone.txt")))};
        // The file is removed after the attachment item is made, so the writer finds it gone. With
        // no usable attachment left, the whole MessageAttachments element is left out.
        QVERIFY(QFile::remove(path("gone.txt")));
        const QByteArray xml = xmlOf(d);
        const QStringList configuration = childNames(xml, {"Configuration"});
        QVERIFY(!configuration.contains("AttachmentMode"));
        // An unset date is not written.
        QVERIFY(!configuration.contains("DateLastDelivered"));
        QVERIFY(!childNames(xml, {}).contains("MessageAttachments"));
        // The containers are always there, empty or not.
        QVERIFY(childNames(xml, {}).contains("AdditionalHeaders"));
        QVERIFY(childNames(xml, {}).contains("AddressLists"));
        QVERIFY(childNames(xml, {}).contains("VariableLists"));
        // A missing AttachmentMode reads as 0, not as the -1 that was in memory.
        QCOMPARE(readXml(xml).AttachmentMode, 0);
    }

    void attachmentsThatCannotBeUsedAreDropped()
    {
        QVERIFY(writeFile(path("kept.txt"), "kept"));
        QVERIFY(writeFile(path("moved.txt"), "moved"));
        QVERIFY(QDir(m_folder.path()).mkpath("a folder"));
        MessageDocument d;
        d.Attachments = {SmartFolderItemTVX::Create(FolderItem(path("kept.txt"))),
                         SmartFolderItemTVX::Create(FolderItem(path("moved.txt"))),
                         SmartFolderItemTVX::Create(FolderItem(path("a folder")))};
        FolderItem file(path("attachments.qmmsg"));
        QVERIFY(MessageDocumentCodec::save(d, file).ok());
        QCOMPARE(childNames(readFile(file.path()), {"MessageAttachments"}).size(), 3);
        // Removed after saving, so the stored entry now points at nothing.
        QVERIFY(QFile::remove(path("moved.txt")));

        const MessageDocumentCodec::Opened opened = MessageDocumentCodec::open(file);
        QCOMPARE(opened.document.Attachments.size(), 1);
        QCOMPARE(opened.document.Attachments.at(0)->GetFile().path(), path("kept.txt"));
        // Both the missing file and the folder are dropped on open, and each is counted.
        QCOMPARE(opened.brokenAttachments, 2);
    }

    void styleRunsFromTheEditor()
    {
        QTextDocument editor;
        QTextCursor cursor(&editor);
        // Builds a character format with only family, point size and weight set. The other style
        // fields keep their defaults, so runs differ only in size and boldness.
        auto format = [](double size, bool bold) {
            QTextCharFormat f;
            f.setFontFamilies({QStringLiteral("Helvetica")});
            f.setFontPointSize(size);
            f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
            return f;
        };
        // 11.6 and 12.4 both store as 12, so they make one run.
        cursor.insertText(QStringLiteral("ab"), format(11.6, false));
        cursor.insertText(QStringLiteral("cd"), format(12.4, false));
        cursor.insertText(QStringLiteral("E"), format(12.5, true));
        // The text gives four blocks: "abcdE", "x😀", an empty one, and "last".
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("x😀"), format(12, false));
        cursor.insertBlock();
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("last"), format(12, false));
        // One alignment per block created above, applied by block index: centre, justify, right,
        // left.
        const Qt::Alignment alignments[] = {Qt::AlignHCenter, Qt::AlignJustify, Qt::AlignRight, Qt::AlignLeft};
        int block = 0;
        for (QTextBlock b = editor.begin(); b.isValid(); b = b.next(), ++block) {
            QTextBlockFormat f = b.blockFormat();
            f.setAlignment(alignments[block]);
            QTextCursor(b).setBlockFormat(f);
        }

        MessageDocument d;
        // Converts the editor document into the model's body, then writes it and reads it back, so
        // the runs checked below are the stored ones.
        d.MessageVisualHTML = StyledBody::fromTextDocument(editor);
        const QByteArray xml = xmlOf(d);
        const MessageDocument read = readXml(xml);
        QStringList runs;
        for (const StyleRun &run : read.MessageVisualHTML.runs())
            runs.append(QStringLiteral("%1@%2%3").arg(run.Text).arg(run.Size).arg(run.Bold ? "b" : ""));
        // A paragraph break belongs to the run before it.
        QCOMPARE(runs, QStringList({"abcd@12", "E\n@13b", "x😀\n\nlast@12"}));

        pugi::xml_document tree;
        QVERIFY(tree.load_buffer(xml.constData(), size_t(xml.size())));
        QStringList places;
        for (const pugi::xml_node run :
             tree.document_element().child("MessageContents").child("MessageVisualHTML").children())
            places.append(QStringLiteral("%1+%2").arg(run.child_value("StartPos"), run.child_value("Length")));
        // Lengths are UTF-16 units, with one unit per break. E plus its break is 2, and x(1) +
        // 😀(2) + two breaks + "last"(4) = 9, which starts at 6.
        QCOMPARE(places, QStringList({"0+4", "4+2", "6+9"}));
        QStringList paragraphs;
        for (const pugi::xml_node p :
             tree.document_element().child("MessageContents").child("MessageVisualHTMLParagraphs").children()) {
            paragraphs.append(QStringLiteral("%1-%2:%3/%4")
                                  .arg(p.child_value("StartPos"), p.child_value("EndPos"), p.child_value("Length"),
                                       p.child_value("Alignment")));
        }
        // Positions count UTF-16 units and one per break; justified text has
        // no code of its own.
        QCOMPARE(paragraphs, QStringList({"0-5:5/2", "6-9:3/0", "10-10:0/3", "11-15:4/1"}));

        QTextDocument reopened;
        read.MessageVisualHTML.toTextDocument(reopened);
        // The body is rebuilt in a fresh editor document from the read runs and alignments.
        QCOMPARE(reopened.toPlainText(), QStringLiteral("abcdE\nx😀\n\nlast"));
        QCOMPARE(reopened.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The stored 0 comes back as no alignment property at all, not as justify.
        QVERIFY(!reopened.begin().next().blockFormat().hasProperty(QTextFormat::BlockAlignment));
        QCOMPARE(reopened.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QTextCursor bold(&reopened);
        // charFormat() gives the format of the character before the cursor, so position 5 reads
        // the format of E at position 4.
        bold.setPosition(5);
        QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(bold.charFormat().fontPointSize(), 13.0);
        // Converting the rebuilt editor document again gives the same body, so conversion in both
        // directions is stable.
        QCOMPARE(StyledBody::fromTextDocument(reopened), read.MessageVisualHTML);
    }

    void visualBodySources_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("alignments");
        // RTF data is stored URL-encoded. This body has two paragraphs, the second one centred.
        const QByteArray rtf = StringCoding::EncodingToURL(QByteArray("{\\rtf1 one\\par \\qc two}"));
        // A MessageVisualHTML element, even with no runs, takes precedence over RTF. The result is
        // an empty body with one paragraph at code 0.
        QTest::newRow("runs without any run win over RTF") << "<MessageVisualHTML/><RTFData>" + rtf + "</RTFData>"
                                                           << ""
                                                           << "0";
        // With no runs element the body comes from the RTF: centred "two" gives 2, and "one" gets
        // 0.
        QTest::newRow("RTF without runs") << "<RTFData>" + rtf + "</RTFData>"
                                          << "one\ntwo"
                                          << "0,2";
        // Stored paragraph alignments override the RTF ones by position. The first paragraph
        // becomes 3, and the second keeps the RTF's 2.
        QTest::newRow("alignments then apply to the RTF body")
            << "<RTFData>" + rtf +
                   "</RTFData><MessageVisualHTMLParagraphs><paragraph_data><Alignment>3</Alignment>"
                   "</paragraph_data></MessageVisualHTMLParagraphs>"
            << "one\ntwo"
            << "3,2";
        QTest::newRow("empty RTF") << QByteArray("<RTFData></RTFData>") << ""
                                   << "0";
        // CR, CRLF and U+2029 each end a paragraph. A CR at the end of one run followed by an LF
        // at the start of the next counts as a single break, giving five paragraphs.
        QTest::newRow("breaks of every kind")
            << QByteArray("<MessageVisualHTML><style_run><Text>a%0Db%0D%0Ac%E2%80%A9d%0D</Text></style_run>"
                          "<style_run><Bold>True</Bold><Text>%0Ae</Text></style_run></MessageVisualHTML>")
            << "a\nb\nc\nd\ne"
            << "0,0,0,0,0";
        // Alignments are taken by the position of each child, counting every child. The <Other/>
        // element takes place 0, so paragraph 0 keeps 0, paragraph 1 gets 2, and the extra entries
        // are ignored.
        QTest::newRow("alignments by position, more than paragraphs")
            << QByteArray("<MessageVisualHTML><style_run><Text>one%0Atwo</Text></style_run></MessageVisualHTML>"
                          "<MessageVisualHTMLParagraphs><Other/><paragraph_data><Alignment>2</Alignment>"
                          "</paragraph_data><paragraph_data><Alignment>3</Alignment></paragraph_data>"
                          "<paragraph_data><Alignment>3</Alignment></paragraph_data></MessageVisualHTMLParagraphs>")
            << "one\ntwo"
            << "0,2";
        // A text node also takes a place, with the same result as the <Other/> element above.
        QTest::newRow("text before the paragraphs counts as one")
            << QByteArray("<MessageVisualHTML><style_run><Text>one%0Atwo</Text></style_run></MessageVisualHTML>"
                          "<MessageVisualHTMLParagraphs>x<paragraph_data><Alignment>2</Alignment>"
                          "</paragraph_data><paragraph_data><Alignment>3</Alignment></paragraph_data>"
                          "</MessageVisualHTMLParagraphs>")
            << "one\ntwo"
            << "0,2";
        // A paragraph_data with no Alignment reads as 1 (left), and the unknown code 9 reads as 0.
        QTest::newRow("alignment missing reads as left, unknown as default")
            << QByteArray("<MessageVisualHTML><style_run><Text>one%0Atwo</Text></style_run></MessageVisualHTML>"
                          "<MessageVisualHTMLParagraphs><paragraph_data/><paragraph_data><Alignment>9</Alignment>"
                          "</paragraph_data></MessageVisualHTMLParagraphs>")
            << "one\ntwo"
            << "1,0";
        // Runs, unlike paragraphs, are read only from style_run elements; the note element adds
        // nothing.
        QTest::newRow("other children of the runs are skipped")
            << QByteArray("<MessageVisualHTML><style_run><Text>a</Text></style_run><note><Text>b</Text></note>"
                          "<style_run><Text>c</Text></style_run></MessageVisualHTML>")
            << "ac"
            << "0";
    }

    void visualBodySources()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, text);
        QFETCH(QString, alignments);
        // The root name is "Doc" and there is no Configuration, so only the contents are read.
        const MessageDocument d = readXml("<Doc><MessageContents>" + contents + "</MessageContents></Doc>");
        QCOMPARE(d.MessageVisualHTML.text(), text);
        QStringList codes;
        for (const qint32 code : d.MessageVisualHTML.alignments())
            codes.append(QString::number(code));
        QCOMPARE(codes.join(u','), alignments);
    }

    void runDefaults()
    {
        // A run with only Text checks the defaults for every other style field: size 14, no font,
        // black, and no bold, italic or underline.
        const MessageDocument d = readXml("<Doc><MessageContents><MessageVisualHTML><style_run><Text>x</Text>"
                                          "</style_run></MessageVisualHTML></MessageContents></Doc>");
        QCOMPARE(d.MessageVisualHTML.runs().size(), 1);
        const StyleRun run = d.MessageVisualHTML.runs().first();
        QCOMPARE(run.Size, 14.0f);
        QCOMPARE(run.Font, QString());
        QCOMPARE(run.TextColor, QColor(0, 0, 0));
        QVERIFY(!run.Bold && !run.Italic && !run.Underline);
    }

    void emptyVisualBodyIsStillWritten()
    {
        // A default document still writes an empty MessageVisualHTML, non-empty RTF data and one
        // paragraph entry, and it reads back as an empty body.
        const QByteArray xml = xmlOf(MessageDocument());
        QVERIFY(childNames(xml, {"MessageContents"}).contains("MessageVisualHTML"));
        QVERIFY(childNames(xml, {"MessageContents", "MessageVisualHTML"}).isEmpty());
        QVERIFY(!stored(xml, {"MessageContents", "RTFData"}).isEmpty());
        QCOMPARE(childNames(xml, {"MessageContents", "MessageVisualHTMLParagraphs"}).size(), 1);
        QVERIFY(readXml(xml).MessageVisualHTML.isEmpty());
    }

    void anyRootNameOpens()
    {
        // The root's name is not checked, and the subject is URL-decoded.
        const MessageDocument d = readXml("<SomethingElse><Configuration><Subject>Hi%20there</Subject>"
                                          "</Configuration></SomethingElse>");
        QCOMPARE(d.Subject, QStringLiteral("Hi there"));
    }

    void unreadableFileOpensAsANewDocument()
    {
        // Configuration is never closed, so the file cannot be parsed.
        const QByteArray broken = "<QMMessageDocument><Configuration></QMMessageDocument>";
        QVERIFY(writeFile(path("broken.qmmsg"), broken));
        pugi::xml_document parser;
        // pugixml parses the same bytes here, giving the status code the message is expected to
        // end with.
        const int code = int(parser.load_buffer(broken.constData(), size_t(broken.size())).status);

        LogRecorder recorder;
        const MessageDocumentCodec::Opened opened = MessageDocumentCodec::open(FolderItem(path("broken.qmmsg")));
        // The failure is returned to the caller for the window to show, not logged.
        QVERIFY(recorder.alerts().isEmpty());
        QCOMPARE(told(opened.failure),
                 QStringList({QStringLiteral("The file \"broken.qmmsg\" could not be read.\n\nThe current user may "
                                             "not have permissions to read this file, or the XML syntax could be "
                                             "invalid. Defaults will be used if applicable.\n\nError Code:") +
                              QString::number(code)}));
        QVERIFY(!opened.fromFile);
        // An unreadable file gives the same content as a new document, lists and template
        // included.
        QCOMPARE(describe(opened.document), describe(MessageDocument::newDocument()));
    }

    // A document beyond what the editors can lay out is refused whole, with
    // the reason, rather than read: its body as a whole, or any one value.
    // The bound is lowered here to keep the files small.
    void oversizedDocumentsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("refused");
        // 1001 bytes, one over the bound. Two halves of 500 make exactly 1000.
        const QByteArray over(1001, 'a');
        const QByteArray half(500, 'a');
        const QByteArray run = "<style_run><Text>" + half + "</Text></style_run>";
        QTest::newRow("plain text body") << "<QMMessageDocument><MessageContents><MessagePlainText>" + over
                                                + "</MessagePlainText></MessageContents></QMMessageDocument>"
                                         << true;
        // Runs are summed: 500 + 500 + 1 = 1001 is refused although no single run is over.
        QTest::newRow("visual body of runs, together too large")
            << "<QMMessageDocument><MessageContents><MessageVisualHTML>" + run + run + "<style_run><Text>a</Text>"
                   "</style_run></MessageVisualHTML></MessageContents></QMMessageDocument>"
            << true;
        QTest::newRow("a header value") << "<QMMessageDocument><AdditionalHeaders><Header><Key>X</Key><Value>" + over
                                               + "</Value></Header></AdditionalHeaders></QMMessageDocument>"
                                        << true;
        // Attribute values count as parts too.
        QTest::newRow("an attribute") << "<QMMessageDocument><Configuration note=\"" + over
                                             + "\"/></QMMessageDocument>"
                                      << true;
        // 500 + 500 = 1000, equal to the bound, is still read, so the bound is inclusive.
        QTest::newRow("body right at the bound")
            << "<QMMessageDocument><MessageContents><MessageVisualHTML>" + run + run
                   + "</MessageVisualHTML></MessageContents></QMMessageDocument>"
            << false;
    }
    void oversizedDocumentsAreRefused()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, refused);
        // Lowers the size bound to 1000 bytes. The scope guard puts the old bound back even when a
        // check fails and the test returns early.
        const qint64 previous = MessageDocumentCodec::setLargestPart(1000);
        const auto restore = qScopeGuard([&] { MessageDocumentCodec::setLargestPart(previous); });
        QVERIFY(writeFile(path("large.qmmsg"), xml));
        LogRecorder recorder;
        const MessageDocumentCodec::Opened opened = MessageDocumentCodec::open(FolderItem(path("large.qmmsg")));
        QCOMPARE(opened.refused, refused);
        // A refused file is not read, so fromFile is false; a file that is read sets it.
        QCOMPARE(opened.fromFile, !refused);
        const QStringList refusal{QStringLiteral("The file \"large.qmmsg\" cannot be opened as its message body or "
                                                 "another part of it is larger than 1,000 bytes, more than this "
                                                 "program can show and edit.")};
        QCOMPARE(told(opened.failure), refused ? refusal : QStringList());
        QVERIFY(recorder.alerts().isEmpty());
    }

    // With a megabyte free, a 10 MB document is refused before it is read:
    // its zero bytes would otherwise be reported as bad XML.
    void documentsBeyondTheMemoryAreRefusedBeforeReading()
    {
        // A 10,000,000-byte file, as the document comment describes.
        QVERIFY(AvailableMemory::makeFile(path("huge.qmmsg"), 10000000));
        // Free memory is held at 1,000,000 bytes while this object exists.
        const AvailableMemory available(1000000);
        LogRecorder recorder;
        const MessageDocumentCodec::Opened opened = MessageDocumentCodec::open(FolderItem(path("huge.qmmsg")));
        QVERIFY(opened.refused);
        QVERIFY(!opened.fromFile);
        QVERIFY(recorder.alerts().isEmpty());
        // The message expects about four times the file size in memory, so 10 MB is reported as
        // about 40 MB, against the 1 MB free.
        QCOMPARE(told(opened.failure),
                 QStringList{QStringLiteral(
                     "The file \"huge.qmmsg\" is too large to be read with the memory this computer has "
                     "available.\n\nReading its 10 MB would take about 40 MB of memory, but only 1 MB is free. "
                     "Please split it into smaller files, or close other programs and try again.")});
    }

    void missingFileOpensAsANewDocumentSilently()
    {
        LogRecorder recorder;
        // An empty FolderItem and a path that was never saved both open as a new document with its
        // two default address lists. No failure is reported and nothing is logged.
        for (const FolderItem &file : {FolderItem(), FolderItem(path("never saved.qmmsg"))}) {
            const MessageDocumentCodec::Opened opened = MessageDocumentCodec::open(file);
            QVERIFY(!opened.fromFile);
            QVERIFY(opened.failure.ok());
            QCOMPARE(opened.document.AddressLists.size(), 2);
        }
        QVERIFY(recorder.alerts().isEmpty());
    }

    void newDocument()
    {
        // A new document, unlike a read one, has named recipient and sender lists and one variable
        // list with id 1. It also has the coded HTML template, view mode 0, and an unset date
        // shown as "Never".
        const MessageDocument d = MessageDocument::newDocument();
        QCOMPARE(setting(d, "RecipientList"), QStringLiteral("My Recipients"));
        QCOMPARE(setting(d, "SenderList"), QStringLiteral("My Senders"));
        QCOMPARE(d.VariableLists.size(), 1);
        QCOMPARE(d.VariableLists.first()->Name, QStringLiteral("My Variable List"));
        QCOMPARE(d.VariableLists.first()->UniqueID, 1);
        QCOMPARE(d.MessageCodedHTML, QStringLiteral("<html>\n<head>\n<title>Quillmarsh Mailing</title>\n</head>\n\n"
                                                    "<body>\n</body>\n</html>"));
        QCOMPARE(d.initialViewMode(), 0);
        QCOMPARE(MessageDocumentTexts::lastDeliveryText(d.DateLastDelivered), QStringLiteral("Last Delivery: Never"));
    }

    void initialViewMode_data()
    {
        QTest::addColumn<bool>("includePlain");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("visual");
        QTest::addColumn<int>("mode");
        // Mode 2 when plain text is included and not empty. Otherwise the styled mode decides: 0
        // for visual, 1 for coded, as the rows show.
        QTest::newRow("plain text included and filled") << true << "text" << true << 2;
        QTest::newRow("plain text not included") << false << "text" << true << 0;
        QTest::newRow("plain text empty, coded") << true << "" << false << 1;
    }

    void initialViewMode()
    {
        QFETCH(bool, includePlain);
        QFETCH(QString, plain);
        QFETCH(bool, visual);
        QFETCH(int, mode);
        MessageDocument d;
        d.IncludePlainText = includePlain;
        d.MessagePlainText = plain;
        d.StyledModeVisual = visual;
        QCOMPARE(d.initialViewMode(), mode);
    }
};

// Runs the private slots in declaration order, with initTestCase first. The moc include at the end
// is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDocumentCodec)
#include "tst_documentcodec.moc"
