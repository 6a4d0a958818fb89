// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/TransferEncoding.h"

#include "platform/text/HexDigit.h"

#include <algorithm>
#include <cstring>

namespace TransferEncoding {

namespace {

constexpr int kQpLineLimit = 76;
constexpr int kSmtpLineLimit = 998;
const char kHexDigits[] = "0123456789ABCDEF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Bytes written as they are: printable ASCII except "=", and, inside a
// line, blanks and tabs. A blank at the end of a line would be taken for
// transport padding and dropped by the reader, so there it is encoded.
struct QpLiterals
{
    bool inside[256] = {};
    bool atEnd[256] = {};

    constexpr QpLiterals()
    {
        for (int byte = 33; byte <= 126; ++byte) {
            inside[byte] = byte != '=';
            atEnd[byte] = byte != '=';
        }
        inside[int(' ')] = true;
        inside[int('\t')] = true;
    }
};
constexpr QpLiterals kQpLiterals;

// Encodes one line (without its line end) at out, breaking it softly so
// that no output line exceeds 76 characters; returns the end of what it
// wrote. out has room for the worst case (see lineRoom). Runs of bytes
// that stay as they are are copied whole: bodies are mostly such text.
char *encodeQpLine(QByteArrayView line, QByteArrayView lineEnd, char *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(line.data());
    const auto *const end = p + line.size();
    int column = 0;
    const auto softBreak = [&] {
        *out++ = '=';
        std::memcpy(out, lineEnd.data(), size_t(lineEnd.size()));
        out += lineEnd.size();
        column = 0;
    };
    const auto put = [&](unsigned char byte, bool literal, int limit) {
        const int width = literal ? 1 : 3;
        if (column + width > limit)
            softBreak();
        if (literal) {
            *out++ = char(byte);
        } else {
            *out++ = '=';
            *out++ = kHexDigits[byte >> 4];
            *out++ = kHexDigits[byte & 0x0F];
        }
        column += width;
    };
    if (p == end)
        return out;
    // Any character but the last must leave room for the "=" of a soft
    // break; the last may fill the line to 76.
    const auto *const last = end - 1;
    while (p < last) {
        const auto *run = p;
        const auto *const runLimit = std::min(last, p + (kQpLineLimit - 1 - column));
        while (run < runLimit && kQpLiterals.inside[*run])
            ++run;
        if (run > p) {
            std::memcpy(out, p, size_t(run - p));
            out += run - p;
            column += int(run - p);
            p = run;
            continue;
        }
        put(*p, kQpLiterals.inside[*p], kQpLineLimit - 1);
        ++p;
    }
    put(*last, kQpLiterals.atEnd[*last], kQpLineLimit);
    return out;
}

// The most a line of size bytes and its line end can take encoded: three
// characters a byte, and a soft break at the latest every 73 characters.
qsizetype lineRoom(qsizetype size, qsizetype lineEndSize)
{
    return 3 * size + (3 * size / 73 + 2) * (1 + lineEndSize) + lineEndSize;
}

// How often the byte occurs; memchr steps from one to the next many bytes
// at a time, and line ends are tens of bytes apart.
qsizetype countByte(QByteArrayView bytes, char byte)
{
    qsizetype count = 0;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p < end) {
        const auto *found = static_cast<const char *>(std::memchr(p, byte, size_t(end - p)));
        if (!found)
            break;
        ++count;
        p = found + 1;
    }
    return count;
}

// Eight bytes at a time: whether any has its high bit set, or (with
// nulToo) is NUL.
constexpr quint64 kHighBits = 0x8080808080808080ULL;
constexpr quint64 kLowBits = 0x0101010101010101ULL;

bool hasHighOrNul(const char *p, const char *end, bool nulToo)
{
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & kHighBits)
            return true;
        if (nulToo && ((word - kLowBits) & ~word & kHighBits))
            return true;
    }
    for (; p < end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte > 127 || (nulToo && byte == 0))
            return true;
    }
    return false;
}

} // namespace

QByteArray encodeQuotedPrintable(QByteArrayView bytes, QByteArrayView lineEnd)
{
    // Written through a pointer into a buffer grown line by line: appending
    // byte by byte costs more than the encoding, and bodies are encoded once
    // per message of a mailing.
    QByteArray out;
    qsizetype used = 0;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start <= size) {
        qsizetype lf = bytes.indexOf('\n', start);
        const bool hasBreak = lf >= 0;
        if (!hasBreak)
            lf = size;
        qsizetype end = lf;
        if (hasBreak && end > start && bytes[end - 1] == '\r')
            --end; // CR LF is one hard break
        const qsizetype room = used + lineRoom(end - start, lineEnd.size());
        if (out.size() < room)
            out.resize(std::max(room, 2 * out.size() + (size - start) + 64));
        char *written = encodeQpLine(bytes.sliced(start, end - start), lineEnd, out.data() + used);
        if (hasBreak) {
            std::memcpy(written, lineEnd.data(), size_t(lineEnd.size()));
            written += lineEnd.size();
        }
        used = written - out.constData();
        if (!hasBreak)
            break;
        start = lf + 1;
    }
    out.truncate(used);
    return out;
}

QString encodeQuotedPrintable(QStringView text, QByteArrayView lineEnd)
{
    return QString::fromLatin1(encodeQuotedPrintable(QByteArrayView(text.toUtf8()), lineEnd));
}

QByteArray decodeQuotedPrintable(QByteArrayView encoded)
{
    QByteArray out;
    out.reserve(encoded.size());
    const qsizetype size = encoded.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype lf = encoded.indexOf('\n', start);
        const bool hasBreak = lf >= 0;
        if (!hasBreak)
            lf = size;
        qsizetype end = lf;
        const bool crlf = hasBreak && end > start && encoded[end - 1] == '\r';
        if (crlf)
            --end;
        while (end > start && isBlank(encoded[end - 1]))
            --end;
        bool softBreak = false;
        for (qsizetype i = start; i < end; ++i) {
            const char c = encoded[i];
            if (c != '=') {
                out.append(c);
                continue;
            }
            if (i + 1 == end) {
                softBreak = true;
                break;
            }
            if (i + 2 < end) {
                const int high = hexDigitValue(static_cast<unsigned char>(encoded[i + 1]));
                const int low = hexDigitValue(static_cast<unsigned char>(encoded[i + 2]));
                if (high >= 0 && low >= 0) {
                    out.append(char(high * 16 + low));
                    i += 2;
                    continue;
                }
            }
            out.append('=');
        }
        if (hasBreak && !softBreak)
            out.append(crlf ? QByteArrayView("\r\n") : QByteArrayView("\n"));
        start = lf + 1;
    }
    return out;
}

QByteArray encodeBase64Lines(QByteArrayView bytes, int lineLength, QByteArrayView lineEnd)
{
    const QByteArray plain = bytes.toByteArray().toBase64();
    if (lineLength <= 0 || plain.size() <= lineLength)
        return plain;
    QByteArray out;
    out.reserve(plain.size() + (plain.size() / lineLength + 1) * lineEnd.size());
    for (qsizetype i = 0; i < plain.size(); i += lineLength) {
        if (i > 0)
            out.append(lineEnd);
        out.append(QByteArrayView(plain).sliced(i, qMin<qsizetype>(lineLength, plain.size() - i)));
    }
    return out;
}

QByteArray decodeBase64(QByteArrayView encoded)
{
    // Bit by bit, so line ends, blanks and junk are skipped, and a padding
    // "=" closes one run of data and lets another follow (some mailers encode
    // each line on its own).
    QByteArray out;
    out.reserve(encoded.size() / 4 * 3 + 3);
    quint32 bits = 0;
    int bitCount = 0;
    for (const char c : encoded) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else {
            if (c == '=')
                bitCount = 0;
            continue;
        }
        bits = (bits << 6) | quint32(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.append(char((bits >> bitCount) & 0xFF));
        }
    }
    return out;
}

QByteArray toCrlf(QByteArrayView bytes)
{
    // Every message body and attachment of a mailing passes through here:
    // runs between line ends are copied whole into a buffer sized up front,
    // never a byte at a time.
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    const qsizetype lineFeeds = countByte(bytes, '\n');
    const qsizetype returns = countByte(bytes, '\r');
    QByteArray out(bytes.size() + lineFeeds + returns, Qt::Uninitialized);
    char *o = out.data();
    if (returns == 0) {
        while (p < end) {
            const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const char *const runEnd = lf ? lf : end;
            std::memcpy(o, p, size_t(runEnd - p));
            o += runEnd - p;
            if (!lf)
                break;
            *o++ = '\r';
            *o++ = '\n';
            p = lf + 1;
        }
    } else {
        while (p < end) {
            const char *run = p;
            while (run < end && *run != '\r' && *run != '\n')
                ++run;
            std::memcpy(o, p, size_t(run - p));
            o += run - p;
            if (run == end)
                break;
            *o++ = '\r';
            *o++ = '\n';
            p = run + 1;
            if (*run == '\r' && p < end && *p == '\n')
                ++p;
        }
    }
    out.truncate(o - out.constData());
    return out;
}

QByteArray crlfToLf(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            continue;
        out.append(c);
    }
    return out;
}

bool isSevenBitClean(QByteArrayView bytes)
{
    const char *const begin = bytes.data();
    const char *const end = begin + bytes.size();
    if (hasHighOrNul(begin, end, true))
        return false;
    // Line lengths: a line feed and a lone CR both end a line.
    const char *lineStart = begin;
    while (lineStart < end) {
        const auto *lf = static_cast<const char *>(std::memchr(lineStart, '\n', size_t(end - lineStart)));
        const char *const lineEnd = lf ? lf : end;
        if (lineEnd - lineStart > kSmtpLineLimit) {
            int column = 0;
            for (const char *p = lineStart; p < lineEnd; ++p) {
                column = *p == '\r' ? 0 : column + 1;
                if (column > kSmtpLineLimit)
                    return false;
            }
        }
        lineStart = lineEnd + 1;
    }
    return true;
}

QByteArray decodeEscapes(QStringView text, char16_t escape, bool underscoreIsBlank)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        const int high = c == escape && i + 2 < size ? hexDigitValue(text[i + 1].unicode()) : -1;
        const int low = high >= 0 ? hexDigitValue(text[i + 2].unicode()) : -1;
        if (low >= 0) {
            out.append(char(high * 16 + low));
            i += 2;
        } else {
            out.append(underscoreIsBlank && c == '_' ? ' ' : c <= 0xFF ? char(c) : '?');
        }
    }
    return out;
}

bool hasEightBitBytes(QByteArrayView bytes)
{
    return hasHighOrNul(bytes.data(), bytes.data() + bytes.size(), false);
}

} // namespace TransferEncoding
