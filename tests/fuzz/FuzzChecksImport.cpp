// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the import readers: the CSV load against the CSV export,
// the delimited tokenizer against a plain model of its rules, list files
// against the list-file export, and the vCard reader.
#include "FuzzChecks.h"
#include "FuzzSupport.h"

#include "export/ListFileExport.h"
#include "export/TextExportFormat.h"
#include "export/TextExportWriter.h"
#include "import/CSVImportLoad.h"
#include "import/DelimitedTokenizer.h"
#include "import/ListFileImport.h"
#include "platform/system/VCardReader.h"
#include "platform/text/ByteOrderMark.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

namespace FuzzChecks {

namespace {

// ---- the delimited tokenizer

// The first two bytes of an input choose the format: the field delimiter,
// the record delimiter and the three switches.
const std::array<QByteArray, 8> kFieldDelimiters = {
    QByteArrayLiteral(","), QByteArrayLiteral(";"), QByteArrayLiteral("\t"), QByteArrayLiteral("|"),
    QByteArrayLiteral("ab"), QByteArray(), QByteArrayLiteral("\""), QByteArrayLiteral("::"),
};
const std::array<QByteArray, 8> kRecordDelimiters = {
    QByteArray(), QByteArrayLiteral("\n"), QByteArrayLiteral("\r\n"), QByteArrayLiteral(";"),
    QByteArrayLiteral("bc"), QByteArrayLiteral("\""), QByteArrayLiteral("||"), QByteArrayLiteral("\r"),
};

DelimitedFormat formatOf(quint8 fieldByte, quint8 recordByte)
{
    DelimitedFormat format;
    format.fieldDelimiter = kFieldDelimiters[fieldByte % kFieldDelimiters.size()];
    format.recordDelimiter = kRecordDelimiters[recordByte % kRecordDelimiters.size()];
    format.quoting = !(recordByte & 0x08);
    format.malformedQuotesAsText = recordByte & 0x10;
    format.splitRecords = !(recordByte & 0x20);
    return format;
}

struct Records
{
    QList<QStringList> records;
    QString error;
};

Records tokenized(const QByteArray &text, const DelimitedFormat &format)
{
    Records result;
    DelimitedTokenizer tokenizer(text, format);
    QStringList fields;
    while (tokenizer.next(fields))
        result.records.append(fields);
    result.error = tokenizer.errorText();
    return result;
}

// UTF-8 with every character kept: QString::fromUtf8 drops a U+FEFF that
// comes first, which in a field is a character like any other.
QString keptUtf8(const QByteArray &value)
{
    QString text = QString::fromUtf8(value);
    if (value.startsWith("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
    return text;
}

// The tokenizer's rules read literally, a byte at a time: a record
// delimiter wins over a field delimiter that begins at the same byte or
// before it and overlaps it, as though the text were cut into records first.
class DelimitedModel
{
public:
    DelimitedModel(const QByteArray &text, const DelimitedFormat &format)
        : m_text(text)
        , m_format(format)
        , m_quoting(format.quoting
                    && !(format.malformedQuotesAsText
                         && (format.fieldDelimiter.contains('"') || format.recordDelimiter.contains('"'))))
    {
    }

    // Whether a field delimiter stands anywhere in the text with a record
    // delimiter beginning inside it.
    bool delimitersOverlap() const
    {
        const QByteArray &delimiter = m_format.fieldDelimiter;
        for (qsizetype at = m_text.indexOf(delimiter); !delimiter.isEmpty() && at >= 0;
             at = m_text.indexOf(delimiter, at + 1)) {
            if (!fieldAt(at))
                return true;
        }
        return false;
    }

    Records read() const
    {
        Records result;
        const qsizetype n = m_text.size();
        qsizetype pos = 0;
        while (pos < n) {
            QStringList fields;
            for (;;) {
                const qsizetype start = pos;
                qsizetype end = -1;
                QByteArray value;
                if (m_quoting && m_text[start] == '"') {
                    const char *error = quoted(start, end, value);
                    if (error && !m_format.malformedQuotesAsText) {
                        result.error = QStringLiteral("Line %1: ").arg(lineOf(start)) + QString::fromLatin1(error);
                        return result;
                    }
                    if (error)
                        end = -1;
                }
                if (end < 0) {
                    end = start;
                    while (end < n && recordAt(end) == 0 && !fieldAt(end))
                        ++end;
                    value = m_text.mid(start, end - start);
                }
                fields.append(keptUtf8(value));
                if (end >= n) {
                    pos = n;
                    break;
                }
                if (const qsizetype record = recordAt(end)) {
                    pos = end + record;
                    break;
                }
                pos = end + m_format.fieldDelimiter.size();
                if (pos >= n) {
                    fields.append(QString());
                    break;
                }
            }
            result.records.append(fields);
        }
        return result;
    }

private:
    qsizetype recordAt(qsizetype pos) const
    {
        if (!m_format.splitRecords || pos >= m_text.size())
            return 0;
        if (m_format.recordDelimiter.isEmpty()) {
            if (m_text[pos] == '\n')
                return 1;
            if (m_text[pos] == '\r')
                return pos + 1 < m_text.size() && m_text[pos + 1] == '\n' ? 2 : 1;
            return 0;
        }
        return QByteArrayView(m_text).sliced(pos).startsWith(m_format.recordDelimiter)
            ? m_format.recordDelimiter.size()
            : 0;
    }
    bool fieldAt(qsizetype pos) const
    {
        const QByteArray &delimiter = m_format.fieldDelimiter;
        if (delimiter.isEmpty() || !QByteArrayView(m_text).sliced(pos).startsWith(delimiter))
            return false;
        for (qsizetype inside = pos + 1; inside < pos + delimiter.size(); ++inside) {
            if (recordAt(inside) > 0)
                return false;
        }
        return true;
    }
    const char *quoted(qsizetype start, qsizetype &end, QByteArray &value) const
    {
        const qsizetype n = m_text.size();
        for (qsizetype p = start + 1; p < n; ++p) {
            if (m_text[p] != '"') {
                value.append(m_text[p]);
                continue;
            }
            if (p + 1 < n && m_text[p + 1] == '"') {
                value.append('"');
                ++p;
                continue;
            }
            end = p + 1;
            if (end < n && !fieldAt(end) && recordAt(end) == 0)
                return "a closing quote is followed by other characters.";
            return nullptr;
        }
        return "a quoted field is never closed.";
    }
    qsizetype lineOf(qsizetype pos) const
    {
        qsizetype line = 1;
        for (qsizetype i = 0; i < pos; ++i) {
            if (m_text[i] == '\n' || m_text[i] == '\r') {
                ++line;
                if (m_text[i] == '\r' && i + 1 < pos && m_text[i + 1] == '\n')
                    ++i;
            }
        }
        return line;
    }

    const QByteArray &m_text;
    const DelimitedFormat &m_format;
    const bool m_quoting;
};

QString describe(const Records &records)
{
    QStringList lines;
    for (const QStringList &record : records.records.mid(0, 6))
        lines.append(QLatin1Char('[') + record.join(QLatin1String("|")) + QLatin1Char(']'));
    return lines.join(QLatin1Char(' ')).toUtf8().toPercentEncoding(" []|") + QLatin1Char(' ') + records.error;
}

// Every field quoted, quotes doubled: read back as the same records.
QByteArray written(const QList<QStringList> &records, const DelimitedFormat &format)
{
    const QByteArray recordDelimiter = format.recordDelimiter.isEmpty() ? QByteArray("\n") : format.recordDelimiter;
    QByteArray text;
    for (const QStringList &record : records) {
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0)
                text += format.fieldDelimiter;
            text += '"' + record.at(i).toUtf8().replace('"', "\"\"") + '"';
        }
        text += recordDelimiter;
    }
    return text;
}

// ---- the CSV load

QStringList padded(QStringList row, qsizetype width)
{
    while (row.size() < width)
        row.append(QString());
    return row;
}

QString exportedValue(QString value)
{
    return value.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// ---- vCards

// Empty when the cards are the same, else the first field that differs and
// where.
QString cardDifference(const VCardReader::Card &a, const VCardReader::Card &b)
{
    const auto emails = [](const VCardReader::Card &card) {
        QStringList texts;
        for (const VCardReader::Email &email : card.emails)
            texts.append(email.address + u' ' + email.label);
        return texts.join(u'|');
    };
    const QList<std::tuple<const char *, QString, QString>> texts = {
        {"uid", a.uid, b.uid},
        {"first name", a.firstName, b.firstName},
        {"last name", a.lastName, b.lastName},
        {"organization", a.organization, b.organization},
        {"flags", QString::number(a.flags), QString::number(b.flags)},
        {"e-mails", emails(a), emails(b)},
        {"categories", a.categories.join(u'|'), b.categories.join(u'|')},
        {"group mark", QString::number(a.isGroup), QString::number(b.isGroup)},
        {"group name", a.groupName, b.groupName},
        {"members", a.members.join(u'|'), b.members.join(u'|')},
    };
    for (const auto &[what, got, expected] : texts) {
        if (got != expected)
            return QLatin1String(what) + QStringLiteral(", ") + difference(got, expected);
    }
    return {};
}

// Empty when the first cards of got are the expected ones.
QString sameCards(const QList<VCardReader::Card> &got, const QList<VCardReader::Card> &expected, const QString &how)
{
    if (got.size() != expected.size())
        return QStringLiteral("%1 reads %2 cards instead of %3")
            .arg(how, QString::number(got.size()), QString::number(expected.size()));
    for (qsizetype i = 0; i < got.size(); ++i) {
        if (const QString failure = cardDifference(got.at(i), expected.at(i)); !failure.isEmpty())
            return QStringLiteral("%1 reads card %2 differently: %3").arg(how, QString::number(i), failure);
    }
    return {};
}

// A raw value's CHARSET names the bytes of an 8-bit file, and the reader
// decodes them so; in a UTF-16 or UTF-32 file the file's own encoding has
// decided the characters, and the reader passes over it ("N;CHARSET=
// ISO-8859-1:..." in UTF-8 reads the bytes of "ü" as "Ã¼", in UTF-16 as
// "ü"). So a text reads alike in both forms only where it names no
// CHARSET: the text with every CHARSET made another name, or nullopt where
// one may still form across a folded line or a soft line break.
std::optional<QString> withoutCharsets(QString text)
{
    text.replace(QLatin1String("CHARSET"), QLatin1String("XHARSET"), Qt::CaseInsensitive);
    QString joined = text;
    joined.removeIf([](QChar c) {
        return c == u'\r' || c == u'\n' || c == u' ' || c == u'\t' || c == u'=';
    });
    if (joined.contains(QLatin1String("CHARSET"), Qt::CaseInsensitive))
        return std::nullopt;
    return text;
}

// The text as UTF-16LE with its byte-order mark.
QByteArray utf16WithMark(const QString &text)
{
    QByteArray encoded = QByteArrayLiteral("\xFF\xFE");
    for (const QChar c : text) {
        encoded.append(char(c.unicode() & 0xFF));
        encoded.append(char(c.unicode() >> 8));
    }
    return encoded;
}

// The physical lines as the reader splits them: CR, LF and CR LF each end one.
QList<QByteArray> physicalLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = pos;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        lines.append(data.mid(pos, end - pos));
        pos = end;
        if (pos < data.size() && data[pos] == '\r')
            ++pos;
        if (pos < data.size() && data[pos] == '\n')
            ++pos;
    }
    return lines;
}

} // namespace

QString delimited(const QByteArray &input)
{
    if (input.size() < 2)
        return {};
    const DelimitedFormat format = formatOf(quint8(input[0]), quint8(input[1]));
    const QByteArray text = input.mid(2);
    const Records got = tokenized(text, format);

    // Read again from the start, the same.
    DelimitedTokenizer again(text, format);
    QStringList fields;
    while (again.next(fields)) {
    }
    again.rewind();
    qsizetype index = 0;
    while (again.next(fields)) {
        if (index >= got.records.size() || fields != got.records.at(index))
            return QStringLiteral("reading again after rewind() gives other records");
        ++index;
    }
    if (index != got.records.size() || !again.atEnd())
        return QStringLiteral("reading again after rewind() gives other records");

    // Quoted, every field reads back as itself.
    if (got.error.isEmpty() && format.quoting && format.splitRecords && !format.fieldDelimiter.isEmpty()
        && !format.fieldDelimiter.contains('"') && !format.recordDelimiter.contains('"')) {
        const Records back = tokenized(written(got.records, format), format);
        if (back.records != got.records || !back.error.isEmpty())
            return QStringLiteral("the records written quoted read back as %1").arg(describe(back));
    }
    const DelimitedModel model(text, format);
    const Records expected = model.read();
    if (got.records != expected.records || got.error != expected.error)
        return (model.delimitersOverlap() ? QStringLiteral("where the delimiters overlap, ") : QString())
            + QStringLiteral("the tokenizer reads %1 where its rules read %2").arg(describe(got), describe(expected));
    return {};
}

QString csvLoad(const QByteArray &input)
{
    const CSVImportLoad::Outcome loaded = CSVImportLoad::parse(input);
    if (loaded.kind == CSVImportLoad::Outcome::NotRead)
        return QStringLiteral("parsing text gives no outcome");
    if (loaded.kind == CSVImportLoad::Outcome::Refused)
        return loaded.message.isEmpty() ? QStringLiteral("a refusal without a reason") : QString();
    if (loaded.records.isEmpty())
        return QStringLiteral("a load without rows");

    qsizetype width = 0;
    for (const GenericImportRecord &row : loaded.records)
        width = std::max(width, row.xFields.size());
    // The list the rows would make, every row as wide as the widest.
    if (width * loaded.records.size() > 200'000)
        return {};
    QMAddressList list;
    list.Name = QStringLiteral("Fuzz");
    for (qsizetype i = 0; i < width; ++i)
        list.ExtraFieldNames.append(QStringLiteral("F%1").arg(i + 1));
    QList<QStringList> expected;
    QList<QMContactEntryRef> records;
    for (const GenericImportRecord &row : loaded.records) {
        QStringList values;
        for (const QString &value : padded(row.xFields, width))
            values.append(exportedValue(value));
        expected.append(values);
        auto record = std::make_shared<QMContactEntry>(list);
        record->ExtraFieldValues = FieldValueMap(list.fieldNameIndex(), values);
        records.append(record);
    }
    list.appendNewRecords(records);
    // A file of one column cannot tell an empty last value from no line at
    // all: the export writes nothing for it, and the reader ends there.
    if (width == 1 && expected.last().first().isEmpty())
        expected.removeLast();

    static const QStringList lineBreaks = {QStringLiteral("Mac Linebreak"), TextExportFormat::kPcLinebreakItem,
                                           QStringLiteral("UNIX Linebreak")};
    TextExportWriter::Settings settings;
    settings.fieldDelimiterItem = TextExportFormat::kCsvItem;
    settings.recordDelimiterItem = lineBreaks.at(input.size() % lineBreaks.size());
    settings.fields = list.ExtraFieldNames;
    const TextExportWriter::Outcome exported = TextExportWriter::build(settings, list, std::nullopt);
    if (exported.kind != TextExportWriter::Outcome::Text)
        return QStringLiteral("the rows cannot be exported: ") + exported.message;
    const CSVImportLoad::Outcome back = CSVImportLoad::parse(exported.utf8);
    if (expected.isEmpty())
        return back.kind == CSVImportLoad::Outcome::Refused ? QString()
                                                             : QStringLiteral("an empty export reads as rows");
    if (back.kind != CSVImportLoad::Outcome::Loaded)
        return QStringLiteral("the export does not load again: ") + back.message;
    if (back.records.size() != expected.size())
        return QStringLiteral("%1 rows exported load as %2").arg(expected.size()).arg(back.records.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (back.records.at(i).xFields != expected.at(i))
            return QStringLiteral("row %1 loads back different, ").arg(i)
                + difference(back.records.at(i).xFields.join(u'|'), expected.at(i).join(u'|'));
    }
    return {};
}

QString listFile(const QByteArray &input)
{
    const QString in = scratchPath(QStringLiteral("in.qmal"));
    const QString out = scratchPath(QStringLiteral("out.qmal"));
    if (!writeFile(in, input))
        return QStringLiteral("cannot write the input file");
    for (const bool addressMode : {true, false}) {
        const ListFileImport::Outcome read = ListFileImport::read(FolderItem(in), addressMode);
        if (!read.read)
            continue;
        for (const QMAddressListRef &list : read.addressLists) {
            FolderItem target(out);
            if (ListFileExport::write(*list, target).failed())
                return QStringLiteral("an address list read cannot be saved");
            const QByteArray saved = fileBytes(out);
            const ListFileImport::Outcome again = ListFileImport::read(FolderItem(out), true);
            if (again.addressLists.size() != 1)
                return QStringLiteral("a saved address list imports as %1 lists").arg(again.addressLists.size());
            if (const QString failure = sameRecords(*list, *again.addressLists.first()); !failure.isEmpty())
                return QStringLiteral("saved and imported, ") + failure;
            if (ListFileExport::write(*again.addressLists.first(), target).failed() || fileBytes(out) != saved)
                return QStringLiteral("a second save of an address list gives other bytes");
        }
        for (const QMVariableListRef &list : read.variableLists) {
            FolderItem target(out);
            if (ListFileExport::write(*list, target).failed())
                return QStringLiteral("a variable list read cannot be saved");
            const QByteArray saved = fileBytes(out);
            const ListFileImport::Outcome again = ListFileImport::read(FolderItem(out), false);
            if (again.variableLists.size() != 1)
                return QStringLiteral("a saved variable list imports as %1 lists").arg(again.variableLists.size());
            if (const QString failure = sameValues(*list, *again.variableLists.first()); !failure.isEmpty())
                return QStringLiteral("saved and imported, ") + failure;
            if (ListFileExport::write(*again.variableLists.first(), target).failed() || fileBytes(out) != saved)
                return QStringLiteral("a second save of a variable list gives other bytes");
        }
        if (!addressMode && !read.addressLists.isEmpty())
            return QStringLiteral("variable-list mode reads address lists");
        if (addressMode && !read.variableLists.isEmpty())
            return QStringLiteral("address-list mode reads variable lists");
    }
    return {};
}

QString vCard(const QByteArray &input)
{
    const QList<VCardReader::Card> cards = VCardReader::read(input);

    // The checks below vary a file's bytes, which only works on a UTF-8
    // file: one in a wider form reads as its UTF-8 form does, and is checked
    // as that.
    const TaggedText form = ByteOrderMark::withoutMark(input);
    if (form.isTagged() && !form.encoding.isUtf8()) {
        const std::optional<TaggedText> utf8 = form.convertedTo(TextEncoding::utf8());
        if (!utf8 || utf8->bytes.contains('\0'))
            return {};
        const QString text = QString::fromUtf8(utf8->bytes);
        if (const std::optional<QString> plain = withoutCharsets(text)) {
            // Without a CHARSET, the file itself; else the same text with
            // every CHARSET renamed, in the file's form.
            const std::optional<TaggedText> wide =
                *plain == text ? std::optional<TaggedText>(form) : TaggedText::fromString(*plain).convertedTo(form.encoding);
            if (wide) {
                if (const QString failure = sameCards(VCardReader::read(plain->toUtf8()), VCardReader::read(*wide),
                                                      QStringLiteral("its UTF-8 form"));
                    !failure.isEmpty())
                    return QStringLiteral("the UTF-16 form of the file reads other cards: ") + failure;
            }
        }
        return vCard(utf8->bytes);
    }

    // Every kind of line end reads the same cards; where one brings a zero
    // into the first two bytes ("\r\0" of an empty line and a NUL), the text
    // is UTF-16 to every reader of text files and reads as that.
    const QList<QByteArray> lines = physicalLines(input);
    for (const char *lineEnd : {"\r\n", "\r", "\n"}) {
        QByteArray text;
        for (const QByteArray &line : lines)
            text += line + lineEnd;
        if (const TextEncoding found = ByteOrderMark::recognise(text).encoding; !found.isNull() && !found.isUtf8())
            continue;
        if (const QString failure = sameCards(VCardReader::read(text), cards,
                                              QStringLiteral("the file with line ends %1")
                                                  .arg(QString::fromLatin1(QByteArray(lineEnd).toPercentEncoding())));
            !failure.isEmpty())
            return failure;
    }

    // A card appended, after blank lines that end whatever was open, changes
    // none before it.
    const QList<VCardReader::Card> appended = VCardReader::read(
        input + "\r\n\r\n\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Appended Card\r\nEMAIL:appended@example.org\r\nEND:VCARD\r\n");
    if (appended.size() != cards.size() + 1)
        return QStringLiteral("a card appended makes %1 cards of %2").arg(appended.size()).arg(cards.size());
    if (const QString failure = sameCards(appended.mid(0, cards.size()), cards, QStringLiteral("a card appended"));
        !failure.isEmpty())
        return failure;
    const VCardReader::Card &last = appended.last();
    if (last.firstName != u"Appended Card"
        || last.emails != QList<VCardReader::Email>{{QStringLiteral("appended@example.org"), QStringLiteral("Other")}})
        return QStringLiteral("the appended card reads wrong");

    // A byte-order mark changes nothing: UTF-8 with or without one, and
    // UTF-16 with one, read the same cards. Without its mark, a text with a
    // zero in its first two bytes is UTF-16 to every reader of text files,
    // so there the mark is what makes it UTF-8.
    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    const bool marked = input.startsWith(bom);
    const QByteArray withMark = marked ? input : bom + input;
    const QByteArray withoutMark = marked ? input.mid(bom.size()) : input;
    if (ByteOrderMark::recognise(withoutMark).encoding.isNull()) {
        if (const QString failure = sameCards(VCardReader::read(withMark), VCardReader::read(withoutMark),
                                              QStringLiteral("a UTF-8 byte-order mark"));
            !failure.isEmpty())
            return QStringLiteral("a UTF-8 byte-order mark in front changes the cards: ") + failure;
    }
    if (!marked && QByteArrayView(input).isValidUtf8() && !input.contains('\0')) {
        const QString text = QString::fromUtf8(input);
        if (const std::optional<QString> plain = withoutCharsets(text)) {
            const QList<VCardReader::Card> expected = *plain == text ? cards : VCardReader::read(plain->toUtf8());
            if (const QString failure =
                    sameCards(VCardReader::read(utf16WithMark(*plain)), expected, QStringLiteral("UTF-16"));
                !failure.isEmpty())
                return QStringLiteral("the UTF-16 form of the file reads other cards: ") + failure;
        }
    }
    return {};
}

} // namespace FuzzChecks
