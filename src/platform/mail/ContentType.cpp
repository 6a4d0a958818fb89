// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/ContentType.h"

#include "platform/mail/EncodedWords.h"
#include "platform/mail/MailCharset.h"
#include "platform/mail/TransferEncoding.h"

#include <QMap>

#include <algorithm>

namespace {

// Longest parameter value written on one piece; longer ones are continued.
constexpr qsizetype kPieceLength = 60;
// Real fields carry a handful of parameters; a field with thousands is junk
// and only costs time.
constexpr qsizetype kMaxParameters = 256;

// One parameter as cut from the field: the name lowered and the value unquoted, before RFC 2231
// sections of one name are joined.
struct RawParameter
{
    QString name; // small letters, with any "*" and section number
    QString value;
};

// Whether the character may stand in an unquoted RFC 2045 token: printable ASCII except the blank
// and the special characters listed below.
bool isTokenChar(QChar c)
{
    const char16_t u = c.unicode();
    // Control characters, the blank, DEL and everything beyond ASCII all need quoting.
    if (u <= 0x20 || u >= 0x7F)
        return false;
    return !QStringView(u"()<>@,;:\\\"/[]?=").contains(c);
}

// Bytes written as they are in an RFC 2231 extended value; any other byte is written as %XX. Bytes
// of 0x80 and up are negative when char is signed and match no range, so they are always escaped.
bool isAttributeChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '!' || c == '$' || c == '&' || c == '+';
}

QString percentEncoded(char c)
{
    // The byte is cast to unsigned so both halves index the table from 0 to 15: 0xE9 gives
    // digits[14] and digits[9], "%E9".
    static const char digits[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    const char encoded[] = {'%', digits[byte >> 4], digits[byte & 0x0F]};
    return QString::fromLatin1(encoded, 3);
}

// Splits at ";" outside double quotes; inside quotes a backslash skips the next character, so \"
// does not end the quote. `a; b="x;y"` gives "a" and ` b="x;y"`. An unclosed quote runs to the end
// of the field.
QList<QStringView> splitOutsideQuotes(QStringView field)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (quoted && c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(';') && !quoted) {
            pieces.append(field.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The last piece is always added, so the list is never empty, even for an empty field; parse
    // relies on this for pieces.first().
    pieces.append(field.sliced(start));
    return pieces;
}

// A value without a leading quote comes back trimmed and otherwise as it is. A quoted one yields
// the text up to the closing quote, with each backslash pair taken literally: `"a\"b" x` gives
// `a"b`, and what follows the quote is dropped.
QString unquote(QStringView value)
{
    value = value.trimmed();
    if (!value.startsWith(QLatin1Char('"')))
        return value.toString();
    QString out;
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('"'))
            break;
        // A backslash as the last character has nothing to escape and is kept.
        if (c == QLatin1Char('\\') && i + 1 < value.size())
            ++i;
        out += value[i];
    }
    return out;
}

QString quoted(const QString &value)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// Joins RFC 2231 sections and decodes extended values.
QList<QPair<QString, QString>> assemble(const QList<RawParameter> &raw)
{
    // One RFC 2231 piece. A plain "name*" with no number is stored as section 0.
    struct Section
    {
        int number;
        bool extended;
        QString value;
    };
    // Names in the order they first appear, so the result keeps the field's order.
    QList<QString> order;
    QMap<QString, QString> plain;
    QMap<QString, QList<Section>> sectioned;
    for (const RawParameter &parameter : raw) {
        QString name = parameter.name;
        // A trailing "*" marks an extended value (charset'language'percent-escapes). "title*0*" is
        // extended, leaving "title*0": section 0 of "title".
        const bool extended = name.endsWith(QLatin1Char('*'));
        if (extended)
            name.chop(1);
        int number = -1;
        const qsizetype star = name.indexOf(QLatin1Char('*'));
        if (star >= 0) {
            bool ok = false;
            number = name.mid(star + 1).toInt(&ok);
            // A piece with a bad section number, such as "title*x", is dropped.
            if (!ok || number < 0)
                continue;
            name.truncate(star);
        }
        if (!order.contains(name))
            order.append(name);
        // Of plain duplicates the first wins. If a name has both plain and sectioned forms, only
        // the sectioned one is used below.
        if (extended || number >= 0)
            sectioned[name].append({qMax(number, 0), extended, parameter.value});
        else if (!plain.contains(name))
            plain.insert(name, parameter.value);
    }
    QList<QPair<QString, QString>> out;
    for (const QString &name : order) {
        if (!sectioned.contains(name)) {
            out.append({name, EncodedWords::decode(plain.value(name))});
            continue;
        }
        QList<Section> sections = sectioned.value(name);
        // Stable, so sections with the same number keep their field order.
        std::stable_sort(sections.begin(), sections.end(),
                         [](const Section &a, const Section &b) { return a.number < b.number; });
        QString charset;
        QByteArray bytes;
        for (int i = 0; i < sections.size(); ++i) {
            QStringView value = sections[i].value;
            if (!sections[i].extended) {
                // Sections without "*" are taken as their UTF-8 bytes, with no escape decoding.
                bytes += value.toUtf8();
                continue;
            }
            // Only the first section carries the charset'language' prefix. Without two apostrophes
            // the whole value counts as text and no charset is set.
            if (i == 0) {
                // charset'language'text
                const qsizetype first = value.indexOf(QLatin1Char('\''));
                const qsizetype second = first >= 0 ? value.indexOf(QLatin1Char('\''), first + 1) : -1;
                if (second >= 0) {
                    charset = value.left(first).toString();
                    value = value.sliced(second + 1);
                }
            }
            // `title*0*=UTF-8''a%20; title*1="b"` gives charset UTF-8 and the bytes of "a " then
            // "b".
            bytes += TransferEncoding::decodeEscapes(value, u'%');
        }
        out.append({name, MailCharset::decode(bytes, charset)});
    }
    return out;
}

} // namespace

ContentType ContentType::parse(QStringView field)
{
    const QList<QStringView> pieces = splitOutsideQuotes(field);
    ContentType result;
    // The leading word, lowered; empty when the field starts with ";" or is empty.
    result.m_value = pieces.first().trimmed().toString().toLower();
    QList<RawParameter> raw;
    // The limit counts collected pieces, so each section of a continued value counts once.
    for (qsizetype i = 1; i < pieces.size() && raw.size() < kMaxParameters; ++i) {
        const qsizetype equals = pieces[i].indexOf(QLatin1Char('='));
        // Pieces without "=" or starting with "=" are skipped.
        if (equals <= 0)
            continue;
        const QString name = pieces[i].left(equals).trimmed().toString().toLower();
        if (!name.isEmpty())
            raw.append({name, unquote(pieces[i].sliced(equals + 1))});
    }
    result.m_parameters = assemble(raw);
    return result;
}

bool ContentType::hasParameter(QStringView name) const
{
    // Linear search, case-insensitive, for any parameter of that name.
    return std::any_of(m_parameters.cbegin(), m_parameters.cend(), [&](const auto &parameter) {
        return QStringView(parameter.first).compare(name, Qt::CaseInsensitive) == 0;
    });
}

QString ContentType::parameter(QStringView name) const
{
    // The first match wins; names from parse appear once each.
    for (const auto &parameter : m_parameters) {
        if (QStringView(parameter.first).compare(name, Qt::CaseInsensitive) == 0)
            return parameter.second;
    }
    return {};
}

void ContentType::setParameter(const QString &name, const QString &value)
{
    for (auto &parameter : m_parameters) {
        if (parameter.first.compare(name, Qt::CaseInsensitive) == 0) {
            parameter.second = value;
            return;
        }
    }
    // A new name keeps its letter case as given, unlike parsed names, which are lowered.
    m_parameters.append({name, value});
}

// Parameters are joined with "; " on one line. Each long value is split into sections, but the
// field itself is not folded here.
QString ContentType::toString() const
{
    QString out = m_value;
    for (const auto &parameter : m_parameters)
        out += QStringLiteral("; ") + formatParameter(parameter.first, parameter.second);
    return out;
}

QString ContentType::formatParameter(const QString &name, const QString &value)
{
    bool ascii = true;
    // An empty value is not a token, so it comes out as name="".
    bool token = !value.isEmpty();
    for (const QChar c : value) {
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
        token = token && isTokenChar(c);
    }
    // "a.pdf" gives filename=a.pdf, and "my file.pdf" gives filename="my file.pdf". Values longer
    // than 60 characters, or not printable ASCII, go the RFC 2231 way.
    if (ascii && value.size() <= kPieceLength)
        return name + QLatin1Char('=') + (token ? value : quoted(value));

    // RFC 2231: percent-encoded UTF-8, in sections that each fit a line and
    // never split a "%XX".
    QStringList pieces;
    // Only non-ASCII values get the UTF-8'' prefix (no language). It counts toward the first
    // piece's 60 characters.
    QString piece = ascii ? QString() : QStringLiteral("UTF-8''");
    auto addUnit = [&](const QString &unit) {
        // A new piece starts when the unit would pass 60, except when the piece is empty or holds
        // only the prefix. So no piece is empty and a %XX is never cut.
        if (piece.size() + unit.size() > kPieceLength && !piece.isEmpty() && piece != QLatin1String("UTF-8''")) {
            pieces.append(piece);
            piece.clear();
        }
        piece += unit;
    };
    if (ascii) {
        for (const QChar c : value)
            addUnit(QString(c));
    } else {
        // Each byte of a multibyte UTF-8 sequence is escaped on its own.
        for (const char c : value.toUtf8()) {
            if (isAttributeChar(c))
                addUnit(QString(QLatin1Char(c)));
            else
                addUnit(percentEncoded(c));
        }
    }
    pieces.append(piece);
    // One piece happens only for non-ASCII values, since ASCII values of more than 60 characters
    // always fill two or more pieces.
    if (pieces.size() == 1)
        return name + QStringLiteral("*=") + pieces.first();
    QStringList sections;
    // 130 ASCII characters give name*0="(60)"; name*1="(60)"; name*2="(10)". Non-ASCII sections
    // end in "*" and stay unquoted, since they hold only attribute characters and %XX.
    for (int i = 0; i < pieces.size(); ++i) {
        if (ascii)
            sections.append(QStringLiteral("%1*%2=%3").arg(name).arg(i).arg(quoted(pieces[i])));
        else
            sections.append(QStringLiteral("%1*%2*=%3").arg(name).arg(i).arg(pieces[i]));
    }
    return sections.join(QStringLiteral("; "));
}
