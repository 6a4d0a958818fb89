// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/FWErrors.h"
#include "ui/layout/PropertyTable.h"

// A layout description that cannot be made or read, or names a property its
// class does not declare. The format has no type tags, so an unknown name
// cannot be skipped: reading stops there.
class LayoutDescriptionError : public FWException
{
public:
    using FWException::FWException;
};

// The byte form of a layout description: entries back to back to the end of
// the bytes, with no header, count or terminator. Each entry is a property
// name (a letter or "_", then letters, digits and "_"), one blank and the
// value, whose width follows from the property's declared type:
// Boolean 1 byte (0 or 1), Int32 4 bytes big-endian, String a 4-byte
// big-endian byte count and that many bytes of UTF-8, Color 3 bytes red,
// green, blue.
namespace LayoutDescription {

struct Entry
{
    QString name; // as stored
    PropertyType type = PropertyType::Int32;
    QVariant value;
};

// Values are taken as bool, integers within Int32, QString and QColor by the
// entry's type; anything else, a malformed name or a Real entry raises
// LayoutDescriptionError.
QByteArray encode(const QList<Entry> &entries);

struct Decoded
{
    const PropertyDeclaration *property = nullptr; // the declared property
    QString storedName;                     // as the description wrote it
    QVariant value;                         // bool, qint32, QString or QColor
    qsizetype offset = 0;                   // where the entry starts
};

// Reads every entry, taking each type from the class's table; the names are
// matched without regard to letter case.
QList<Decoded> decode(const QByteArray &bytes, const PropertyTable &table);

// The description of one control of the class: every stored property in
// stored order, each with its value from `values` (keyed by property name in
// any letter case) or else the class baseline. A name the class does not
// store, or a property with neither a value nor a baseline, raises
// LayoutDescriptionError.
QByteArray compose(const PropertyTable &table, const QList<QPair<QString, QVariant>> &values);

// Whether the text is a name the format can store.
bool isValidName(QStringView name);

} // namespace LayoutDescription
