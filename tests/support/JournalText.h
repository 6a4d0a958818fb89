// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// The journal question of a run the test itself made begins by saying when
// the run began: today, or yesterday for a run just before midnight. What
// follows that sentence; when it does not begin so, the text whole behind a
// mark, for the comparison to fail and show it.
inline QString afterTodaysRunDate(const QString &told)
{
    const QString gave = QStringLiteral(". It gave ");
    for (const int daysAgo : {0, 1}) {
        const QString lead = QStringLiteral("It began on ")
            + QLocale::system().toString(QDate::currentDate().addDays(-daysAgo), QLocale::LongFormat)
            + QStringLiteral(" at ");
        if (const qsizetype at = told.indexOf(gave, lead.size()); told.startsWith(lead) && at >= 0)
            return told.mid(at + 2);
    }
    return QStringLiteral("<not begun today> ") + told;
}
