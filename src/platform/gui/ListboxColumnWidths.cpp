// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/ListboxColumnWidths.h"

#include <cmath>

namespace fw::ListboxColumnWidths {

namespace {

// Pixels is a fixed width, Percent a part of the list's width, Share a part of what the fixed and
// percentage columns leave.
enum class Kind { Pixels, Percent, Share };

struct Expression
{
    // read returns this default when no form matches, so an unreadable expression still takes one
    // share.
    Kind kind = Kind::Share;
    double value = 1;
};

// Numbers in column widths are written with a decimal point whatever the
// user's locale, as layouts store them.
bool readNumber(const QString &text, double &value)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    // Negative, NaN and infinite numbers fail here, so "-5" falls back to one share.
    return ok && std::isfinite(value) && value >= 0;
}

Expression read(const QString &text)
{
    Expression expression;
    double value = 0;
    if (text.endsWith(QLatin1Char('%'))) {
        if (readNumber(text.chopped(1), value))
            expression = {Kind::Percent, value};
    } else if (text.endsWith(QLatin1Char('*'))) {
        const QString count = text.chopped(1);
        // A bare "*" is one share; "2*" is two.
        if (count.isEmpty())
            expression = {Kind::Share, 1};
        else if (readNumber(count, value))
            expression = {Kind::Share, value};
    } else if (readNumber(text, value)) {
        expression = {Kind::Pixels, value};
    }
    return expression;
}

int held(int width, int minimum, int maximum)
{
    if (maximum >= 0)
        width = qMin(width, maximum);
    // The minimum is applied after the maximum, so it wins: width 80, minimum 100, maximum 50
    // gives 50, then 100.
    width = qMax(width, minimum);
    return qMax(width, 0);
}

} // namespace

QStringList parse(const QString &text, int columnCount)
{
    QStringList expressions;
    const QStringList parts = text.split(QLatin1Char(','));
    for (int column = 0; column < columnCount; ++column) {
        // Columns past the last comma, and blank parts, become "*".
        const QString part = column < parts.size() ? parts.at(column).trimmed() : QString();
        expressions << (part.isEmpty() ? QStringLiteral("*") : part);
    }
    return expressions;
}

QList<int> layout(const QStringList &expressions, int listWidth, const QList<int> &minimums,
                  const QList<int> &maximums)
{
    const qsizetype count = expressions.size();
    QList<int> widths(count, 0);
    QList<Expression> parsed(count);
    double shares = 0;
    int taken = 0;
    for (qsizetype column = 0; column < count; ++column) {
        parsed[column] = read(expressions.at(column));
        const Expression &expression = parsed.at(column);
        if (expression.kind == Kind::Share) {
            shares += expression.value;
            continue;
        }
        const double pixels = expression.kind == Kind::Percent ? listWidth * expression.value / 100.0
                                                                : expression.value;
        // Percentages round down: 25% of 301 is 75.25, giving 75.
        widths[column] = int(std::floor(pixels));
        taken += widths.at(column);
    }
    // Clamped at zero, so share columns get nothing when fixed columns already exceed the width.
    const int left = qMax(0, listWidth - taken);
    qsizetype lastShare = -1;
    int given = 0;
    for (qsizetype column = 0; column < count; ++column) {
        const Expression &expression = parsed.at(column);
        if (expression.kind != Kind::Share)
            continue;
        lastShare = column;
        widths[column] = shares > 0 ? int(std::floor(left * expression.value / shares)) : 0;
        given += widths.at(column);
    }
    // Width 100 with three single shares gives 33 each (99 given); the last share column gets the
    // extra 1, becoming 34.
    if (lastShare >= 0 && shares > 0)
        widths[lastShare] += left - given;
    // Clamping happens after the division, and clamped pixels are not shared out again, so the
    // widths need not sum to listWidth.
    for (qsizetype column = 0; column < count; ++column)
        widths[column] = held(widths.at(column), minimums.value(column, 0), maximums.value(column, -1));
    return widths;
}

} // namespace fw::ListboxColumnWidths
