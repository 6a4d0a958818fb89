// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/records/RecordTableTexts.h"

namespace RecordTableTexts {

QString statusText(qsizetype rowCount, qsizetype selectedCount, qsizetype recordIndex)
{
    QString text = rowCount == 1 ? QStringLiteral(" 1 record") : QString::number(rowCount) + QStringLiteral(" records");
    if (selectedCount == 1)
        text += QStringLiteral(" @ position ") + QString::number(recordIndex + 1);
    else if (selectedCount > 1)
        text += QStringLiteral(", ") + QString::number(selectedCount) + QStringLiteral(" selected");
    return text;
}

QList<Scope> searchScopes(const QStringList &fieldNames)
{
    QList<Scope> scopes = {
        {QStringLiteral("Everywhere"), QString()},         {QStringLiteral("Full Name"), qint32(-104)},
        {QStringLiteral("First Name"), qint32(-102)},      {QStringLiteral("Last Name"), qint32(-103)},
        {QStringLiteral("E-Mail Address"), qint32(-101)},  {QStringLiteral("Status"), qint32(-105)},
    };
    for (const QString &name : fieldNames)
        scopes.append({name, name});
    return scopes;
}

QString customHeading(const QString &fieldName)
{
    return fieldName.isEmpty() ? QStringLiteral(" ") : fieldName;
}

} // namespace RecordTableTexts
