// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The file name an export proposes for a list: its name, " Export" and the
// extension ("Leads 2.0 Export.qmal"). The whole name stays in front of the
// extension, dots and all. File names on Linux are counted in bytes, so the
// part before the extension is cut to 255 UTF-8 bytes less the extension's,
// never inside a character.
namespace ExportFileName {

constexpr qsizetype kMaxNameBytes = 255;

QString proposed(const QString &listName, const QString &extension);

// The longest start of text that takes at most maxBytes in UTF-8, ending
// between two characters.
QString cutToUtf8Bytes(const QString &text, qsizetype maxBytes);

} // namespace ExportFileName
