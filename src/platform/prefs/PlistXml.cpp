// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prefs/PlistXml.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// ---------------------------------------------------------------- reading

class Reader
{
public:
    // A Reader serves one document: m_error keeps only the first failure, and the stream reader is
    // never rewound.
    explicit Reader(const QByteArray &xml) : m_xml(xml) {}

    // Returns the root value, or nil with m_error set; nil works as the failure signal because
    // every successful branch of value() yields a non-nil value.
    PlistValue document()
    {
        // An empty or whitespace-only document fails here; when the stream reader already stopped
        // on broken XML, its own message is used instead.
        if (!nextStartElement())
            return fail(m_xml.hasError() ? QString() : QStringLiteral("the document holds no element"));
        PlistValue result;
        if (m_xml.name() == u"plist") {
            if (!nextStartElement()) {
                if (!m_xml.hasError())
                    fail(QStringLiteral("the plist element holds no value"));
                return PlistValue();
            }
            // The single child of <plist> is read at depth 1, the same depth a bare root value
            // gets.
            result = value(1);
            if (result.isNull())
                return result;
            // After the value, the next token must be the </plist> end element; another start
            // element means a second value.
            if (nextStartElement())
                return fail(QStringLiteral("the plist element holds more than one value"));
            // nextStartElement also returns false after a failure inside the plist element, such
            // as stray text, so m_error must be checked before success.
            if (!m_error.isEmpty())
                return PlistValue();
        } else {
            // A bare value as the root is read as well.
            result = value(1);
            if (result.isNull())
                return result;
        }
        // The rest of the stream is still read, so that malformed content after the root, which
        // the stream reader reports as an error, makes the whole document fail.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            return fail(QString());
        return result;
    }

    QString error() const { return m_error; }

private:
    // Records only the first failure, prefixed with the reader's current position; an empty reason
    // takes the stream reader's own error text. Returns nil so that callers can return fail(...)
    // directly.
    PlistValue fail(const QString &what)
    {
        if (m_error.isEmpty()) {
            const QString reason = what.isEmpty() ? m_xml.errorString() : what;
            m_error = QStringLiteral("line %1, column %2: %3")
                          .arg(m_xml.lineNumber())
                          .arg(m_xml.columnNumber())
                          .arg(reason);
        }
        return PlistValue();
    }

    // Moves to the next start element, over white space, comments, the
    // document declaration and a DTD without declarations. False at an end
    // element, at the end of the document or on an error (then m_error or the
    // reader's error is set).
    bool nextStartElement()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                // Text between elements fails unless it is only white space; at most 40 characters
                // of it go into the message.
                if (!m_xml.isWhitespace()) {
                    fail(QStringLiteral("unexpected text \"%1\"").arg(m_xml.text().trimmed().left(40)));
                    return false;
                }
                break;
            case QXmlStreamReader::DTD:
                if (!dtdIsHarmless())
                    return false;
                break;
            default:
                // Comments, processing instructions and the XML declaration are passed over; only
                // entity references and invalid tokens stop the scan.
                if (refused(m_xml.tokenType()))
                    return false;
                break;
            }
        }
        // The stream ended without a start or end element; a stream error, if any, becomes the
        // message.
        if (m_xml.hasError())
            fail(QString());
        return false;
    }

    // An entity the reader could not resolve, or broken XML; sets the error.
    bool refused(QXmlStreamReader::TokenType token)
    {
        // Returns true only when a failure was recorded, so that callers stop at once; any other
        // token type is left for the caller to pass over.
        if (token == QXmlStreamReader::EntityReference)
            fail(QStringLiteral("unknown entity &%1;").arg(m_xml.name()));
        else if (token == QXmlStreamReader::Invalid)
            fail(QString());
        else
            return false;
        return true;
    }

    // The document type line is allowed, but nothing it declares is ever
    // used: entity declarations (the door to external files and to
    // exponential expansion) make the document unacceptable.
    bool dtdIsHarmless()
    {
        // A '[' in the DTD text marks an internal subset; it is refused along with any parsed
        // entity or notation declaration, so a bare line such as <!DOCTYPE plist PUBLIC ...>
        // passes.
        if (m_xml.text().contains(u'[') || !m_xml.entityDeclarations().isEmpty()
            || !m_xml.notationDeclarations().isEmpty()) {
            fail(QStringLiteral("the document type declares entities or other content, which a property list never "
                                "does"));
            return false;
        }
        return true;
    }

    // The text content of a leaf element, ending at its end element.
    bool leafText(QString *text)
    {
        // The name is copied now because the reader's current name changes as tokens are read.
        const QString element = m_xml.name().toString();
        text->clear();
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Characters:
                // Text may arrive in several Characters tokens, for example on both sides of a
                // comment, so the pieces are appended.
                text->append(m_xml.text());
                break;
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::StartElement:
                fail(QStringLiteral("element <%1> inside <%2>").arg(m_xml.name(), element));
                return false;
            default: // comments and processing instructions pass
                if (refused(m_xml.tokenType()))
                    return false;
                break;
            }
        }
        // The document ended before the closing tag; the stream reader's error describes it.
        fail(QString());
        return false;
    }

    // The value whose start element is current; nil on failure.
    PlistValue value(int depth)
    {
        // The root is depth 1 and each array or dictionary level adds one, so the limit bounds how
        // deep this reader recurses.
        if (depth > PlistXml::kMaximumDepth)
            return fail(QStringLiteral("values are nested more than %1 levels deep").arg(PlistXml::kMaximumDepth));
        const QStringView name = m_xml.name();
        if (name == u"array")
            return array(depth);
        if (name == u"dict")
            return dictionary(depth);
        // <true/> and <false/> go through leafText, so white space inside them is tolerated but
        // any other text is refused.
        if (name == u"true" || name == u"false") {
            const bool flag = name == u"true";
            QString text;
            if (!leafText(&text))
                return PlistValue();
            if (!text.trimmed().isEmpty())
                return fail(QStringLiteral("<%1/> holds text").arg(flag ? u"true" : u"false"));
            return PlistValue::fromBool(flag);
        }
        const QString element = name.toString();
        // The element is checked before its content is read, so an unknown element is named
        // without consuming its text.
        if (element != u"string" && element != u"integer" && element != u"real" && element != u"date"
            && element != u"data")
            return fail(QStringLiteral("unknown element <%1>").arg(element));
        QString text;
        if (!leafText(&text))
            return PlistValue();
        if (element == u"string")
            return PlistValue::fromString(text);
        if (element == u"integer")
            return integer(text);
        if (element == u"real")
            return real(text);
        if (element == u"date")
            return date(text);
        return data(text);
    }

    // Reads items until nextStartElement reaches </array>; a nil item has already recorded its
    // failure and is passed up unchanged.
    PlistValue array(int depth)
    {
        PlistArray items;
        while (nextStartElement()) {
            const PlistValue item = value(depth + 1);
            if (item.isNull())
                return item;
            items.append(item);
        }
        // A false return from nextStartElement may also mean stray text or broken XML, which is
        // told apart from the closing tag here.
        if (!m_error.isEmpty() || m_xml.hasError())
            return fail(QString());
        return PlistValue::fromArray(items);
    }

    PlistValue dictionary(int depth)
    {
        PlistDictionary entries;
        while (nextStartElement()) {
            // Entries must alternate <key> and one value element; anything else in key position
            // fails.
            if (m_xml.name() != u"key")
                return fail(QStringLiteral("<%1> where a <key> belongs").arg(m_xml.name()));
            QString key;
            if (!leafText(&key))
                return PlistValue();
            // A key directly followed by </dict> has no value and fails, naming at most 40
            // characters of the key.
            if (!nextStartElement())
                return fail(QStringLiteral("the key \"%1\" has no value").arg(key.left(40)));
            const PlistValue item = value(depth + 1);
            if (item.isNull())
                return item;
            // A repeated key replaces the earlier value and keeps its first position.
            entries.insert(key, item);
        }
        if (!m_error.isEmpty() || m_xml.hasError())
            return fail(QString());
        return PlistValue::fromDictionary(entries);
    }

    PlistValue integer(const QString &text)
    {
        // Only an optional sign and decimal digits are accepted, so forms such as 0x1F, 1e3 or 1.0
        // fail; toLongLong then refuses anything beyond 64 bits.
        static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
        const QString digits = text.trimmed();
        bool ok = false;
        const qint64 number = form.match(digits).hasMatch() ? digits.toLongLong(&ok, 10) : 0;
        if (!ok)
            return fail(QStringLiteral("\"%1\" is not an integer").arg(digits.left(40)));
        // A value in 32-bit range, such as 42, comes back as 32-bit; 2147483648 is marked 64-bit.
        if (number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max())
            return PlistValue::fromInteger(qint32(number));
        return PlistValue::fromInteger64(number);
    }

    PlistValue real(const QString &text)
    {
        const QString digits = text.trimmed();
        const QString lower = digits.toLower();
        // The spelled-out words are compared without regard to case, and include the forms
        // realText writes: nan, +infinity, -infinity.
        if (lower == u"nan")
            return PlistValue::fromReal(std::numeric_limits<double>::quiet_NaN());
        if (lower == u"+infinity" || lower == u"infinity" || lower == u"+inf" || lower == u"inf")
            return PlistValue::fromReal(std::numeric_limits<double>::infinity());
        if (lower == u"-infinity" || lower == u"-inf")
            return PlistValue::fromReal(-std::numeric_limits<double>::infinity());
        bool ok = false;
        const double number = QLocale::c().toDouble(digits, &ok);
        // Any other non-finite result is refused, so infinities come only from the words above.
        if (!ok || !std::isfinite(number))
            return fail(QStringLiteral("\"%1\" is not a real number").arg(digits.left(40)));
        return PlistValue::fromReal(number);
    }

    PlistValue date(const QString &text)
    {
        // Only UTC times with a Z suffix are accepted, optionally with one to nine fraction
        // digits.
        static const QRegularExpression form(
            QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?Z$"));
        const QString trimmed = text.trimmed();
        const QRegularExpressionMatch match = form.match(trimmed);
        if (match.hasMatch()) {
            const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
            // The fraction is padded, then cut to three digits: .5 becomes 500 ms and .123456
            // becomes 123 ms. Without a fraction, the empty capture plus 00 gives 0.
            const int milliseconds = QString(match.captured(7) + QStringLiteral("00")).left(3).toInt();
            const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                             milliseconds);
            // Fields that fit the pattern but name no real day or time, such as month 13 or hour
            // 25, fall through to the failure.
            if (day.isValid() && time.isValid())
                return PlistValue::fromDate(QDateTime(day, time, QTimeZone::utc()));
        }
        return fail(QStringLiteral("\"%1\" is not a date in the form YYYY-MM-DDTHH:MM:SSZ").arg(trimmed.left(40)));
    }

    PlistValue data(const QString &text)
    {
        // Valid Base64 is ASCII, so the Latin-1 conversion keeps it intact; spaces, tabs and line
        // breaks are stripped before a strict decode.
        QByteArray base64 = text.toLatin1();
        base64.replace(' ', "").replace('\t', "").replace('\n', "").replace('\r', "");
        const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(QStringLiteral("the data element is not Base64"));
        return PlistValue::fromData(*decoded);
    }

    QXmlStreamReader m_xml;
    QString m_error;
};

// ---------------------------------------------------------------- writing

bool isXmlCharacter(char32_t c)
{
    // The characters XML 1.0 allows: control characters other than tab, LF and CR, surrogate
    // halves, U+FFFE and U+FFFF are excluded.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

class Writer
{
public:
    // Builds the text as a QString and encodes it as UTF-8 once at the end; an empty result means
    // failure, and error() gives the reason.
    QByteArray document(const PlistValue &value)
    {
        m_out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n");
        if (!write(value, 0))
            return QByteArray();
        m_out += QStringLiteral("</plist>\n");
        return m_out.toUtf8();
    }

    QString error() const { return m_error; }

private:
    bool fail(const QString &what)
    {
        m_error = what;
        return false;
    }

    void indent(int depth) { m_out += QString(depth, u'\t'); }

    // Always true, so that it can end a chain of && in write().
    bool leaf(const char *element, const QString &escapedText, int depth)
    {
        indent(depth);
        m_out += QStringLiteral("<%1>%2</%1>\n").arg(QLatin1String(element), escapedText);
        return true;
    }

    // Escapes markup characters. A CR becomes a character reference, as a
    // literal one would be read back as LF.
    bool escaped(const QString &text, QString *out)
    {
        out->clear();
        out->reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text.at(i);
            char32_t code = ch.unicode();
            // A valid surrogate pair is combined into one code point for the check; a lone high
            // surrogate keeps its own value, which lies outside the allowed ranges.
            if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(ch, text.at(i + 1));
            // The low-surrogate test catches a low half with no high half before it; a paired low
            // half is never reached here, because the ++i below skips it.
            if (!isXmlCharacter(code) || ch.isLowSurrogate())
                return fail(QStringLiteral("the text holds the character U+%1, which a property list cannot store")
                                .arg(uint(code), 4, 16, QLatin1Char('0')));
            // Characters above U+FFFF need no escaping and are copied as their two UTF-16 halves.
            if (code > 0xFFFF) {
                out->append(ch);
                out->append(text.at(++i));
                continue;
            }
            switch (code) {
            case '&':
                out->append(QStringLiteral("&amp;"));
                break;
            case '<':
                out->append(QStringLiteral("&lt;"));
                break;
            case '>':
                out->append(QStringLiteral("&gt;"));
                break;
            case '\r':
                out->append(QStringLiteral("&#13;"));
                break;
            default:
                out->append(ch);
            }
        }
        return true;
    }

    // An element holding count items, each written by writeItem.
    bool container(const char *element, int count, int depth, const std::function<bool(int)> &writeItem)
    {
        const QLatin1String name(element);
        indent(depth);
        // An empty container is written as a self-closing tag such as <array/>, which the reader
        // takes as a start element followed at once by its end.
        if (count == 0) {
            m_out += u'<' + name + QStringLiteral("/>\n");
            return true;
        }
        m_out += u'<' + name + QStringLiteral(">\n");
        for (int i = 0; i < count; ++i) {
            // Writing stops at the first item that fails; document() then drops the partly built
            // output.
            if (!writeItem(i))
                return false;
        }
        indent(depth);
        m_out += QStringLiteral("</") + name + QStringLiteral(">\n");
        return true;
    }

    static QString realText(double number)
    {
        if (std::isnan(number))
            return QStringLiteral("nan");
        if (std::isinf(number))
            return number > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
        // The shortest text that reads back as the same double, so 0.1 gives 0.1 rather than
        // 0.10000000000000001.
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }

    bool write(const PlistValue &value, int depth)
    {
        QString text;
        switch (value.kind()) {
        case PlistValue::Kind::String:
            return escaped(value.toString(), &text) && leaf("string", text, depth);
        case PlistValue::Kind::Integer:
            // Written as plain decimal whatever its width; the reader derives the width again from
            // the range.
            return leaf("integer", QString::number(value.toInteger()), depth);
        case PlistValue::Kind::Real:
            return leaf("real", realText(value.toReal()), depth);
        case PlistValue::Kind::Boolean:
            indent(depth);
            m_out += value.toBool() ? QStringLiteral("<true/>\n") : QStringLiteral("<false/>\n");
            return true;
        case PlistValue::Kind::Date: {
            const QDateTime moment = value.toDate();
            // The reader's pattern needs exactly four year digits, so a year outside 1 to 9999
            // could not be read back.
            if (moment.date().year() < 1 || moment.date().year() > 9999)
                return fail(QStringLiteral("the date lies outside the years 1 to 9999"));
            // Milliseconds are written only when non-zero; the stored moment is in UTC, so the
            // literal Z holds.
            const QString form = moment.time().msec() ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")
                                                      : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");
            return leaf("date", moment.toString(form), depth);
        }
        case PlistValue::Kind::Data:
            return leaf("data", QString::fromLatin1(value.toData().toBase64()), depth);
        case PlistValue::Kind::Array: {
            const PlistArray items = value.toArray();
            return container("array", int(items.size()), depth,
                             [&](int i) { return write(items.at(i), depth + 1); });
        }
        case PlistValue::Kind::Dictionary: {
            const PlistDictionary entries = value.toDictionary();
            return container("dict", entries.count(), depth, [&](int i) {
                // The key reuses the text buffer of the enclosing call; each <key> is written one
                // level deeper than <dict>, and its value at that same level.
                return escaped(entries.keyAt(i), &text) && leaf("key", text, depth + 1)
                    && write(entries.valueAt(i), depth + 1);
            });
        }
        case PlistValue::Kind::Nil:
            return fail(QStringLiteral("a property list cannot hold nil"));
        // File URLs and Other values have no property-list element here and are refused, naming
        // their type description.
        case PlistValue::Kind::Url:
        case PlistValue::Kind::Other:
            return fail(QStringLiteral("a property list cannot hold a %1").arg(value.typeDescription()));
        }
        return false;
    }

    QString m_out;
    QString m_error;
};

} // namespace

namespace PlistXml {

// Returns nil on failure; errorMessage, when given, is cleared on success and otherwise gets the
// position and the reason.
PlistValue read(const QByteArray &xml, QString *errorMessage)
{
    Reader reader(xml);
    const PlistValue value = reader.document();
    if (errorMessage)
        *errorMessage = value.isNull() ? reader.error() : QString();
    return value;
}

// Returns empty bytes on failure; a successful document always starts with the XML header, so it
// is never empty.
QByteArray write(const PlistValue &value, QString *errorMessage)
{
    Writer writer;
    const QByteArray xml = writer.document(value);
    if (errorMessage)
        *errorMessage = xml.isEmpty() ? writer.error() : QString();
    return xml;
}

} // namespace PlistXml
