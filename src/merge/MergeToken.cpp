// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/MergeToken.h"

namespace MergeToken {

QString contentIdOf(const QString &attachmentName)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    QString id;
    id.reserve(attachmentName.size());
    for (const char c : attachmentName.toUtf8()) {
        const auto byte = quint8(c);
        if (byte == ' ')
            continue;
        if (byte > 0x20 && byte < 0x7F && byte != '<' && byte != '>' && byte != '%') {
            id += QLatin1Char(c);
        } else {
            id += QLatin1Char('%');
            id += QLatin1Char(hexDigits[byte >> 4]);
            id += QLatin1Char(hexDigits[byte & 0x0F]);
        }
    }
    return id;
}

} // namespace MergeToken
