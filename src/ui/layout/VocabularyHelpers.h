// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shorthands for writing the class vocabularies: the declared types and the
// groups of entries every visual control stores. A property added without a
// baseline is one each control gives itself (name, index, rectangle, locks,
// page, focus order, parent, caption or text).

#include "ui/layout/PropertyTable.h"

#include <QColor>

namespace Vocabulary {

constexpr PropertyType Bool = PropertyType::Boolean;
constexpr PropertyType Int = PropertyType::Int32;
constexpr PropertyType Text = PropertyType::String;
constexpr PropertyType Colour = PropertyType::Color;

inline QVariant yes()
{
    return QVariant(true);
}
inline QVariant no()
{
    return QVariant(false);
}
inline QVariant num(qint32 value)
{
    return QVariant(value);
}
inline QVariant text(const char *value)
{
    return QVariant(QString::fromUtf8(value));
}
inline QVariant empty()
{
    return QVariant(QString());
}
inline QVariant rgb(QRgb value)
{
    return QVariant(QColor::fromRgb(value));
}

inline void rectangle(PropertyTable &table)
{
    table.add(QStringLiteral("Left"), Int)
        .add(QStringLiteral("Top"), Int)
        .add(QStringLiteral("Width"), Int)
        .add(QStringLiteral("Height"), Int);
}

inline void locks(PropertyTable &table)
{
    table.add(QStringLiteral("LockLeft"), Bool)
        .add(QStringLiteral("LockTop"), Bool)
        .add(QStringLiteral("LockRight"), Bool)
        .add(QStringLiteral("LockBottom"), Bool);
}

// Name, Index, the rectangle and the locks: how most classes begin.
inline void identity(PropertyTable &table)
{
    table.add(QStringLiteral("Name"), Text).add(QStringLiteral("Index"), Int);
    rectangle(table);
    locks(table);
}

inline void fontStyle(PropertyTable &table, const char *font)
{
    table.add(QStringLiteral("TextFont"), Text, text(font))
        .add(QStringLiteral("Bold"), Bool, no())
        .add(QStringLiteral("Italic"), Bool, no())
        .add(QStringLiteral("Underline"), Bool, no());
}

inline void dataBinding(PropertyTable &table)
{
    table.add(QStringLiteral("DataSource"), Text, empty()).add(QStringLiteral("DataField"), Text, empty());
}

} // namespace Vocabulary
