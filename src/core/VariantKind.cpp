// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/VariantKind.h"

#include "core/FWDate.h"
#include "core/FWDictionary.h"

#include <QColor>
#include <QSequentialIterable>

namespace {

// Picks the kind from the type id. For example, UInt maps to Int64, because its values above
// 2147483647 do not fit Int32. Char and SChar map to Int32, while UChar and UShort map to Int64.
VariantKind::Kind scalarKind(const QMetaType &type)
{
    using namespace VariantKind;
    switch (type.id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return Nil;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return Int32;
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return Int64;
    case QMetaType::Float:
        return Single;
    case QMetaType::Double:
        return Double;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return String;
    case QMetaType::Bool:
        return Boolean;
    case QMetaType::QColor:
        return Color;
    default:
        break;
    }
    // FWDate has no fixed id in the switch, so it is matched by meta type after the switch. Every
    // other type that is not listed, such as FWDictionary, falls through to Object.
    if (type == QMetaType::fromType<FWDate>())
        return Date;
    return Object;
}

// Array types whose elements are not objects, by their element kind.
VariantKind::Kind typedListKind(const QMetaType &type)
{
    using namespace VariantKind;
    // Only these exact list types report a typed element kind. Nil means any other list, and
    // elementKind reads that as Object elements.
    if (type == QMetaType::fromType<QStringList>() || type == QMetaType::fromType<QByteArrayList>())
        return String;
    if (type == QMetaType::fromType<QList<int>>())
        return Int32;
    if (type == QMetaType::fromType<QList<qlonglong>>())
        return Int64;
    if (type == QMetaType::fromType<QList<float>>())
        return Single;
    if (type == QMetaType::fromType<QList<double>>())
        return Double;
    if (type == QMetaType::fromType<QList<bool>>())
        return Boolean;
    if (type == QMetaType::fromType<QList<QColor>>())
        return Color;
    if (type == QMetaType::fromType<QList<FWDate>>())
        return Date;
    return Nil;
}

} // namespace

namespace VariantKind {

bool isArray(const QVariant &value)
{
    // An invalid variant is no array, so of() gives Nil for it through UnknownType.
    if (!value.isValid())
        return false;
    const int id = value.metaType().id();
    // Texts iterate too, but they are single values.
    if (id == QMetaType::QString || id == QMetaType::QByteArray)
        return false;
    // Any type Qt can view as a sequential container counts as an array here, including
    // QVariantList and QList<FWDate>.
    return value.canView<QSequentialIterable>();
}

Kind elementKind(const QVariant &value)
{
    if (!isArray(value))
        return Nil;
    const Kind typed = typedListKind(value.metaType());
    return typed != Nil ? typed : Object;
}

int of(const QVariant &value)
{
    // For example, a QStringList gives Array + String = 4096 + 8 = 4104, and a QVariantList gives
    // 4096 + 9 = 4105.
    if (isArray(value))
        return Array + elementKind(value);
    return scalarKind(value.metaType());
}

QVariantList elements(const QVariant &value)
{
    if (!isArray(value))
        return {};
    // A QVariantList already holds variants, so it is returned as is without the element loop.
    if (value.metaType() == QMetaType::fromType<QVariantList>())
        return value.toList();
    QVariantList out;
    const QSequentialIterable iterable = value.value<QSequentialIterable>();
    out.reserve(iterable.size());
    // Each element arrives as a QVariant of its own type. For example, QList<int>{1, 2} gives two
    // int variants.
    for (const QVariant &element : iterable)
        out.append(element);
    return out;
}

} // namespace VariantKind
