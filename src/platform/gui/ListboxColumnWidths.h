// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace fw {

// The column widths of a list box, written as the list box's ColumnWidths
// text: one expression per column, separated by commas. An expression is a
// width in pixels ("50"), a share of the list's width ("25%"), or a share of
// what the other columns leave ("*" is one share, "2*" two). A column
// without an expression, an empty expression and one that reads as none of
// these take one share, so an empty text gives every column the same width.
namespace ListboxColumnWidths {

// The expressions of the text, one per column, padded with "*" (or cut) to
// the column count, each without blanks around it.
QStringList parse(const QString &text, int columnCount);

// The width of every column in a list of the given width. Pixel and
// percentage columns come first; the shares divide what is left (nothing
// when those columns already take it all), the last share column taking the
// pixels that rounding leaves. Each width is then held between the
// column's minimum and its maximum (-1: none), the minimum winning; a
// width is never negative.
QList<int> layout(const QStringList &expressions, int listWidth, const QList<int> &minimums,
                  const QList<int> &maximums);

} // namespace ListboxColumnWidths

} // namespace fw
