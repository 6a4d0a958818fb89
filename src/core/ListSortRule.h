// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// How the program's lists order the texts of their sort column, for code
// that orders those texts without the list: a text that reads as a number
// (FWText::IsNumeric) sorts by its value against any other text, which
// then counts with the number it begins with (FWText::Val); two texts that
// are no numbers compare by their case-folded forms, code unit by code
// unit, as QString::compare does.
//
// Folding a text keeps whether it reads as a number and which: the only
// letter a number holds is the exponent's e, in either case.
namespace ListSortRule {

struct Facts
{
    bool numeric = false;
    double value = 0;
};

Facts factsOf(QStringView text);

// -1, 0 or 1.
inline int compareNumbers(double a, double b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

// Whether numbers decide between two texts; when they do, `result` is
// -1, 0 or 1 for an ascending order.
inline bool comparedAsNumbers(const Facts &a, const Facts &b, int &result)
{
    if (!a.numeric && !b.numeric)
        return false;
    result = compareNumbers(a.value, b.value);
    return true;
}

} // namespace ListSortRule
