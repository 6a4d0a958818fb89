// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FrameworkFormat.h"

#include "platform/system/FWErrors.h"

#include <cmath>

namespace FWText {

namespace {

struct DigitPattern
{
    int integerDigits = 0;
    int decimals = 0;
};

qsizetype countZeros(const QString &pattern, qsizetype from)
{
    qsizetype i = from;
    while (i < pattern.size() && pattern.at(i) == u'0')
        ++i;
    return i - from;
}

DigitPattern parsePattern(const QString &pattern)
{
    DigitPattern parsed;
    // The leading run of zeros is the minimum width of the integer part: "000.0" gives 3.
    const qsizetype integerRun = countZeros(pattern, 0);
    qsizetype i = integerRun;
    parsed.integerDigits = int(integerRun);
    if (i < pattern.size() && pattern.at(i) == u'.') {
        const qsizetype decimalRun = countZeros(pattern, i + 1);
        parsed.decimals = int(decimalRun);
        i += 1 + decimalRun;
        // A point with no zeros after it ("0.") sets i to a value that never equals the size, so
        // the check below throws.
        if (decimalRun == 0)
            i = -1;
    }
    // A pattern that does not start with "0", or that has anything after its digits, is rejected;
    // this includes "" and ".00".
    if (integerRun == 0 || i != pattern.size())
        throw UnsupportedFormatException(QStringLiteral("Unsupported number pattern: ") + pattern);
    return parsed;
}

} // namespace

QString Format(double value, const QString &pattern)
{
    const DigitPattern parsed = parsePattern(pattern);
    // NaN and the infinities keep their plain number text, without padding or a pattern.
    if (!std::isfinite(value))
        return QString::number(value);
    // The 'f' format on the magnitude does the rounding and sets the decimals; the sign is added
    // back at the end.
    QString digits = QString::number(std::fabs(value), 'f', parsed.decimals);
    const qsizetype point = digits.indexOf(u'.');
    const qsizetype integerLength = point < 0 ? digits.size() : point;
    // Padding applies only to the integer part: 7.5 with "000.0" gives "007.5".
    if (integerLength < parsed.integerDigits)
        digits.prepend(QString(parsed.integerDigits - integerLength, u'0'));
    bool showsDigit = false;
    for (QChar c : std::as_const(digits)) {
        if (c >= u'1' && c <= u'9')
            showsDigit = true;
    }
    // Only a nonzero digit gets the minus sign, so a value that rounds to all zeros prints without
    // one.
    return value < 0 && showsDigit ? QLatin1Char('-') + digits : digits;
}

QString Str(double value)
{
    // Below 10^15 a whole double converts to qint64 exactly, so 12345678 prints as "12345678" and
    // not as "1.234568e+07".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 7);
}

} // namespace FWText
