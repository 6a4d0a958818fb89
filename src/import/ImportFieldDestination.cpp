// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportFieldDestination.h"

#include <QSet>

namespace ImportFieldDestination {

// One destination code for each of kColumnCount columns, all kNowhere to start with.
QStringList freshDestinations()
{
    return QStringList(kColumnCount, kNowhere);
}

// Outside address-list mode, every code but kNowhere is labelled "Value"; in address-list mode a
// code that is none of the five built-in ones, such as an extra field name, is shown as itself.
QString label(const QString &code, bool addressListMode)
{
    if (code == kNowhere)
        return QStringLiteral("Nowhere");
    if (!addressListMode)
        return QStringLiteral("Value");
    if (code == kCompany)
        return QStringLiteral("Company");
    if (code == kEMailAddress)
        return QStringLiteral("E-Mail Address");
    if (code == kFirstName)
        return QStringLiteral("First Name");
    if (code == kLastName)
        return QStringLiteral("Last Name");
    if (code == kStatus)
        return QStringLiteral("Status");
    return code;
}

QList<MenuItem> menuItems(const QStringList &destinations, bool addressListMode, const QStringList &extraFieldNames)
{
    QSet<QString> taken;
    // Only the first kColumnCount entries count, and codes are compared lower-cased, so a column
    // holding "Status" also keeps "status" off the menu.
    for (qsizetype column = 0; column < std::min<qsizetype>(kColumnCount, destinations.size()); ++column) {
        if (destinations.at(column) != kNowhere)
            taken.insert(destinations.at(column).toLower());
    }
    QList<MenuItem> items{{QStringLiteral("Nowhere"), kNowhere}};
    // Each code offered is marked taken as well, so a repeat appears once: with extraFieldNames
    // ["Phone", "phone"], only "Phone" is added.
    const auto offer = [&](const QString &text, const QString &code) {
        const QString key = code.toLower();
        if (taken.contains(key))
            return;
        items.append({text, code});
        taken.insert(key);
    };
    // The built-in destinations are offered before the extra names, in this order, so an extra
    // name equal to a built-in code, ignoring case, is not listed.
    if (addressListMode) {
        offer(QStringLiteral("Company"), kCompany);
        offer(QStringLiteral("First Name"), kFirstName);
        offer(QStringLiteral("Last Name"), kLastName);
        offer(QStringLiteral("E-Mail Address"), kEMailAddress);
        offer(QStringLiteral("Status"), kStatus);
        for (const QString &name : extraFieldNames)
            offer(name, name);
    } else {
        offer(QStringLiteral("Value"), kValue);
    }
    return items;
}

} // namespace ImportFieldDestination
