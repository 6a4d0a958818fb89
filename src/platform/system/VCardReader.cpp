// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/VCardReader.h"

#include "platform/mail/TransferEncoding.h"
#include "platform/text/ByteOrderMark.h"
#include "platform/text/TextEncoding.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <optional>

namespace VCardReader {

namespace {

// One property line after unfolding: group.NAME;params:value.
struct Property
{
    // Lower-cased so that "item1.EMAIL" and "ITEM1.X-ABLabel" share one group key when finish
    // looks up labels.
    QByteArray group; // lower-cased
    QByteArray name; // upper-cased
    // Parameter names upper-cased; a bare 2.1 type ("WORK") has the name
    // TYPE. Values with their RFC 6868 escapes undone.
    QList<std::pair<QByteArray, QByteArray>> params;
    QByteArray value;

    // Returns the first parameter with exactly this key; keys were upper-cased by parse, so
    // callers pass upper case. Absent and empty values both give an empty array.
    QByteArray param(const char *key) const
    {
        for (const auto &[name, value] : params) {
            if (name == key)
                return value;
        }
        return {};
    }
};

// These properties hold large embedded data; read drops their lines and every continuation without
// buffering or parsing them.
bool isSkipped(const QByteArray &name)
{
    return name == "PHOTO" || name == "LOGO" || name == "SOUND" || name == "KEY" || name == "AGENT";
}

// The name of the property on a line, upper-cased, without its group.
QByteArray nameOf(const QByteArray &line)
{
    // Scans to the first ";" or ":" with no regard to quotes, which is enough to pick skipped
    // properties; "item1.email;type=work:x" gives "EMAIL".
    qsizetype end = 0;
    while (end < line.size() && line.at(end) != ';' && line.at(end) != ':')
        ++end;
    QByteArray name = line.left(end);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0)
        name = name.mid(dot + 1);
    return name.trimmed().toUpper();
}

// Searches the whole head up to the first ":", upper-cased, so both ENCODING=QUOTED-PRINTABLE and
// a bare 2.1 QUOTED-PRINTABLE count; a line without ":" is searched whole.
bool isQuotedPrintable(const QByteArray &line)
{
    qsizetype colon = line.indexOf(':');
    if (colon < 0)
        colon = line.size();
    return QByteArrayView(line.constData(), colon).toByteArray().toUpper().contains("QUOTED-PRINTABLE");
}

// "^n" or "^N" becomes a newline, "^^" a caret and "^'" a double quote; any other caret, a final
// one included, stays as written. Example: "a^'b^'" gives "a\"b\"".
QByteArray undoParameterEscapes(const QByteArray &text)
{
    if (!text.contains('^'))
        return text;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '^' && i + 1 < text.size()) {
            const char next = text.at(i + 1);
            if (next == 'n' || next == 'N') {
                out += '\n';
                ++i;
                continue;
            }
            if (next == '^' || next == '\'') {
                out += next == '^' ? '^' : '"';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::optional<Property> parse(const QByteArray &line)
{
    Property property;
    // The value begins at the first ":" outside a quoted parameter value.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    // A line without an unquoted ":" yields no property, and read drops it.
    if (colon < 0)
        return std::nullopt;
    property.value = line.mid(colon + 1);
    const QByteArray head = line.left(colon);

    // Splits the head at ";" outside quotes; the quote characters themselves are dropped, so
    // TYPE="work;home" keeps its ";" but loses its quotes.
    QList<QByteArray> parts;
    QByteArray part;
    quoted = false;
    for (const char c : head) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);

    // parts always holds at least one entry because the last part is appended after the loop, even
    // for an empty head.
    QByteArray name = parts.first().trimmed();
    // The group is everything before the last dot: "a.b.EMAIL" has group "a.b".
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        property.group = name.left(dot).toLower();
        name = name.mid(dot + 1);
    }
    property.name = name.toUpper();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray &text = parts.at(i);
        const qsizetype equals = text.indexOf('=');
        // A parameter without "=" (2.1 style, such as WORK or QUOTED-PRINTABLE) is stored as TYPE,
        // trimmed, with no escapes undone.
        if (equals < 0)
            property.params.append({QByteArrayLiteral("TYPE"), text.trimmed()});
        else
            property.params.append({text.left(equals).trimmed().toUpper(), undoParameterEscapes(text.mid(equals + 1))});
    }
    return property;
}

// Splits at every separator not escaped by a backslash, then undoes the
// value escapes of each part.
QStringList components(const QString &value, QChar separator)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash escapes any next character, so "\;" and "\," stay in the part; a lone
        // backslash at the very end is kept literally. Example with ";": "Doe\;Jr;John" gives
        // "Doe;Jr" and "John".
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            if (next == QLatin1Char('n') || next == QLatin1Char('N'))
                part += QLatin1Char('\n');
            else
                part += next;
        } else if (c == separator) {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);
    return parts;
}

QString unescaped(const QString &value)
{
    // The null separator is joined back with nothing, so even a value holding U+0000 comes back
    // whole, with only its escapes undone.
    return components(value, QChar()).join(QString());
}

class Decoder
{
public:
    // decodedText: the bytes are UTF-8 made from the file's own Unicode
    // form, so a raw value's CHARSET no longer describes them.
    Decoder(const QByteArray &data, bool decodedText)
        : m_utf8(decodedText || TextEncoding::utf8().isValidData(data)), m_decodedText(decodedText)
    {
    }

    // Undoes the transfer encoding, then picks the charset: CHARSET when it can be used, else
    // UTF-8 or Windows-1252.
    QString text(const Property &property)
    {
        QByteArray bytes = property.value;
        const QByteArray encoding = property.param("ENCODING").toUpper();
        bool quotedPrintable = encoding == "QUOTED-PRINTABLE";
        bool base64 = encoding == "B" || encoding == "BASE64";
        // 2.1 cards name the encoding as a bare type, which parse stored under TYPE.
        for (const auto &[name, value] : property.params) {
            if (name == "TYPE" && value.toUpper() == "QUOTED-PRINTABLE")
                quotedPrintable = true;
            if (name == "TYPE" && value.toUpper() == "BASE64")
                base64 = true;
        }
        // When both are named, quoted-printable wins and base64 is not applied.
        if (quotedPrintable)
            bytes = TransferEncoding::decodeQuotedPrintable(bytes);
        else if (base64)
            bytes = QByteArray::fromBase64(bytes);
        const QByteArray charset = property.param("CHARSET");
        // CHARSET always applies to decoded bytes; for raw bytes only when they are still the
        // file's own, not UTF-8 made from UTF-16 or UTF-32.
        if (!charset.isEmpty() && (quotedPrintable || base64 || !m_decodedText)) {
            const TextEncoding &encoding = named(charset);
            // A charset that cannot be converted falls through to the UTF-8 or Windows-1252 choice
            // below.
            if (encoding.canConvert())
                return encoding.decodeLenient(bytes);
        }
        // Encoded bytes without a charset are read as the file is: UTF-8
        // when they are valid UTF-8, else Windows-1252.
        const bool utf8 = quotedPrintable || base64 ? TextEncoding::utf8().isValidData(bytes) : m_utf8;
        if (utf8)
            return QString::fromUtf8(bytes);
        return named(QByteArrayLiteral("windows-1252")).decodeLenient(bytes);
    }

private:
    // Caches each encoding by lower-cased name for the life of this decoder, so "UTF-8" and
    // "utf-8" share one lookup.
    const TextEncoding &named(const QByteArray &name)
    {
        const QByteArray key = name.toLower();
        auto found = m_encodings.find(key);
        if (found == m_encodings.end())
            found = m_encodings.insert(key, TextEncoding::fromName(QString::fromLatin1(key)));
        return *found;
    }

    // Decided once for the whole data: raw values of a file that is not valid UTF-8 as a whole are
    // all read as Windows-1252.
    bool m_utf8;
    bool m_decodedText;
    QHash<QByteArray, TextEncoding> m_encodings;
};

// Collects one card's properties, then turns them into a Card.
class CardBuilder
{
public:
    // The decoder is shared by every card of one read and must outlive the builder.
    explicit CardBuilder(Decoder &decoder) : m_decoder(decoder) {}

    // Unknown properties are ignored; a repeated N, FN, ORG or UID overwrites the earlier one,
    // while EMAIL, CATEGORIES and MEMBER accumulate.
    void add(const Property &property)
    {
        const QByteArray &name = property.name;
        if (name == "N") {
            m_hasN = true;
            const QString text = m_decoder.text(property);
            const QStringList parts = components(text, QLatin1Char(';'));
            // The key is the decoded text with its escapes still in, lower-cased, and feeds the
            // fallback uid in finish.
            m_nKey = text.toLower();
            m_card.lastName = parts.value(0).trimmed();
            m_card.firstName = parts.value(1).trimmed();
        } else if (name == "FN") {
            const QString text = m_decoder.text(property);
            m_fn = unescaped(text).trimmed();
            m_fnKey = text.toLower();
        } else if (name == "ORG") {
            const QString text = m_decoder.text(property);
            m_orgKey = text.toLower();
            m_card.organization = components(text, QLatin1Char(';')).value(0).trimmed();
        } else if (name == "UID") {
            m_card.uid = unescaped(m_decoder.text(property)).trimmed();
        } else if (name == "EMAIL") {
            const QString address = unescaped(m_decoder.text(property)).trimmed();
            if (!address.isEmpty())
                m_emails.append({address, typeLabel(property), property.group});
        } else if (name == "X-ABLABEL") {
            if (!property.group.isEmpty())
                m_groupLabels.insert(property.group, unescaped(m_decoder.text(property)).trimmed());
        } else if (name == "KIND" || name == "X-ADDRESSBOOKSERVER-KIND") {
            const QString kind = m_decoder.text(property).trimmed().toLower();
            // Sets flags but never clears it, so a later KIND of another value leaves a company a
            // company.
            if (kind == QLatin1String("org"))
                m_card.flags = 1;
            else if (kind == QLatin1String("group"))
                m_card.isGroup = true;
        } else if (name == "X-ABSHOWAS") {
            if (m_decoder.text(property).trimmed().compare(QLatin1String("COMPANY"), Qt::CaseInsensitive) == 0)
                m_card.flags = 1;
        } else if (name == "CATEGORIES") {
            const QStringList categories = components(m_decoder.text(property), QLatin1Char(','));
            // Categories are kept in first-seen order; the set only filters repeats, including
            // repeats across several CATEGORIES lines.
            m_categoriesSeen.reserve(m_categoriesSeen.size() + categories.size());
            for (const QString &category : categories) {
                const QString trimmed = category.trimmed();
                if (!trimmed.isEmpty() && !m_categoriesSeen.contains(trimmed)) {
                    m_categoriesSeen.insert(trimmed);
                    m_card.categories.append(trimmed);
                }
            }
        } else if (name == "MEMBER" || name == "X-ADDRESSBOOKSERVER-MEMBER") {
            const QString member = unescaped(m_decoder.text(property)).trimmed();
            if (!member.isEmpty())
                m_card.members.append(member);
        }
    }

    Card finish()
    {
        // FN stands in as the first name when there is no N or when N gave both names empty.
        if (!m_hasN || (m_card.firstName.isEmpty() && m_card.lastName.isEmpty()))
            m_card.firstName = m_fn;
        // Set for every card, not only groups.
        m_card.groupName = m_fn;
        for (const PendingEmail &email : m_emails) {
            QString label = email.typeLabel;
            // A TYPE label wins; only without one does the group's X-ABLabel apply, and with
            // neither displayLabel gives "Other".
            if (label.isEmpty() && !email.group.isEmpty())
                label = m_groupLabels.value(email.group);
            m_card.emails.append({email.address, displayLabel(label)});
        }
        if (m_card.uid.isEmpty()) {
            const QString key = (m_hasN ? m_nKey : m_fnKey) + QLatin1Char('\n') + m_orgKey + QLatin1Char('\n')
                + (m_card.emails.isEmpty() ? QString() : m_card.emails.first().address.toLower());
            m_card.uid = QStringLiteral("vcard:")
                + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
        }
        return m_card;
    }

private:
    struct PendingEmail
    {
        QString address;
        QString typeLabel;
        QByteArray group;
    };

    // "Work", "Home" or "Other" when a TYPE names one, else empty.
    static QString typeLabel(const Property &property)
    {
        for (const auto &[name, value] : property.params) {
            if (name != "TYPE")
                continue;
            for (const QByteArray &type : value.split(',')) {
                const QByteArray lower = type.trimmed().toLower();
                if (lower == "work")
                    return QStringLiteral("Work");
                if (lower == "home")
                    return QStringLiteral("Home");
                if (lower == "other")
                    return QStringLiteral("Other");
            }
        }
        return {};
    }

    Decoder &m_decoder;
    Card m_card;
    bool m_hasN = false;
    QString m_fn;
    QString m_nKey;
    QString m_fnKey;
    QString m_orgKey;
    QList<PendingEmail> m_emails;
    QHash<QByteArray, QString> m_groupLabels;
    // The card's categories so far, to keep each once.
    QSet<QString> m_categoriesSeen;
};

// Physical lines of any line end, one at a time.
class LineSource
{
public:
    explicit LineSource(const QByteArray &data) : m_data(data) {}

    // "\r\n", "\n" and a lone "\r" each end one line; a line end at the very end of the data
    // yields no extra empty line.
    bool next(QByteArrayView &line)
    {
        const qsizetype n = m_data.size();
        if (m_pos >= n)
            return false;
        const char *d = m_data.constData();
        qsizetype end = m_pos;
        while (end < n && d[end] != '\n' && d[end] != '\r')
            ++end;
        line = QByteArrayView(d + m_pos, end - m_pos);
        m_pos = end;
        if (m_pos < n && d[m_pos] == '\r')
            ++m_pos;
        if (m_pos < n && d[m_pos] == '\n')
            ++m_pos;
        return true;
    }

private:
    // Holds a reference, so the data must outlive the source.
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

} // namespace

QString displayLabel(const QString &label)
{
    QString text = label.trimmed();
    // Example: "_$!<Work>!$_" gives "Work", and "_$!<>!$_" gives "" and so "Other".
    if (text.startsWith(QLatin1String("_$!<")) && text.endsWith(QLatin1String(">!$_")) && text.size() >= 8)
        text = text.mid(4, text.size() - 8);
    if (text.isEmpty() || text.compare(QLatin1String("other"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Other");
    if (text.compare(QLatin1String("work"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Work");
    if (text.compare(QLatin1String("home"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Home");
    return text;
}

QList<Card> read(const QByteArray &data)
{
    // The mark is taken off and its encoding tagged, as for any text file, then the tagged
    // overload reads it.
    return read(ByteOrderMark::withoutMark(data));
}

QList<Card> read(const TaggedText &text)
{
    // UTF-16 and UTF-32 are turned into UTF-8 once, so the byte scanning below can look for ":",
    // ";" and line ends.
    const bool wide = text.isTagged() && text.encoding.isUnicode() && !text.encoding.isUtf8();
    const QByteArray data = wide ? text.toString().toUtf8() : text.bytes;
    QList<Card> cards;
    Decoder decoder(data, wide);
    // Empty outside a card; properties between END and the next BEGIN are dropped.
    std::optional<CardBuilder> card;

    QByteArray logical;
    bool skipping = false;
    bool quotedPrintable = false;
    bool softBreak = false;

    const auto finishLine = [&] {
        // Lines of a skipped property are cleared here without being parsed.
        if (logical.isEmpty() || skipping) {
            logical.clear();
            return;
        }
        const std::optional<Property> property = parse(logical);
        logical.clear();
        if (!property)
            return;
        if (property->name == "BEGIN" && property->value.trimmed().toUpper() == "VCARD") {
            // A BEGIN while a card is open finishes that card first, so a card without END is
            // kept.
            if (card)
                cards.append(card->finish());
            card.emplace(decoder);
        } else if (property->name == "END" && property->value.trimmed().toUpper() == "VCARD") {
            if (card)
                cards.append(card->finish());
            // An END with no open card does nothing.
            card.reset();
        } else if (card) {
            card->add(*property);
        }
    };

    LineSource lines(data);
    QByteArrayView line;
    while (lines.next(line)) {
        const bool folded = !line.isEmpty() && (line.front() == ' ' || line.front() == '\t');
        if (folded || softBreak) {
            // A continuation: folding drops the one blank in front, a
            // quoted-printable soft line end only its "=".
            if (!skipping)
                logical.append(folded && !softBreak ? line.sliced(1) : line);
            // Only quoted-printable lines have soft breaks; another line ending in "=" is
            // complete.
            softBreak = quotedPrintable && line.endsWith('=');
            if (softBreak && !skipping)
                logical.chop(1);
            continue;
        }
        // Any line that is not a continuation ends the previous logical line.
        finishLine();
        if (line.isEmpty()) {
            // A blank line ends any skipped property and any quoted-printable state.
            skipping = quotedPrintable = softBreak = false;
            continue;
        }
        const QByteArray start = line.toByteArray();
        // Decided on the first physical line and kept for all its continuations.
        skipping = isSkipped(nameOf(start));
        quotedPrintable = isQuotedPrintable(start);
        softBreak = quotedPrintable && line.endsWith('=');
        if (!skipping)
            logical = softBreak ? start.chopped(1) : start;
    }
    // Flushes the last logical line, since no following line ended it.
    finishLine();
    // A card still open at the end of the data is kept.
    if (card)
        cards.append(card->finish());
    return cards;
}

} // namespace VCardReader
