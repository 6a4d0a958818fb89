// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MailAddress.h"

#include "platform/mail/EncodedWords.h"

namespace MailAddress {

namespace {

struct Range
{
    qsizetype start;
    qsizetype end;
};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isAtext(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    return u < 0x80 && u != 0 && std::char_traits<char>::find("!#$%&'*+-/=?^_`{|}~", 19, char(u)) != nullptr;
}

bool isPrintableOrBlank(QChar c)
{
    return (c.unicode() >= 0x20 && c.unicode() < 0x7F) || c == QLatin1Char('\t');
}

// True when a run without blanks is too long to fold onto a line: such a
// name must go out in encoded words, which fold between them.
bool hasOverlongWord(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = isBlank(c) ? 0 : run + 1;
        if (run > EncodedWords::kLongestPlainToken)
            return true;
    }
    return false;
}

// Index just after the quoted string that starts at i, or the end of the
// text when the string is not closed.
qsizetype skipQuoted(QStringView text, qsizetype i, bool *closed = nullptr)
{
    for (++i; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\')) {
            ++i;
        } else if (text[i] == QLatin1Char('"')) {
            if (closed)
                *closed = true;
            return i + 1;
        }
    }
    if (closed)
        *closed = false;
    return text.size();
}

// Index just after the comment that starts at i, nested comments included.
qsizetype skipComment(QStringView text, qsizetype i, bool *closed = nullptr)
{
    int depth = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && --depth == 0) {
            if (closed)
                *closed = true;
            return i + 1;
        }
    }
    if (closed)
        *closed = false;
    return text.size();
}

QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

QList<Range> splitEntries(QStringView field, bool *hasGroup)
{
    QList<Range> entries;
    qsizetype start = 0;
    bool inAngle = false;
    bool inGroup = false;
    qsizetype i = 0;
    while (i < field.size()) {
        const QChar c = field[i];
        if (c == QLatin1Char('"')) {
            i = skipQuoted(field, i);
            continue;
        }
        if (c == QLatin1Char('(')) {
            i = skipComment(field, i);
            continue;
        }
        if (c == QLatin1Char('<')) {
            inAngle = true;
        } else if (c == QLatin1Char('>')) {
            inAngle = false;
        } else if (!inAngle) {
            // An encoded word may hold a comma or colon its writer left raw.
            if (const qsizetype word = EncodedWords::wordLengthAt(field, i)) {
                i += word;
                continue;
            }
            if (c == QLatin1Char(',')) {
                entries.append({start, i});
                start = i + 1;
            } else if (c == QLatin1Char(':') && !inGroup) {
                inGroup = true;
                *hasGroup = true;
                start = i + 1;
            } else if (c == QLatin1Char(';') && inGroup) {
                entries.append({start, i});
                start = i + 1;
                inGroup = false;
            }
        }
        ++i;
    }
    entries.append({start, field.size()});
    return entries;
}

// Position of the first "<" outside quotes and comments, or -1.
qsizetype angleStart(QStringView entry)
{
    qsizetype i = 0;
    while (i < entry.size()) {
        const QChar c = entry[i];
        if (c == QLatin1Char('"'))
            i = skipQuoted(entry, i);
        else if (c == QLatin1Char('('))
            i = skipComment(entry, i);
        else if (c == QLatin1Char('<'))
            return i;
        else
            ++i;
    }
    return -1;
}

// The text a phrase shows. A phrase wholly in double quotes is taken as one
// quoted name even when it holds more double quotes, which some writers put
// in unescaped.
QString phraseText(QStringView phrase)
{
    phrase = phrase.trimmed();
    if (phrase.size() >= 2 && phrase.front() == QLatin1Char('"') && phrase.back() == QLatin1Char('"'))
        return EncodedWords::decode(unescape(phrase.sliced(1, phrase.size() - 2)));
    QString out;
    qsizetype i = 0;
    while (i < phrase.size()) {
        const QChar c = phrase[i];
        if (c == QLatin1Char('"')) {
            bool closed = false;
            const qsizetype end = skipQuoted(phrase, i, &closed);
            out += unescape(phrase.sliced(i + 1, end - i - (closed ? 2 : 1)));
            i = end;
        } else if (c == QLatin1Char('(')) {
            i = skipComment(phrase, i);
        } else {
            out += c;
            ++i;
        }
    }
    return EncodedWords::decode(out).trimmed();
}

// The text outside comments, and the comments' contents.
void splitComments(QStringView text, QString *outside, QString *comments)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('(')) {
            bool closed = false;
            const qsizetype end = skipComment(text, i, &closed);
            if (!comments->isEmpty())
                *comments += QLatin1Char(' ');
            *comments += unescape(text.sliced(i + 1, end - i - (closed ? 2 : 1)));
            i = end;
        } else if (c == QLatin1Char('"')) {
            const qsizetype end = skipQuoted(text, i);
            *outside += text.sliced(i, end - i);
            i = end;
        } else {
            *outside += c;
            ++i;
        }
    }
}

Mailbox parseEntry(QStringView entry)
{
    Mailbox mailbox;
    entry = entry.trimmed();
    mailbox.source = entry.toString();
    const qsizetype lt = angleStart(entry);
    if (lt >= 0) {
        qsizetype gt = entry.indexOf(QLatin1Char('>'), lt);
        if (gt < 0)
            gt = entry.size();
        QStringView inner = entry.sliced(lt + 1, gt - lt - 1).trimmed();
        // An obsolete source route ("@relay:") is not part of the address.
        if (inner.startsWith(QLatin1Char('@')) && inner.contains(QLatin1Char(':')))
            inner = inner.sliced(inner.lastIndexOf(QLatin1Char(':')) + 1);
        mailbox.address = inner.toString();
        mailbox.displayName = phraseText(entry.left(lt));
        return mailbox;
    }
    QString outside;
    QString comments;
    splitComments(entry, &outside, &comments);
    mailbox.address = outside.trimmed();
    mailbox.displayName = EncodedWords::decode(comments).trimmed();
    return mailbox;
}

// True when the phrase reads back as written: atoms, well-formed encoded
// words, quoted strings and comments, each standing apart. Periods outside
// quotes are an obsolete form that strict readers refuse.
bool isCleanPhrase(QStringView phrase)
{
    qsizetype i = 0;
    while (i < phrase.size()) {
        const QChar c = phrase[i];
        if (isBlank(c)) {
            ++i;
            continue;
        }
        const bool afterBlank = i == 0 || isBlank(phrase[i - 1]);
        qsizetype end;
        bool closed = true;
        if (c == QLatin1Char('"')) {
            end = skipQuoted(phrase, i, &closed);
        } else if (c == QLatin1Char('(')) {
            end = skipComment(phrase, i, &closed);
        } else {
            end = i;
            while (end < phrase.size() && isAtext(phrase[end]))
                ++end;
            if (end == i)
                return false; // a special character outside quotes
            const QStringView atom = phrase.sliced(i, end - i);
            if (atom.contains(u"=?")
                && (!EncodedWords::isEncodedWord(atom) || atom.size() > EncodedWords::kMaxWordLength))
                return false;
        }
        if (!closed)
            return false;
        // A quoted string that touches the word before or after it is how an
        // unescaped double quote inside a quoted name shows.
        if (!afterBlank || (end < phrase.size() && !isBlank(phrase[end])))
            return false;
        i = end;
    }
    return true;
}

bool isCleanEntry(QStringView entry)
{
    for (const QChar c : entry) {
        if (!isPrintableOrBlank(c))
            return false;
    }
    if (hasOverlongWord(entry))
        return false;
    // A bare address in ASCII needs nothing; its comments are comments.
    const qsizetype lt = angleStart(entry);
    return lt < 0 || isCleanPhrase(entry.left(lt).trimmed());
}

QString rebuiltEntry(QStringView entry, const QString &charset)
{
    const Mailbox mailbox = parseEntry(entry);
    const bool nameOnly = angleStart(entry) < 0 && !mailbox.address.contains(QLatin1Char('@'));
    if (nameOnly)
        return quoteDisplayName(phraseText(entry), charset);
    return formatMailbox(mailbox.displayName, mailbox.address, charset);
}

} // namespace

QList<Mailbox> parseList(QStringView field)
{
    bool hasGroup = false;
    QList<Mailbox> mailboxes;
    for (const Range &range : splitEntries(field, &hasGroup)) {
        const QStringView entry = field.sliced(range.start, range.end - range.start).trimmed();
        if (!entry.isEmpty())
            mailboxes.append(parseEntry(entry));
    }
    return mailboxes;
}

QString bareAddress(QStringView field)
{
    for (const Mailbox &mailbox : parseList(field)) {
        if (!mailbox.address.isEmpty())
            return mailbox.address;
    }
    return {};
}

QString quoteDisplayName(const QString &name, const QString &charset)
{
    if (name.isEmpty())
        return {};
    bool printable = true;
    for (const QChar c : name)
        printable = printable && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    // Text that reads as an encoded word is encoded too: many readers decode
    // such words even inside quotes. So is a word too long for one line.
    if (!printable || name.contains(u"=?") || hasOverlongWord(name))
        return EncodedWords::encode(name, charset);
    bool plainWords = !name.startsWith(QLatin1Char(' ')) && !name.endsWith(QLatin1Char(' '))
        && !name.contains(u"  ");
    for (const QChar c : name)
        plainWords = plainWords && (isAtext(c) || c == QLatin1Char(' '));
    if (plainWords)
        return name;
    QString quoted;
    quoted.reserve(name.size() + 4);
    quoted += QLatin1Char('"');
    for (const QChar c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString formatMailbox(const QString &displayName, const QString &address, const QString &charset)
{
    if (displayName.isEmpty())
        return address;
    return quoteDisplayName(displayName, charset) + QStringLiteral(" <") + address + QLatin1Char('>');
}

QString encodeForHeader(const QString &field, const QString &charset)
{
    bool hasGroup = false;
    const QList<Range> entries = splitEntries(field, &hasGroup);
    if (hasGroup)
        return field;
    QStringList parts;
    for (const Range &range : entries) {
        const QStringView entry = QStringView(field).sliced(range.start, range.end - range.start).trimmed();
        if (entry.isEmpty())
            continue;
        parts.append(isCleanEntry(entry) ? entry.toString() : rebuiltEntry(entry, charset));
    }
    return parts.join(QStringLiteral(", "));
}

bool isValidEnvelopeAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    }
    return true;
}

} // namespace MailAddress
