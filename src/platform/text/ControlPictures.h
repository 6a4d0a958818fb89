// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <algorithm>

// Control characters of outside text shown as the symbols Unicode keeps for
// them (U+2400 to U+241F for NUL to US, U+2421 for DEL): a NUL a server sent
// reads as "␀" instead of cutting the line short where it is shown, and an
// escape sequence cannot act on a terminal the saved text is printed on.
// Tab and line feed stay as they are: the texts that carry them lay
// themselves out with them.
namespace ControlPictures {

inline bool isPictured(QChar c)
{
    const char16_t code = c.unicode();
    return (code < 0x20 && code != u'\t' && code != u'\n') || code == 0x7f;
}

inline QString shown(QString text)
{
    // Nearly every text has none, and goes back without a copy.
    if (std::none_of(text.cbegin(), text.cend(), isPictured))
        return text;
    for (QChar &c : text) {
        if (isPictured(c))
            c = QChar(c.unicode() == 0x7f ? char16_t(0x2421) : char16_t(0x2400 + c.unicode()));
    }
    return text;
}

} // namespace ControlPictures
