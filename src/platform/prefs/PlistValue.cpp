// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prefs/PlistValue.h"

#include <QStringList>
#include <QTimeZone>

#include <cmath>

// Only the kind and the text are set; every other field keeps its neutral default, and the
// accessors read this text for the String kind only.
PlistValue PlistValue::fromString(const QString &text)
{
    PlistValue v(Kind::String);
    v.m_text = text;
    return v;
}

// Kept 32-bit: m_is64 stays false, so is64Bit() answers false. fromInteger64 differs only in
// setting that flag, which operator== ignores.
PlistValue PlistValue::fromInteger(qint32 number)
{
    PlistValue v(Kind::Integer);
    v.m_integer = number;
    return v;
}

PlistValue PlistValue::fromInteger64(qint64 number)
{
    PlistValue v(Kind::Integer);
    v.m_integer = number;
    v.m_is64 = true;
    return v;
}

PlistValue PlistValue::fromReal(double number)
{
    PlistValue v(Kind::Real);
    v.m_real = number;
    return v;
}

PlistValue PlistValue::fromBool(bool value)
{
    PlistValue v(Kind::Boolean);
    v.m_bool = value;
    return v;
}

// An invalid moment returns the nil value before the kind is set. A valid one is converted to UTC,
// so the date and time fields the XML writer prints with its Z suffix are UTC fields.
PlistValue PlistValue::fromDate(const QDateTime &moment)
{
    PlistValue v;
    if (!moment.isValid())
        return v;
    v.m_kind = Kind::Date;
    v.m_date = moment.toTimeZone(QTimeZone::utc());
    return v;
}

PlistValue PlistValue::fromData(const QByteArray &bytes)
{
    PlistValue v(Kind::Data);
    v.m_data = bytes;
    return v;
}

PlistValue PlistValue::fromFilePath(const QString &path)
{
    PlistValue v(Kind::Url);
    v.m_text = path;
    return v;
}

PlistValue PlistValue::fromArray(const PlistArray &items)
{
    PlistValue v(Kind::Array);
    // The items are copied once into const shared storage; every copy of this value then points at
    // that same array, which no holder can change.
    v.m_array = std::make_shared<const PlistArray>(items);
    return v;
}

PlistValue PlistValue::fromDictionary(const PlistDictionary &entries)
{
    PlistValue v(Kind::Dictionary);
    v.m_dictionary = std::make_shared<const PlistDictionary>(entries);
    return v;
}

PlistValue PlistValue::other(const QString &typeDescription)
{
    PlistValue v(Kind::Other);
    v.m_text = typeDescription;
    return v;
}

// Integers and reals share one description; Other answers the text it was made with.
QString PlistValue::typeDescription() const
{
    switch (m_kind) {
    case Kind::Nil:
        return QStringLiteral("nil");
    case Kind::String:
        return QStringLiteral("CFString");
    case Kind::Integer:
    case Kind::Real:
        return QStringLiteral("CFNumber");
    case Kind::Boolean:
        return QStringLiteral("CFBoolean");
    case Kind::Date:
        return QStringLiteral("CFDate");
    case Kind::Data:
        return QStringLiteral("CFData");
    case Kind::Url:
        return QStringLiteral("CFURL");
    case Kind::Array:
        return QStringLiteral("CFArray");
    case Kind::Dictionary:
        return QStringLiteral("CFDictionary");
    case Kind::Other:
        return m_text;
    }
    return QString();
}

int PlistValue::typeId() const
{
    // Integers and reals are one type, as they are to the platform's callers.
    switch (m_kind) {
    case Kind::Nil:
        return 0;
    case Kind::String:
        return 1;
    case Kind::Integer:
    case Kind::Real:
        return 2;
    case Kind::Boolean:
        return 3;
    case Kind::Date:
        return 4;
    case Kind::Data:
        return 5;
    case Kind::Url:
        return 6;
    case Kind::Array:
        return 7;
    case Kind::Dictionary:
        return 8;
    case Kind::Other:
        return 99;
    }
    return 0;
}

// A real is truncated toward zero, so 2.9 gives 2 and -2.9 gives -2; NaN, infinities and every
// non-number kind give 0.
qint64 PlistValue::toInteger() const
{
    if (m_kind == Kind::Integer)
        return m_integer;
    if (m_kind == Kind::Real && std::isfinite(m_real))
        return qint64(m_real);
    return 0;
}

// A 64-bit integer beyond 2^53 may not convert exactly, since a double holds 53 significant bits.
double PlistValue::toReal() const
{
    if (m_kind == Kind::Real)
        return m_real;
    if (m_kind == Kind::Integer)
        return double(m_integer);
    return 0;
}

PlistArray PlistValue::toArray() const
{
    // Returns a copy of the shared items, or an empty list for any other kind.
    return m_kind == Kind::Array && m_array ? *m_array : PlistArray();
}

PlistDictionary PlistValue::toDictionary() const
{
    return m_kind == Kind::Dictionary && m_dictionary ? *m_dictionary : PlistDictionary();
}

// Kinds are compared first, so the integer 1 and the real 1.0 differ.
bool PlistValue::operator==(const PlistValue &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Nil:
        return true;
    case Kind::String:
    case Kind::Url:
    case Kind::Other:
        return m_text == other.m_text;
    case Kind::Integer:
        return m_integer == other.m_integer;
    case Kind::Real:
        // NaN is stored and read back as NaN; treat it as equal to itself so
        // that a round trip compares equal.
        return m_real == other.m_real || (std::isnan(m_real) && std::isnan(other.m_real));
    case Kind::Boolean:
        return m_bool == other.m_bool;
    case Kind::Date:
        return m_date == other.m_date;
    case Kind::Data:
        return m_data == other.m_data;
    case Kind::Array:
        // Containers compare element by element through QList and PlistDictionary equality,
        // recursing into nested values; dictionaries must also agree in key order.
        return *m_array == *other.m_array;
    case Kind::Dictionary:
        return *m_dictionary == *other.m_dictionary;
    }
    return false;
}

// Goes through insert, so a repeated key keeps its first position and takes the last value: {a:1,
// b:2, a:3} gives a=3, then b=2.
PlistDictionary::PlistDictionary(std::initializer_list<std::pair<QString, PlistValue>> entries)
{
    for (const auto &[key, value] : entries)
        insert(key, value);
}

int PlistDictionary::indexOf(const QString &key) const
{
    // m_positions mirrors m_entries, so a lookup is one hash probe; -1 means absent.
    return m_positions.value(key, -1);
}

PlistValue PlistDictionary::value(const QString &key) const
{
    const int i = indexOf(key);
    return i >= 0 ? m_entries.at(i).second : PlistValue();
}

void PlistDictionary::insert(const QString &key, const PlistValue &value)
{
    // An existing key is overwritten where it stands, so an update never changes the order of
    // keys.
    const auto found = m_positions.constFind(key);
    if (found != m_positions.constEnd()) {
        m_entries[*found].second = value;
        return;
    }
    // The new key's index is the current size, taken before the append.
    m_positions.insert(key, int(m_entries.size()));
    m_entries.append({key, value});
}

bool PlistDictionary::remove(const QString &key)
{
    const int i = indexOf(key);
    if (i < 0)
        return false;
    // Removal costs linear time: every later entry shifts and is reindexed. With keys a, b, c,
    // removing a leaves b at 0 and c at 1 in both containers.
    m_entries.removeAt(i);
    m_positions.remove(key);
    // The entries after it moved up by one.
    for (qsizetype j = i; j < m_entries.size(); ++j)
        m_positions[m_entries.at(j).first] = int(j);
    return true;
}

QStringList PlistDictionary::keys() const
{
    // Keys in insertion order, matching the indices keyAt() takes.
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        result.append(entry.first);
    return result;
}
