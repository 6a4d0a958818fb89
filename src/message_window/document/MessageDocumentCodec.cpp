// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/document/MessageDocumentCodec.h"

#include "core/CorePreferences.h"
#include "core/FrameworkText.h"
#include "core/XMLData.h"
#include "core/XMLExtension.h"
#include "core/XmlValueText.h"
#include "files/FileSizeLimits.h"
#include "message_window/document/AttachmentFiles.h"
#include "message_window/document/RTFData.h"
#include "platform/filesystem/FileErrors.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

namespace MessageDocumentCodec {

namespace {

using namespace XMLExtension;

// ---- writing

void setText(pugi::xml_node node, const char *name, const QString &text)
{
    // Every free text is written through this one call, so all of them are stored alike; text()
    // below reads them back the same way.
    SetString(node, QLatin1String(name), text, true);
}

// Null entries are dropped and the order is kept. Both listPosition and write go through this, so
// a position written for a current list matches the place that list takes in the file. For
// example, lists [A, null, B] are written as [A, B], and B is at position 2.
template<typename List> QList<std::shared_ptr<List>> writtenLists(const QList<std::shared_ptr<List>> &lists)
{
    QList<std::shared_ptr<List>> written;
    for (const std::shared_ptr<List> &list : lists) {
        if (list)
            written.append(list);
    }
    return written;
}

// The 1-based place of the list with the id among the lists as written, -1
// when no list has it.
qint32 listPosition(const QList<QMAddressListRef> &lists, qint32 uniqueId)
{
    // -1 stands for no current list, so it is answered at once without building the list copy.
    if (uniqueId == -1)
        return -1;
    const QList<QMAddressListRef> written = writtenLists(lists);
    // Positions count from 1 because readLists gives the lists it reads the UniqueIDs 1, 2, 3...
    // in file order. A stored position then reads back as the same list's id.
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written.at(i)->UniqueID == uniqueId)
            return qint32(i + 1);
    }
    return -1;
}

// Example: 10.5 gives floor(11.0) = 11, and 10.49 gives floor(10.99) = 10.
qint32 wholePoints(float size)
{
    // Half a point rounds up; sizes are small positive numbers.
    return FWText::ToInt32(std::floor(double(size) + 0.5));
}

// Each setting becomes an element named prefix + field, such as "SMTPPort" or "POP3Username". The
// password is only ever written enciphered, under PasswordEnciphered.
void writeServer(pugi::xml_node configuration, const char *prefix, const MessageServerSettings &server)
{
    const QString p = QLatin1String(prefix);
    SetString(configuration, p + QLatin1String("Server"), server.Server, true);
    SetString(configuration, p + QLatin1String("Port"), server.Port, true);
    SetInteger(configuration, p + QLatin1String("Encryption"), server.Encryption);
    SetString(configuration, p + QLatin1String("Username"), server.Username, true);
    // readSecret undoes this with CPData_Decrypt. Both need the preference cipher to be ready.
    SetURLEncodedBytes(configuration, p + QLatin1String("PasswordEnciphered"),
                       CorePreferences::CPData_Encrypt(server.Password));
}

void writeConfiguration(pugi::xml_node configuration, const MessageDocument &document)
{
    SetBoolean(configuration, QStringLiteral("IncludePlainText"), document.IncludePlainText);
    SetBoolean(configuration, QStringLiteral("IncludeStyledText"), document.IncludeStyledText);
    // Visual mode is stored as 0 and any other mode as 1. readConfiguration treats every value but
    // 0 as not visual.
    SetInteger(configuration, QStringLiteral("StyledMode"), document.StyledModeVisual ? 0 : 1);
    SetBoolean(configuration, QStringLiteral("RandomSender"), document.RandomSender);
    setText(configuration, "Subject", document.Subject);
    setText(configuration, "Priority", document.Priority);
    setText(configuration, "MessageType", document.MessageType);
    // An out-of-range mode is left out of the file, so it reads back as the default 0.
    // readConfiguration also maps anything but 1 or 2 to 0.
    if (document.AttachmentMode >= 0 && document.AttachmentMode <= 2)
        SetInteger(configuration, QStringLiteral("AttachmentMode"), document.AttachmentMode);
    setText(configuration, "CC", document.CC);
    setText(configuration, "BCC", document.BCC);
    setText(configuration, "ReturnPath", document.ReturnPath);
    setText(configuration, "ReplyTo", document.ReplyTo);
    setText(configuration, "ReturnReceipt", document.ReturnReceipt);
    writeServer(configuration, "SMTP", document.SMTP);
    writeServer(configuration, "POP3", document.POP3);
    SetBoolean(configuration, QStringLiteral("MailScopeStatusFilterEnabled"), document.MailScopeStatusFilterEnabled);
    setText(configuration, "MailScopeStatusFilter", document.MailScopeStatusFilter);
    SetBoolean(configuration, QStringLiteral("MailScopeRangeLimit"), document.MailScopeRangeLimit);
    setText(configuration, "MailScopeRangeStart", document.MailScopeRangeStart);
    setText(configuration, "MailScopeRangeEnd", document.MailScopeRangeEnd);
    SetBoolean(configuration, QStringLiteral("MailScopeRangeUnlimitedEnd"), document.MailScopeRangeUnlimitedEnd);
    SetBoolean(configuration, QStringLiteral("MailingScopeLimitMsgsPerSMTPConnection"),
               document.MailingScopeLimitMsgsPerSMTPConnection);
    setText(configuration, "MailingScopeMsgsPerSMTPConnection", document.MailingScopeMsgsPerSMTPConnection);
    SetBoolean(configuration, QStringLiteral("SupportUTF8"), document.SupportUTF8);
    SetBoolean(configuration, QStringLiteral("PauseBeforeNextConnectionEnabled"),
               document.PauseBeforeNextConnectionEnabled);
    setText(configuration, "PauseBeforeNextConnectionDuration", document.PauseBeforeNextConnectionDuration);
    SetDate(configuration, QStringLiteral("DateLastDelivered"), document.DateLastDelivered);
    // The current lists are stored as 1-based positions among the written lists, not as their
    // UniqueIDs. For example, id 7 held by the second non-null list is written as 2, and
    // currentList reads 2 back as the id that readLists gives that list.
    SetInteger(configuration, QStringLiteral("CurrentRecipientListID"),
               listPosition(document.AddressLists, document.CurrentRecipientListID));
    SetInteger(configuration, QStringLiteral("CurrentSenderListID"),
               listPosition(document.AddressLists, document.CurrentSenderListID));
}

// The body as a document holds it: sizes in whole points, so neighbours
// that differed only by a fraction of a point become one run; text and
// alignments as they are.
StyledBody inWholePoints(const StyledBody &body)
{
    StyledBody stored;
    // Each run is taken by value, so rounding its size leaves the editor's body untouched.
    for (StyleRun run : body.runs()) {
        run.Size = float(wholePoints(run.Size));
        stored.append(run.Text, run);
    }
    // Rounding sizes changes no text, so the paragraph count stays the same and the alignments
    // carry over index by index.
    for (qsizetype i = 0; i < body.paragraphCount(); ++i)
        stored.setAlignment(i, body.alignments().at(i));
    return stored;
}

void writeVisualBody(pugi::xml_node contents, const StyledBody &editorBody)
{
    // The runs and the RTF give one body, the one the runs can hold: an
    // RTF of other sizes would read as another body than the runs.
    const StyledBody body = inWholePoints(editorBody);
    pugi::xml_node runs = appendElement(contents, "MessageVisualHTML");
    // position is the running character offset. Each run's StartPos is the sum of the lengths
    // before it, so runs "Hi" and "there" get StartPos 0 and 2 and Length 2 and 5. readRuns
    // ignores both values and rebuilds positions from the texts.
    qint32 position = 0;
    for (const StyleRun &run : body.runs()) {
        pugi::xml_node element = appendElement(runs, "style_run");
        SetBoolean(element, QStringLiteral("Bold"), run.Bold);
        setText(element, "Font", run.Font);
        SetBoolean(element, QStringLiteral("Italic"), run.Italic);
        // The size is already a whole number after inWholePoints, so this cast drops nothing.
        SetInteger(element, QStringLiteral("Size"), qint32(run.Size));
        setText(element, "Text", run.Text);
        SetColor(element, QStringLiteral("TextColor"), run.TextColor);
        SetBoolean(element, QStringLiteral("Underline"), run.Underline);
        SetInteger(element, QStringLiteral("StartPos"), position);
        SetInteger(element, QStringLiteral("Length"), qint32(run.Text.size()));
        position += qint32(run.Text.size());
    }

    // The RTF is made from the same rounded body as the runs. readVisualBody only falls back to it
    // when the MessageVisualHTML element is absent.
    SetURLEncodedBytes(contents, QStringLiteral("RTFData"), RTFData::fromStyledBody(body));

    // Only the Alignment of each entry is read back, and it is matched by the entry's place in the
    // list. The positions and lengths are written beside it.
    pugi::xml_node paragraphs = appendElement(contents, "MessageVisualHTMLParagraphs");
    for (const StyledBody::Paragraph &paragraph : body.paragraphs()) {
        pugi::xml_node element = appendElement(paragraphs, "paragraph_data");
        SetInteger(element, QStringLiteral("StartPos"), paragraph.start);
        SetInteger(element, QStringLiteral("EndPos"), paragraph.end);
        SetInteger(element, QStringLiteral("Length"), paragraph.length);
        SetInteger(element, QStringLiteral("Alignment"), paragraph.alignment);
    }
}

void writeContents(pugi::xml_node contents, const MessageDocument &document)
{
    setText(contents, "MessageCodedHTML", document.MessageCodedHTML);
    setText(contents, "MessagePlainText", document.MessagePlainText);
    SetColor(contents, QStringLiteral("MessageVisualHTMLBackgroundColor"), document.MessageVisualHTMLBackgroundColor);
    writeVisualBody(contents, document.MessageVisualHTML);
}

QStringList attachmentReferences(const MessageDocument &document)
{
    QStringList references;
    // Null references, and references whose file no longer exists, are not saved. Each saved
    // reference is the item's own XML text.
    for (const SmartFolderItemRef &attachment : document.Attachments) {
        if (attachment && attachment->GetFileExists())
            references.append(attachment->GetXML());
    }
    return references;
}

void writeHeaders(pugi::xml_node root, const MessageDocument &document)
{
    // The container is written even when there are no headers. Headers keep their list order, and
    // readHeaders appends them in file order, so the order survives a round trip.
    pugi::xml_node headers = appendElement(root, "AdditionalHeaders");
    for (const auto &[key, value] : document.AdditionalHeaders) {
        pugi::xml_node header = appendElement(headers, "Header");
        setText(header, "Key", key);
        setText(header, "Value", value);
    }
}

// ---- reading

QString text(const XMLData &data, const char *name)
{
    // A missing element reads as an empty string.
    return data.GetURLDecodedString(QLatin1String(name), QString(), false);
}

// A number typed into a field comes back as the decimal form of the number
// its stored text starts with.
QString fieldNumber(const XMLData &data, const QString &name, qint32 defaultValue)
{
    // The stored text goes through GetInteger and back to decimal. A missing element gives the
    // default, so a missing pause duration reads as "60".
    return QString::number(data.GetInteger(name, defaultValue));
}

// A stored tag selects the pop-up row with an equal tag (letter case
// ignored, numbers compared as numbers); one that matches no row selects the
// row with the empty tag.
QString rowTag(const QString &stored, const MessageDocumentTexts::PopupRow *rows, qsizetype count)
{
    // The numeric test on the stored tag is done once, outside the loop. A numeric stored tag can
    // then match a numeric row tag of another spelling with the same value, such as "03" and "3".
    const bool numeric = FWText::IsNumeric(stored);
    for (qsizetype i = 0; i < count; ++i) {
        // The row's own spelling is returned, not the stored one, so a tag stored in another
        // letter case is written in the row's case on the next save.
        const QString tag = QString::fromUtf16(rows[i].tag);
        if (tag.compare(stored, Qt::CaseInsensitive) == 0)
            return tag;
        if (numeric && FWText::IsNumeric(tag) && FWText::Val(tag) == FWText::Val(stored))
            return tag;
    }
    return QString();
}

// A stored code is kept only when some row of kEncryptionRows carries it. Anything else, including
// a missing element read as -1, gives -1.
qint32 encryptionCode(qint32 stored)
{
    for (const auto &row : MessageDocumentTexts::kEncryptionRows) {
        if (row.tag == stored)
            return stored;
    }
    return -1;
}

QString readSecret(const XMLData &configuration, const QString &prefix)
{
    const QString enciphered = prefix + QLatin1String("PasswordEnciphered");
    // The enciphered element wins when it is present. Otherwise the plain Password element is
    // read, which write never produces.
    if (configuration.HasValue(enciphered))
        return CorePreferences::CPData_Decrypt(configuration.GetURLDecodedBytes(enciphered, QByteArray()));
    return configuration.GetURLDecodedString(prefix + QLatin1String("Password"), QString(), false);
}

MessageServerSettings readServer(const XMLData &configuration, const QString &prefix, qint32 defaultPort)
{
    MessageServerSettings server;
    server.Server = configuration.GetURLDecodedString(prefix + QLatin1String("Server"), QString(), false);
    // The default ports come from readConfiguration: 25 for SMTP and 110 for POP3.
    server.Port = fieldNumber(configuration, prefix + QLatin1String("Port"), defaultPort);
    server.Encryption = encryptionCode(configuration.GetInteger(prefix + QLatin1String("Encryption"), -1));
    server.Username = configuration.GetURLDecodedString(prefix + QLatin1String("Username"), QString(), false);
    server.Password = readSecret(configuration, prefix);
    return server;
}

bool named(const pugi::xml_node &node, const char *name)
{
    // Only element nodes match, and only by exact, case-sensitive name. Text and comment nodes
    // never match.
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

void readConfiguration(const XMLData &configuration, MessageDocument &document)
{
    document.IncludePlainText = configuration.GetBoolean(QStringLiteral("IncludePlainText"), true);
    document.IncludeStyledText = configuration.GetBoolean(QStringLiteral("IncludeStyledText"), true);
    // Any stored mode other than 0, including 1, turns visual mode off. A missing value means
    // visual.
    document.StyledModeVisual = configuration.GetInteger(QStringLiteral("StyledMode"), 0) == 0;
    document.RandomSender = configuration.GetBoolean(QStringLiteral("RandomSender"), false);
    document.Subject = text(configuration, "Subject");
    document.Priority = rowTag(text(configuration, "Priority"), MessageDocumentTexts::kPriorityRows,
                               std::size(MessageDocumentTexts::kPriorityRows));
    document.MessageType = rowTag(text(configuration, "MessageType"), MessageDocumentTexts::kMessageTypeRows,
                                  std::size(MessageDocumentTexts::kMessageTypeRows));
    const qint32 attachmentMode = configuration.GetInteger(QStringLiteral("AttachmentMode"), 0);
    // Only 1 and 2 are kept. 0, a missing value and any out-of-range number all become 0.
    document.AttachmentMode = attachmentMode == 1 || attachmentMode == 2 ? attachmentMode : 0;
    document.CC = text(configuration, "CC");
    document.BCC = text(configuration, "BCC");
    document.ReturnPath = text(configuration, "ReturnPath");
    document.ReplyTo = text(configuration, "ReplyTo");
    document.ReturnReceipt = text(configuration, "ReturnReceipt");
    document.SMTP = readServer(configuration, QStringLiteral("SMTP"), 25);
    document.POP3 = readServer(configuration, QStringLiteral("POP3"), 110);
    document.MailScopeStatusFilterEnabled =
        configuration.GetBoolean(QStringLiteral("MailScopeStatusFilterEnabled"), false);
    document.MailScopeStatusFilter = text(configuration, "MailScopeStatusFilter");
    document.MailScopeRangeLimit = configuration.GetBoolean(QStringLiteral("MailScopeRangeLimit"), false);
    document.MailScopeRangeStart = fieldNumber(configuration, QStringLiteral("MailScopeRangeStart"), 25);
    // The range fields default to 25 and 1000, kept as decimal text like the other typed numbers.
    document.MailScopeRangeEnd = fieldNumber(configuration, QStringLiteral("MailScopeRangeEnd"), 1000);
    document.MailScopeRangeUnlimitedEnd = configuration.GetBoolean(QStringLiteral("MailScopeRangeUnlimitedEnd"), true);
    document.MailingScopeLimitMsgsPerSMTPConnection =
        configuration.GetBoolean(QStringLiteral("MailingScopeLimitMsgsPerSMTPConnection"), false);
    document.MailingScopeMsgsPerSMTPConnection =
        fieldNumber(configuration, QStringLiteral("MailingScopeMsgsPerSMTPConnection"), 25);
    document.SupportUTF8 = configuration.GetBoolean(QStringLiteral("SupportUTF8"), false);
    document.PauseBeforeNextConnectionEnabled =
        configuration.GetBoolean(QStringLiteral("PauseBeforeNextConnectionEnabled"), false);
    document.PauseBeforeNextConnectionDuration =
        fieldNumber(configuration, QStringLiteral("PauseBeforeNextConnectionDuration"), 60);
    // A missing date stays empty (nullopt) rather than taking a placeholder date.
    document.DateLastDelivered = configuration.GetDate(QStringLiteral("DateLastDelivered"), std::nullopt);
}

StyledBody readRuns(const XMLData &contents)
{
    StyledBody body;
    // Only style_run children become runs. Each run's text is appended after the previous one, so
    // the order of the runs in the file is their order in the body.
    for (const pugi::xml_node child : contents.GetNode(QStringLiteral("MessageVisualHTML")).children()) {
        if (!named(child, "style_run"))
            continue;
        const XMLData run(child);
        StyleRun style;
        style.Bold = run.GetBoolean(QStringLiteral("Bold"), false);
        style.Font = text(run, "Font");
        style.Italic = run.GetBoolean(QStringLiteral("Italic"), false);
        // A missing Size reads as 14 points, and a missing colour as black.
        style.Size = float(run.GetInteger(QStringLiteral("Size"), 14));
        style.TextColor = run.GetColor(QStringLiteral("TextColor"), QColor(0, 0, 0));
        style.Underline = run.GetBoolean(QStringLiteral("Underline"), false);
        body.append(text(run, "Text"), style);
    }
    return body;
}

StyledBody readVisualBody(const XMLData &contents)
{
    StyledBody body;
    // Style runs win over RTF when both are present. When neither is present, the body stays empty
    // and no alignment is set.
    if (contents.HasValue(QStringLiteral("MessageVisualHTML")))
        body = readRuns(contents);
    else if (contents.HasValue(QStringLiteral("RTFData")))
        // RTF sizes go by half points; read in whole ones, the body opens
        // as its first save will keep it.
        body = inWholePoints(
            RTFData::toStyledBody(contents.GetURLDecodedBytes(QStringLiteral("RTFData"), QByteArray())));

    // Alignments go by position: the n-th child, whatever it is, stands for
    // the n-th paragraph.
    const pugi::xml_node paragraphs = contents.GetNode(QStringLiteral("MessageVisualHTMLParagraphs"));
    qsizetype index = XmlValueText::startsWithText(paragraphs) ? 1 : 0;
    for (const pugi::xml_node child : paragraphs.children()) {
        // Children beyond the body's paragraph count are ignored, so setAlignment is only called
        // with an index below paragraphCount.
        if (index >= body.paragraphCount())
            break;
        // A child of another kind still uses up a position. A paragraph_data without Alignment
        // reads as AlignLeft.
        if (named(child, "paragraph_data"))
            body.setAlignment(index, XMLData(child).GetInteger(QStringLiteral("Alignment"), StyledBody::AlignLeft));
        ++index;
    }
    return body;
}

void readContents(const XMLData &contents, MessageDocument &document)
{
    document.MessageCodedHTML = text(contents, "MessageCodedHTML");
    document.MessagePlainText = text(contents, "MessagePlainText");
    document.MessageVisualHTMLBackgroundColor =
        contents.GetColor(QStringLiteral("MessageVisualHTMLBackgroundColor"), QColor(255, 255, 255));
    document.MessageVisualHTML = readVisualBody(contents);
}

qsizetype readAttachments(const XMLData &root, MessageDocument &document)
{
    qsizetype broken = 0;
    // Each smart_data entry under MessageAttachments is one reference string, as
    // attachmentReferences wrote it.
    const QStringList references =
        root.GetArray(QStringLiteral("MessageAttachments"), QStringLiteral("smart_data"), true, false);
    for (const QString &reference : references) {
        // A reference that gives no usable item is counted and not kept, so the document holds
        // only attachments that passed isUsable.
        const SmartFolderItemRef attachment = SmartFolderItemTVX::Create(reference);
        if (!AttachmentFiles::isUsable(attachment)) {
            ++broken;
            continue;
        }
        document.Attachments.append(attachment);
    }
    // The count goes back to read, which hands it to the caller only when a pointer was given.
    return broken;
}

void readHeaders(const XMLData &root, MessageDocument &document)
{
    for (const pugi::xml_node child : root.GetNode(QStringLiteral("AdditionalHeaders")).children()) {
        if (!named(child, "Header"))
            continue;
        const XMLData header(child);
        // Key and Value are read as free texts, and missing ones become empty. Duplicate keys are
        // all kept, in file order.
        document.AdditionalHeaders.append({text(header, "Key"), text(header, "Value")});
    }
}

template<typename List> QList<std::shared_ptr<List>> readLists(const XMLData &root, const QString &containerName)
{
    QList<std::shared_ptr<List>> lists;
    for (const pugi::xml_node child : root.GetNode(containerName).children()) {
        if (!named(child, "List"))
            continue;
        // Each list loads itself from its element. Because UniqueID is assigned after Load, any id
        // that Load sets is replaced by the file-order number.
        auto list = std::make_shared<List>();
        list->Load(XMLData(child));
        // Numbered in file order, as the window numbers new lists.
        list->UniqueID = qint32(lists.size() + 1);
        lists.append(list);
    }
    return lists;
}

// The stored 1-based list number as the id of a list just read, -1 when it
// names none.
qint32 currentList(const XMLData &configuration, const char *name, qsizetype listCount)
{
    // With 3 lists read, a stored 2 gives id 2, while 0, 4 or a missing value gives -1.
    const qint32 stored = configuration.GetInteger(QLatin1String(name), -1);
    return stored >= 1 && stored <= listCount ? stored : -1;
}

qint64 &largestPart()
{
    // This is a function-local static: one bound is shared by every open in the process. It starts
    // at kLargestPart and is changed only through setLargestPart.
    static qint64 bytes = kLargestPart;
    return bytes;
}

// Calls visit for every node below top, top included, in document order,
// until visit answers false; answers whether it went through. Iterative, as
// an outside file may nest deeper than the stack reaches.
template<typename Visit> bool eachNode(pugi::xml_node top, Visit visit)
{
    pugi::xml_node node = top;
    while (node) {
        if (!visit(node))
            return false;
        // The walk goes depth first: a node's first child comes before its next sibling.
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        // With no child, the walk climbs until some ancestor has a next sibling. Stopping at top
        // keeps top's own siblings and parents out of the walk.
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
    return true;
}

// The length of a stored value, counted no further than limit + 1.
qint64 valueLength(const char *value, qint64 limit)
{
    // strnlen reads at most limit + 1 bytes, so even a huge value costs little to measure, and any
    // answer above limit means too long. Example: with limit 4, "hello!" gives 5.
    return qint64(strnlen(value, size_t(limit) + 1));
}

// Whether any single value, or the body as a whole, is beyond the bound.
bool holdsOversizedPart(pugi::xml_node root, qint64 limit)
{
    // The first pass measures every node's value and every attribute value on its own, across the
    // whole tree.
    const bool valuesFit = eachNode(root, [limit](pugi::xml_node node) {
        if (valueLength(node.value(), limit) > limit)
            return false;
        for (const pugi::xml_attribute attribute : node.attributes()) {
            if (valueLength(attribute.value(), limit) > limit)
                return false;
        }
        return true;
    });
    if (!valuesFit)
        return true;
    // The second pass adds up every value under MessageContents. Each value is counted only up to
    // the budget left plus one, so the sum passes limit as soon as the real total does. Example:
    // with limit 10 and values of lengths 6 and 7, the second value counts as strnlen(v, 5) = 5,
    // the sum is 11, and the walk stops. A missing MessageContents gives a null node, the walk
    // visits nothing, and it counts as fitting.
    qint64 body = 0;
    return !eachNode(root.child("MessageContents"), [&body, limit](pugi::xml_node node) {
        body += valueLength(node.value(), limit - body);
        return body <= limit;
    });
}

QString oversizedText(const FolderItem &file)
{
    // The message shows the bound in force, so a lowered test bound appears as it is.
    return QStringLiteral("The file \"%1\" cannot be opened as its message body or another part of it is larger "
                          "than %2, more than this program can show and edit.")
        .arg(file.displayName(), FolderItemExtension::FormatFileSize(double(largestPart()), -1, true));
}

} // namespace

qint64 setLargestPart(qint64 bytes)
{
    // The previous bound is answered so a caller can put it back.
    return std::exchange(largestPart(), bytes);
}

FileType fileType()
{
    return FileType{QStringLiteral("Quillmarsh Message"), QStringLiteral(".qmmsg"), QString(), QString()};
}

MessageDocument read(const XMLData &root, qsizetype *brokenAttachments)
{
    MessageDocument document;
    // The configuration is fetched once and used twice. The current-list numbers can only be
    // checked after the address lists are read, because currentList needs their count.
    const XMLData configuration = root.GetXMLData(QStringLiteral("Configuration"));
    readConfiguration(configuration, document);
    readContents(root.GetXMLData(QStringLiteral("MessageContents")), document);
    const qsizetype broken = readAttachments(root, document);
    if (brokenAttachments)
        *brokenAttachments = broken;
    readHeaders(root, document);
    // The lists must be read before the current-list ids, since currentList checks the stored
    // numbers against the count read here.
    document.AddressLists = readLists<QMAddressList>(root, QStringLiteral("AddressLists"));
    document.VariableLists = readLists<QMVariableList>(root, QStringLiteral("VariableLists"));
    document.CurrentRecipientListID =
        currentList(configuration, "CurrentRecipientListID", document.AddressLists.size());
    document.CurrentSenderListID = currentList(configuration, "CurrentSenderListID", document.AddressLists.size());
    return document;
}

Opened open(const FolderItem &file)
{
    Opened opened;
    // This check runs before any parsing and works from the file's size and
    // kListDocumentExpansion. A non-empty text means the file is refused unread.
    if (const QString refusal = FileSizeLimits::memoryRefusal(file, FileSizeLimits::kListDocumentExpansion);
        !refusal.isEmpty()) {
        opened.failure = Failure(refusal);
        opened.refused = true;
        return opened;
    }
    try {
        // CreateFromFile fills opened.failure when the file cannot be parsed. A root that does not
        // exist then gives a new document with fromFile false and refused false, so the caller
        // both shows the failure and opens the new document.
        const XMLData root = XMLData::CreateFromFile(file, &opened.failure);
        if (!root.Exists()) {
            opened.document = MessageDocument::newDocument();
            return opened;
        }
        // The size check runs after parsing but before read, so no oversized value reaches the
        // MessageDocument.
        if (holdsOversizedPart(root.GetNode(QString()), largestPart())) {
            opened.failure = Failure(oversizedText(file));
            opened.refused = true;
            return opened;
        }
        // Only this path sets fromFile. brokenAttachments is written straight into the answer.
        opened.document = read(root, &opened.brokenAttachments);
        opened.fromFile = true;
        return opened;
    } catch (const std::bad_alloc &) {
        // The tree and the half-read document are gone with the unwinding;
        // nothing of the file is shown.
        Opened refused;
        // A fresh Opened is used, so no half-read document, attachment count or parse failure is
        // left in the answer.
        refused.failure = Failure(FileSizeLimits::readOutOfMemoryText(file));
        refused.refused = true;
        return refused;
    }
}

std::unique_ptr<pugi::xml_document> write(const MessageDocument &document)
{
    auto tree = std::make_unique<pugi::xml_document>();
    // The root element gets this name, though read accepts a root element of any name.
    pugi::xml_node root = appendElement(*tree, "QMMessageDocument");
    writeConfiguration(appendElement(root, "Configuration"), document);
    writeContents(appendElement(root, "MessageContents"), document);
    // Only attachments whose file still exists are in this array (see attachmentReferences).
    SetArray(root, QStringLiteral("MessageAttachments"), QStringLiteral("smart_data"), attachmentReferences(document),
             true);
    writeHeaders(root, document);
    // Both list containers are written even when empty. Each non-null list saves itself as a
    // child, and readLists takes back only children named "List".
    pugi::xml_node addressLists = appendElement(root, "AddressLists");
    for (const QMAddressListRef &list : writtenLists(document.AddressLists))
        list->Save(addressLists);
    pugi::xml_node variableLists = appendElement(root, "VariableLists");
    for (const QMVariableListRef &list : writtenLists(document.VariableLists))
        list->Save(variableLists);
    return tree;
}

Failure save(const MessageDocument &document, FolderItem &destination, bool *folderSynced)
{
    try {
        // The whole tree is built before ApplyXMLFile touches the destination, so a bad_alloc
        // thrown here leaves the file as it was.
        const std::unique_ptr<pugi::xml_document> tree = write(document);
        // A password is only obscured in the file: a new file holding one is
        // for its owner's eyes. An existing file keeps the permissions it has.
        const bool holdsPassword = !document.SMTP.Password.isEmpty() || !document.POP3.Password.isEmpty();
        // The choice of access applies only when a new file is made. folderSynced is passed
        // through as it came.
        return ApplyXMLFile(tree.get(), destination, QString(), QString(),
                            holdsPassword ? FolderItemExtension::NewFileAccess::OwnerOnly
                                          : FolderItemExtension::NewFileAccess::AsAnyNewFile,
                            folderSynced);
    } catch (const std::bad_alloc &) {
        // Nothing is written before the whole tree is made, and a new file
        // half copied goes with its SafeReplacement.
        return Failure(FileSizeLimits::writeOutOfMemoryText(destination));
    }
}

} // namespace MessageDocumentCodec
