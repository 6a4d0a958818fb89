// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FrameworkText.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    return i;
}

// Length of the number at position start (sign, digits, fraction, exponent);
// 0 when no number starts there.
qsizetype numberLength(QStringView text, qsizetype start)
{
    qsizetype i = start;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    const qsizetype intStart = i;
    i = skipDigits(text, i);
    // digits counts integer and fraction digits together, so a lone "+" or "-." gives length 0.
    // For example, "-.5e-3x" gives 6: the sign, the point, one fraction digit and a full exponent,
    // with the "x" ending the number.
    qsizetype digits = i - intStart;
    if (i < text.size() && text.at(i) == u'.') {
        const qsizetype fracEnd = skipDigits(text, i + 1);
        digits += fracEnd - (i + 1);
        // A lone point is not part of a number ("1." is, "." is not).
        if (digits > 0)
            i = fracEnd;
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype e = i + 1;
        if (e < text.size() && (text.at(e) == u'+' || text.at(e) == u'-'))
            ++e;
        const qsizetype expEnd = skipDigits(text, e);
        // An "e" without digits ends the number before it ("2e" reads as 2).
        if (expEnd > e)
            i = expEnd;
    }
    return i - start;
}

qsizetype skipBlanks(QStringView text, qsizetype i)
{
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    return i;
}

template<typename Unsigned>
QString hexDigits(Unsigned value)
{
    // QString::number writes hexadecimal digits in lower case, and toUpper turns 255 into "FF".
    return QString::number(value, 16).toUpper();
}

} // namespace

namespace FWText {

double Val(QStringView text)
{
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    if (length == 0)
        return 0.0;
    bool ok = false;
    // Only the measured number is passed to QLocale, so trailing text such as "abc" in "12abc"
    // never makes the reading fail.
    const double value = QLocale::c().toDouble(text.mid(start, length), &ok);
    if (ok)
        return value;
    // Out of range for a double: QLocale refuses, the reading saturates.
    const bool negative = text.at(start) == u'-';
    // A negative exponent means the refused number was too small, which gives a zero with the
    // text's sign: "-1e-400" gives -0.0. Otherwise the number was too large: "1e400" gives
    // infinity.
    const bool tiny = text.mid(start, length).contains(u"e-", Qt::CaseInsensitive);
    if (tiny)
        return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

bool IsNumeric(QStringView text)
{
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    if (length == 0)
        return false;
    // Trailing blanks are allowed, but any other character after the number makes the text
    // non-numeric: "7 " is numeric, "7 x" is not.
    return skipBlanks(text, start + length) == text.size();
}

qint32 ToInt32(double value)
{
    // NaN is tested first because it fails both range comparisons, and converting it to an integer
    // is undefined.
    if (std::isnan(value))
        return 0;
    // Comparing against the range ends as doubles also catches the infinities. 3e9 gives
    // 2147483647, and -2.7 gives -2 through the truncating cast below.
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

// The unsigned conversion keeps the bit pattern, so qint32(-1) gives "FFFFFFFF" and qint64(-1)
// gives sixteen F's.
QString Hex(qint32 value) { return hexDigits(quint32(value)); }
QString Hex(qint64 value) { return hexDigits(quint64(value)); }
QString Hex(quint32 value) { return hexDigits(value); }
QString Hex(quint64 value) { return hexDigits(value); }

QString BooleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace FWText
