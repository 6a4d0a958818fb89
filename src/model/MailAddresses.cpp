// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/MailAddresses.h"

#include "core/CorePreferences.h"

#include <QRegularExpression>

namespace Engine {

namespace {

QString quotedForm(const QString &name, const QString &address)
{
    return QLatin1Char('"') + name + QStringLiteral("\" <") + address + QLatin1Char('>');
}

bool usesCompanyName(const QString &firstName, const QString &lastName)
{
    if (CorePreferences::GetPrefsBoolValue(QStringLiteral("PreferCompanyName")))
        return true;
    return firstName.isEmpty() && lastName.isEmpty()
           && CorePreferences::GetPrefsBoolValue(QStringLiteral("LastResortCompanyName"));
}

} // namespace

QString ParseMessageAddress(const QString &address, const QString &firstName, const QString &lastName,
                            const QString &companyName, bool nameOnly)
{
    if (address.isEmpty())
        return QString();
    if (!companyName.isEmpty() && usesCompanyName(firstName, lastName))
        return nameOnly ? companyName : quotedForm(companyName, address);

    QString name = firstName;
    if (!lastName.isEmpty()) {
        if (!name.isEmpty())
            name += QLatin1Char(' ');
        name += lastName;
    }
    if (name.isEmpty())
        return address;
    return nameOnly ? name : quotedForm(name, address);
}

QString GetEMailOnly(const QString &text)
{
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    if (open < 0 || !text.contains(QLatin1Char('>')))
        return text;
    QStringView inside = QStringView(text).mid(open + 1);
    const qsizetype nextOpen = inside.indexOf(QLatin1Char('<'));
    if (nextOpen >= 0)
        inside = inside.left(nextOpen);
    const qsizetype close = inside.indexOf(QLatin1Char('>'));
    if (close >= 0)
        inside = inside.left(close);
    return inside.toString();
}

bool HasRegExMatch(const QString &pattern, const QString &text)
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid())
        return false;
    return expression.match(text).hasMatch();
}

bool HasEMailAddress(const QString &text)
{
    // A delivery tests every address of every chosen record: compiling the
    // long pattern once keeps a list of 100,000 records quick.
    static const QRegularExpression expression = [] {
        QRegularExpression compiled(QString::fromUtf16(kEMailAddressPattern),
                                    QRegularExpression::CaseInsensitiveOption);
        compiled.optimize();
        return compiled;
    }();
    return expression.match(text).hasMatch();
}

} // namespace Engine
