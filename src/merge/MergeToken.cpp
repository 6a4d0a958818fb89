// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/MergeToken.h"

#include <cstring>

namespace MergeToken {

QString contentIdOf(const QString &attachmentName)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    QString id;
    id.reserve(attachmentName.size());
    // Works on UTF-8 bytes, so a character outside ASCII becomes one escape per byte; "my
    // file.png" gives "myfile.png".
    for (const char c : attachmentName.toUtf8()) {
        const auto byte = quint8(c);
        if (byte == ' ')
            continue;
        const bool atom = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= 'a' && byte <= 'z') ||
                          (byte != 0 && std::strchr("!#$&'*+-/=?^_`{|}~.@", byte) != nullptr);
        if (atom) {
            id += QLatin1Char(c);
        } else {
            id += QLatin1Char('%');
            // High four bits then low four, so a comma (0x2C) becomes "%2C".
            id += QLatin1Char(hexDigits[byte >> 4]);
            id += QLatin1Char(hexDigits[byte & 0x0F]);
        }
    }
    return id;
}

} // namespace MergeToken
