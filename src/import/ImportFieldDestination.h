// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where one imported column goes, stored as text: a record field's code, the
// variable's value, nowhere, or any other text naming the extra field of
// that name. One code per column, for columns 0 to 128.
namespace ImportFieldDestination {

inline const QString kNowhere = QStringLiteral("-1000");
inline const QString kCompany = QStringLiteral("-100");
inline const QString kEMailAddress = QStringLiteral("-101");
inline const QString kFirstName = QStringLiteral("-102");
inline const QString kLastName = QStringLiteral("-103");
inline const QString kStatus = QStringLiteral("-105");
inline const QString kValue = QStringLiteral("-1");

// 129 columns: 0 to 128.
constexpr int kColumnCount = 129;

// Every column sent nowhere.
QStringList freshDestinations();

// The label a column's button shows for its code.
QString label(const QString &code, bool addressListMode);

struct MenuItem
{
    QString text;
    QString code;

    bool operator==(const MenuItem &other) const = default;
};

// The destinations a column's menu offers: "Nowhere" always, then, in an
// address-list import, the five record fields and the list's extra field
// names, or "Value" in a variable-list import; each only while no column
// holds it, and each code once, codes compared without regard to letter
// case.
QList<MenuItem> menuItems(const QStringList &destinations, bool addressListMode, const QStringList &extraFieldNames);

} // namespace ImportFieldDestination
