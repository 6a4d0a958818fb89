// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/GlobalLocalization.h"

namespace GlobalLocalization {

QString LocalizeTVX(const QString &text, const QStringList &values)
{
    QString result = text;
    for (qsizetype i = 0; i < values.size(); ++i)
        result.replace(u'^' + QString::number(i), values.at(i));
    return result;
}

} // namespace GlobalLocalization
