// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>

// A body of the plain or the coded-HTML editor as the document file holds it.
// The editors give their text back with every line ended by a line feed (and
// a no-break space as a space), so a body stored with CR or CR LF line ends
// would be rewritten by the next save although nobody touched it. While the
// editor gives back what it gave right after it was filled, the stored text
// is the body; once the user has changed it, the editor's text is.
class StoredBodyText
{
public:
    StoredBodyText() = default;
    // The stored text and what the editor gave back once filled with it.
    StoredBodyText(QString stored, QString shown) : m_stored(std::move(stored)), m_shown(std::move(shown)) {}

    // The body to save, given what the editor gives back now.
    QString body(const QString &shown) const { return shown == m_shown ? m_stored : shown; }

private:
    QString m_stored;
    QString m_shown;
};
