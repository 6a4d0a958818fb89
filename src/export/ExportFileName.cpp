// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportFileName.h"

#include <QStringView>

namespace ExportFileName {

QString cutToUtf8Bytes(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t unit = text.at(i).unicode();
        qsizetype units = 1;
        // Bytes per UTF-16 unit: one below 0x80, two below 0x800, four for a high and low
        // surrogate pair taking two units, and three otherwise, including a lone surrogate.
        qsizetype size = 3;
        if (unit < 0x80)
            size = 1;
        else if (unit < 0x800)
            size = 2;
        else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            units = 2;
            size = 4;
        }
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += units;
    }
    return text.left(i);
}

QString proposed(const QString &listName, const QString &extension)
{
    // Clamped at zero, so an extension of 255 bytes or more leaves only the extension.
    const qsizetype room = std::max<qsizetype>(0, kMaxNameBytes - extension.toUtf8().size());
    return cutToUtf8Bytes(listName + QStringLiteral(" Export"), room) + extension;
}

} // namespace ExportFileName
