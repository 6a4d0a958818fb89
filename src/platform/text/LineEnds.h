// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Line ends of outside text made LF in one pass. QString::replace moves the
// rest of the text once for every thousand line ends it shortens, which makes
// a text of a million lines take seconds.
namespace LineEnds {

enum class LoneCr { Keep, MakeLf };

inline void makeLf(QString &text, LoneCr loneCr)
{
    QChar *const d = text.data();
    const qsizetype n = text.size();
    qsizetype to = 0;
    for (qsizetype from = 0; from < n; ++from) {
        if (d[from] == u'\r') {
            if (from + 1 < n && d[from + 1] == u'\n')
                continue;
            if (loneCr == LoneCr::MakeLf) {
                d[to++] = u'\n';
                continue;
            }
        }
        d[to++] = d[from];
    }
    text.truncate(to);
}

} // namespace LineEnds
