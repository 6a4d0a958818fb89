// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVariant>

// The kind of value a variant holds, with the numbering the stored formats
// and the value helpers speak of. An array reports the kind of its
// elements: Array + element kind.
//
// Mapping: invalid QVariant -> Nil; int (and the smaller integers) ->
// Int32; qlonglong and the unsigned types -> Int64; float -> Single;
// double -> Double; FWDate -> Date; QString, QByteArray -> String; bool ->
// Boolean; QColor -> Color; everything else (FWDictionary, FolderItem,
// QObject pointers, other types) -> Object.
// Arrays: QVariantList (elements of any kind) and lists of dictionaries or
// other objects -> Object elements; QStringList, QByteArrayList, QList<int>,
// QList<qlonglong>, QList<float>, QList<double>, QList<bool>, QList<QColor>,
// QList<FWDate> -> their element kind.
namespace VariantKind {

enum Kind : int {
    Nil = 0,
    Int32 = 2,
    Int64 = 3,
    Single = 4,
    Double = 5,
    Date = 7,
    String = 8,
    Object = 9,
    Boolean = 11,
    Color = 16,
    Array = 4096,
};

// The kind of a value; for an array, Array + the element kind.
int of(const QVariant &value);
bool isArray(const QVariant &value);
// The element kind of an array; Nil for a value that is no array.
Kind elementKind(const QVariant &value);
// The elements of an array, each as a variant of the element kind; empty
// for a value that is no array.
QVariantList elements(const QVariant &value);

} // namespace VariantKind
