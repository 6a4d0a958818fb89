// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/ChoiceRows.h"

namespace ChoiceRows {

QStringList initialRows(const QString &initialValue)
{
    if (initialValue.isEmpty())
        return {};
    QString lines = initialValue;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList rows = lines.split(QLatin1Char('\n'));
    // A line end closes the last row; it does not open another.
    if (rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace ChoiceRows
