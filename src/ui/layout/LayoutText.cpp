// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/LayoutText.h"

#include "platform/gui/MenuDispatcher.h"

namespace LayoutText {

QString shown(const QString &stored)
{
    QString text;
    text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        // "&&" appends one "&" and skips the second. A lone "&" falls to the last branch and
        // passes through unchanged.
        if (c == u'&' && i + 1 < stored.size() && stored.at(i + 1) == u'&') {
            text.append(c);
            ++i;
        } else if (c == u'\r') {
            text.append(u'\n');
            if (i + 1 < stored.size() && stored.at(i + 1) == u'\n')
                ++i;
        } else {
            text.append(c);
        }
    }
    return text;
}

QString buttonCaption(const QString &stored)
{
    // Escaping runs after shown(), so a stored "&&" that shows as "&" is escaped again for Qt.
    return fw::escapedMnemonicText(shown(stored));
}

} // namespace LayoutText
