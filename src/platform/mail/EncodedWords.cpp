// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/EncodedWords.h"

#include "platform/mail/MailCharset.h"
#include "platform/mail/TransferEncoding.h"
#include "platform/text/TextEncoding.h"

namespace EncodedWords {

namespace {

// wordLengthAt accepts a charset label of up to 64 characters; when the scan reaches a 65th
// character that is not "?", the word counts as malformed.
constexpr qsizetype kLongestCharsetName = 64;
const char kHexDigits[] = "0123456789ABCDEF";

// Only these bytes stay literal in qEncode, so a Q word is valid in a phrase as well as in
// unstructured text.
bool isQSafe(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
        || byte == '!' || byte == '*' || byte == '+' || byte == '-' || byte == '/';
}

// The length a byte takes in Q form: a blank becomes "_" (one character), and any other unsafe
// byte becomes "=XX" (three).
int qLength(unsigned char byte)
{
    return isQSafe(byte) || byte == ' ' ? 1 : 3;
}

int qLength(QByteArrayView bytes)
{
    int length = 0;
    for (const char c : bytes)
        length += qLength(static_cast<unsigned char>(c));
    return length;
}

// Base64 length rounded up to whole groups of four, padding included: 4 bytes give (6 / 3) * 4 =
// 8.
int bLength(qsizetype byteCount)
{
    return int((byteCount + 2) / 3 * 4);
}

bool isBase64Char(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
        || u == '=';
}

bool isPrintableAscii(QChar c)
{
    return c.unicode() > 0x20 && c.unicode() < 0x7F;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Drops an RFC 2231 language suffix, so "utf-8*en" gives "utf-8".
QString charsetWithoutLanguage(QStringView charset)
{
    const qsizetype star = charset.indexOf(QLatin1Char('*'));
    return (star >= 0 ? charset.left(star) : charset).toString();
}

struct WordParts
{
    QString charset;
    QByteArray bytes;
};

// The parts of a well-formed word (wordLengthAt said so).
WordParts parseWord(QStringView word)
{
    // The first "?" after "=?" ends the charset; the form letter follows it, and the text runs
    // from first + 3 up to the closing "?=". For "=?UTF-8?Q?a_b?=" (15 characters), first is 7,
    // the form is 'Q' and the text is 3 characters from index 10: "a_b".
    const qsizetype first = word.indexOf(QLatin1Char('?'), 2);
    const QChar form = word[first + 1];
    const QStringView encoded = word.sliced(first + 3, word.size() - first - 5);
    WordParts parts;
    parts.charset = charsetWithoutLanguage(word.sliced(2, first - 2));
    if (form == QLatin1Char('B') || form == QLatin1Char('b'))
        parts.bytes = TransferEncoding::decodeBase64(encoded.toLatin1());
    else
        parts.bytes = TransferEncoding::decodeEscapes(encoded, u'=', true);
    return parts;
}

QString encodeWordText(QByteArrayView bytes, Form form)
{
    if (form == Form::B)
        return QString::fromLatin1(bytes.toByteArray().toBase64());
    return QString::fromLatin1(qEncode(bytes));
}

// A decoder finds encoded words anywhere in a token, so a token that merely
// holds "=?" and a later "?=" is encoded too (RFC 2047 section 5 asks the
// same), or it could read back as something else.
bool couldReadAsEncodedWord(QStringView token)
{
    const qsizetype open = token.indexOf(u"=?");
    return open >= 0 && token.indexOf(u"?=", open + 2) >= 0;
}

bool needsEncoding(QStringView token)
{
    // Tokens are split at blanks, so any character outside 0x21..0x7E found here is a control or
    // non-ASCII character.
    if (token.size() > kLongestPlainToken || couldReadAsEncodedWord(token))
        return true;
    for (const QChar c : token) {
        if (!isPrintableAscii(c))
            return true;
    }
    return false;
}

} // namespace

QByteArray qEncode(QByteArrayView bytes)
{
    QByteArray out;
    // Worst case: every byte becomes "=XX".
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (isQSafe(byte)) {
            out.append(c);
        } else if (byte == ' ') {
            out.append('_');
        } else {
            out.append('=');
            // High nibble first: byte 0xE9 gives "=E9".
            out.append(kHexDigits[byte >> 4]);
            out.append(kHexDigits[byte & 0x0F]);
        }
    }
    return out;
}

QStringList encodeWords(const QString &text, const QString &charset, Form form, int firstWordLength)
{
    if (text.isEmpty())
        return {};
    TextEncoding encoding = TextEncoding::fromName(charset);
    // encode gives nullopt when the charset cannot hold the text. The label below is read after
    // this fallback, so the words name the charset actually used.
    std::optional<QByteArray> whole = encoding.canConvert() ? encoding.encode(text) : std::nullopt;
    if (!whole) {
        encoding = TextEncoding::utf8();
        whole = text.toUtf8();
    }
    const QString label = encoding.name();
    if (form == Form::Auto)
        form = qLength(*whole) <= bLength(whole->size()) ? Form::Q : Form::B;
    const QString prefix = QStringLiteral("=?%1?%2?").arg(label, form == Form::B ? u"B" : u"Q");
    // The prefix plus the closing "?=". With "=?UTF-8?Q?" this is 10 + 2 = 12, which leaves 63 of
    // 75 for the text.
    const int overhead = int(prefix.size()) + 2;
    // A first word too short to carry a few characters is not worth it: it
    // then takes the full length and starts a line of its own.
    int room = qMin(firstWordLength, kMaxWordLength) - overhead;
    if (room < 12)
        room = kMaxWordLength - overhead;

    QStringList words;
    auto addWord = [&](QStringView chunk) {
        // Every word gets the same prefix, so all words of one call share the charset and form.
        const QByteArray bytes = encoding.encode(chunk.toString()).value_or(QByteArray());
        words.append(prefix + encodeWordText(bytes, form) + QStringLiteral("?="));
    };
    qsizetype chunkStart = 0;
    qsizetype chunkBytes = 0;
    int chunkQLength = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, so a character outside the BMP never
        // straddles two words. A lone high surrogate at the end is taken alone.
        const qsizetype charLength = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = QStringView(text).sliced(i, charLength);
        const QByteArray bytes = encoding.isUtf8() ? character.toUtf8()
                                                   : encoding.encode(character.toString()).value_or(QByteArray());
        // The encoded length the chunk would have with this character. B must use the total byte
        // count because padding depends on it: with room 63, 45 bytes give 60, while 46 bytes give
        // 64 and force a cut.
        const int added = form == Form::B ? bLength(chunkBytes + bytes.size()) : chunkQLength + qLength(bytes);
        // i > chunkStart keeps at least one character in each word, even one too long for the
        // room, so the loop always advances.
        if (added > room && i > chunkStart) {
            addWord(QStringView(text).sliced(chunkStart, i - chunkStart));
            // Only the first word is held to firstWordLength; later words start lines of their
            // own.
            room = kMaxWordLength - overhead;
            chunkStart = i;
            chunkBytes = 0;
            chunkQLength = 0;
        }
        chunkBytes += bytes.size();
        chunkQLength += qLength(bytes);
        i += charLength;
    }
    // The text is not empty, so this last chunk always holds at least one character.
    addWord(QStringView(text).sliced(chunkStart));
    return words;
}

QString encode(const QString &text, const QString &charset, Form form)
{
    return encodeWords(text, charset, form).join(QLatin1Char(' '));
}

QString encodeText(const QString &text, int firstLineRoom, const QString &charset)
{
    QString out;
    out.reserve(text.size() * 2);
    const qsizetype size = text.size();
    qsizetype runStart = -1; // start of the run of tokens being encoded
    qsizetype runEnd = -1;
    // Leading blanks are copied as they are. A run that starts at the first token sits on the
    // first line after them, so the room it gets leaves them out.
    qsizetype firstToken = 0;
    while (firstToken < size && isBlank(text[firstToken]))
        ++firstToken;
    auto flushRun = [&] {
        if (runStart >= 0) {
            // For example, with firstLineRoom 60 and text "  Grüße", firstToken is 2 and the first
            // word gets 58.
            const int room = runStart == firstToken ? firstLineRoom - int(firstToken) : kMaxWordLength;
            out += encodeWords(text.mid(runStart, runEnd - runStart), charset, Form::Auto, room)
                       .join(QLatin1Char(' '));
        }
        runStart = -1;
    };
    qsizetype i = 0;
    while (i < size) {
        qsizetype blankEnd = i;
        while (blankEnd < size && isBlank(text[blankEnd]))
            ++blankEnd;
        qsizetype tokenEnd = blankEnd;
        while (tokenEnd < size && !isBlank(text[tokenEnd]))
            ++tokenEnd;
        const QStringView token = QStringView(text).sliced(blankEnd, tokenEnd - blankEnd);
        // A token is empty only after trailing blanks at the end of the text.
        if (!token.isEmpty() && needsEncoding(token)) {
            // Blanks between two encoded tokens go inside the words, where
            // they survive; a reader drops blanks between words.
            if (runStart < 0) {
                // Blanks before a run are copied literally. Later blanks up to runEnd fall inside
                // the run's text and are encoded with it.
                out += QStringView(text).sliced(i, blankEnd - i);
                runStart = blankEnd;
            }
            runEnd = tokenEnd;
        } else {
            // The pending run is written first, so the blanks before this plain token, copied
            // literally, stay between the encoded words and the token.
            flushRun();
            out += QStringView(text).sliced(i, tokenEnd - i);
        }
        i = tokenEnd;
    }
    flushRun();
    return out;
}

qsizetype wordLengthAt(QStringView text, qsizetype pos)
{
    const qsizetype size = text.size();
    // Every malformed shape returns 0, which callers read as "no word here".
    if (pos + 1 >= size || text[pos] != QLatin1Char('=') || text[pos + 1] != QLatin1Char('?'))
        return 0;
    qsizetype i = pos + 2;
    while (i < size && text[i] != QLatin1Char('?') && isPrintableAscii(text[i])) {
        if (i - pos - 2 >= kLongestCharsetName)
            return 0;
        ++i;
    }
    // An empty charset is refused, and the form must be a single letter between two "?".
    if (i == pos + 2 || i + 2 >= size || text[i] != QLatin1Char('?') || text[i + 2] != QLatin1Char('?'))
        return 0;
    const QChar form = text[i + 1].toUpper();
    if (form != QLatin1Char('B') && form != QLatin1Char('Q'))
        return 0;
    qsizetype j = i + 3;
    while (j < size && text[j] != QLatin1Char('?')) {
        if (!isPrintableAscii(text[j]) || (form == QLatin1Char('B') && !isBase64Char(text[j])))
            return 0;
        ++j;
    }
    // The first "?" after the form must be followed by "="; no later "?=" is searched for.
    if (j + 1 >= size || text[j + 1] != QLatin1Char('='))
        return 0;
    return j + 2 - pos;
}

bool isEncodedWord(QStringView token)
{
    // Equality with the token size rejects a token that has text after a valid word.
    return token.size() > 2 && wordLengthAt(token, 0) == token.size();
}

QString decode(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // Each word is whole in itself (RFC 2047) and is decoded on its own. Only
    // a word that ends inside a character, as careless writers split them,
    // waits for the next word of its charset to complete it.
    QByteArray pendingBytes;
    QString pendingCharset;
    bool havePending = false;
    bool lastWasWord = false;
    auto flush = [&] {
        if (havePending)
            out += MailCharset::decode(pendingBytes, pendingCharset);
        pendingBytes.clear();
        havePending = false;
    };
    qsizetype plainStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // After a malformed "=?" the search resumes one character later, so an "=?" that starts
        // inside it is still found.
        const qsizetype at = text.indexOf(u"=?", i);
        if (at < 0)
            break;
        const qsizetype length = wordLengthAt(text, at);
        if (length == 0) {
            i = at + 1;
            continue;
        }
        const QStringView between = text.sliced(plainStart, at - plainStart);
        bool onlyBlanks = true;
        for (const QChar c : between)
            onlyBlanks = onlyBlanks && (isBlank(c) || c == QLatin1Char('\r') || c == QLatin1Char('\n'));
        // Text made only of blanks, CR and LF between two words is dropped. Before the first word
        // lastWasWord is false, so leading text is always kept.
        const bool adjacent = lastWasWord && onlyBlanks;
        if (!adjacent) {
            flush();
            out += between;
        }
        const WordParts parts = parseWord(text.sliced(at, length));
        // Charsets are compared without case, so "utf-8" bytes can complete a character begun
        // under "UTF-8". When the word is not adjacent, flush has already cleared any pending
        // bytes.
        if (!havePending || parts.charset.compare(pendingCharset, Qt::CaseInsensitive) != 0) {
            flush();
            pendingCharset = parts.charset;
            havePending = true;
        }
        pendingBytes += parts.bytes;
        // Bytes stay pending only when they stop inside a character; the next non-adjacent text or
        // word of another charset flushes them anyway.
        if (!MailCharset::endsInsideCharacter(pendingBytes, pendingCharset))
            flush();
        lastWasWord = true;
        i = plainStart = at + length;
    }
    flush();
    // Text after the last well-formed word is kept as written, including any malformed "=?".
    out += text.sliced(plainStart);
    return out;
}

} // namespace EncodedWords
