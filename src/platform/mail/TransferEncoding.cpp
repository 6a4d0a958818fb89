// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/TransferEncoding.h"

namespace TransferEncoding {

namespace {

constexpr int kQpLineLimit = 76;
constexpr int kSmtpLineLimit = 998;
const char kHexDigits[] = "0123456789ABCDEF";

int hexDigitValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Encodes one line (without its line end) into out, breaking it softly so
// that no output line exceeds 76 characters.
void encodeQpLine(QByteArrayView line, QByteArrayView lineEnd, QByteArray &out)
{
    int column = 0;
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const bool last = i + 1 == size;
        // A blank at the end of a line would be taken for transport padding
        // and dropped by the reader, so it is written encoded.
        const bool literal = (byte >= 33 && byte <= 126 && byte != '=') || (isBlank(char(byte)) && !last);
        const int width = literal ? 1 : 3;
        // The last character may fill the line to 76; any other must leave
        // room for the "=" of a soft break.
        const int limit = last ? kQpLineLimit : kQpLineLimit - 1;
        if (column + width > limit) {
            out.append('=');
            out.append(lineEnd);
            column = 0;
        }
        if (literal) {
            out.append(char(byte));
        } else {
            out.append('=');
            out.append(kHexDigits[byte >> 4]);
            out.append(kHexDigits[byte & 0x0F]);
        }
        column += width;
    }
}

} // namespace

QByteArray encodeQuotedPrintable(QByteArrayView bytes, QByteArrayView lineEnd)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8 + 16);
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
        encodeQpLine(bytes.sliced(start, end - start), lineEnd, out);
        if (!hasBreak)
            break;
        out.append(lineEnd);
        start = lf + 1;
    }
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
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 32 + 2);
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            out.append("\r\n");
            if (i + 1 < size && bytes[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out.append("\r\n");
        } else {
            out.append(c);
        }
    }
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
    int column = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0 || byte > 127)
            return false;
        if (byte == '\n' || byte == '\r') {
            column = 0;
            continue;
        }
        if (++column > kSmtpLineLimit)
            return false;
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
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) > 127)
            return true;
    }
    return false;
}

} // namespace TransferEncoding
