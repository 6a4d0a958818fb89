// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <utility>

class PlistDictionary;
class PlistValue;
using PlistArray = QList<PlistValue>;

// One value of a property list, the kinds the preference domain can hold:
// text, integer (32- or 64-bit), real, Boolean, date (a moment in UTC), data,
// file URL, array and dictionary. A default-constructed value is nil: "no
// object", which is what a missing key gives. Values are immutable and cheap
// to copy; containers are shared between copies.
//
// Kind Other stands for an object of the platform that has no mapping in the
// program (the readers never make one; it exists so that the conversion
// layer's handling of such objects can be exercised). It carries only its type
// description.
class PlistValue
{
public:
    enum class Kind { Nil, String, Integer, Real, Boolean, Date, Data, Url, Array, Dictionary, Other };

    PlistValue() = default;

    static PlistValue fromString(const QString &text);
    static PlistValue fromInteger(qint32 number);
    static PlistValue fromInteger64(qint64 number);
    static PlistValue fromReal(double number);
    static PlistValue fromBool(bool value);
    // A moment; a date in another zone is taken at the same moment. An
    // invalid QDateTime gives nil.
    static PlistValue fromDate(const QDateTime &moment);
    static PlistValue fromData(const QByteArray &bytes);
    // The URL of a file: an absolute local path.
    static PlistValue fromFilePath(const QString &path);
    static PlistValue fromArray(const PlistArray &items);
    static PlistValue fromDictionary(const PlistDictionary &entries);
    static PlistValue other(const QString &typeDescription);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Nil; }
    // Numbers are one kind to the outside: an integer or a real.
    bool isNumber() const { return m_kind == Kind::Integer || m_kind == Kind::Real; }
    // A number held as a floating-point value.
    bool isFloat() const { return m_kind == Kind::Real; }
    // An integer that was given or read as 64-bit (it may still fit 32 bits
    // when it was given as such).
    bool is64Bit() const { return m_kind == Kind::Integer && m_is64; }

    // The type's description, as the diagnostics show it ("CFString",
    // "CFNumber", ...), and a stable numeric id of the type.
    QString typeDescription() const;
    int typeId() const;

    // Each accessor answers the neutral value for another kind, except the
    // number accessors, which convert between integer and real.
    QString toString() const { return m_kind == Kind::String ? m_text : QString(); }
    qint64 toInteger() const;
    double toReal() const;
    bool toBool() const { return m_kind == Kind::Boolean && m_bool; }
    QDateTime toDate() const { return m_kind == Kind::Date ? m_date : QDateTime(); }
    QByteArray toData() const { return m_kind == Kind::Data ? m_data : QByteArray(); }
    QString toFilePath() const { return m_kind == Kind::Url ? m_text : QString(); }
    PlistArray toArray() const;
    PlistDictionary toDictionary() const;

    // Same kind and same content; an integer never equals a real. The
    // integer width does not take part.
    bool operator==(const PlistValue &other) const;
    bool operator!=(const PlistValue &other) const { return !(*this == other); }

private:
    explicit PlistValue(Kind kind) : m_kind(kind) {}

    Kind m_kind = Kind::Nil;
    bool m_bool = false;
    bool m_is64 = false;
    qint64 m_integer = 0;
    double m_real = 0;
    QString m_text; // String, Url, Other
    QDateTime m_date;
    QByteArray m_data;
    std::shared_ptr<const PlistArray> m_array;
    std::shared_ptr<const PlistDictionary> m_dictionary;
};

// A property-list dictionary: text keys, compared exactly, kept in the order
// in which they were first inserted. Keys are found through a hash beside
// the ordered entries, so reading a file of many keys stays linear.
class PlistDictionary
{
public:
    PlistDictionary() = default;
    PlistDictionary(std::initializer_list<std::pair<QString, PlistValue>> entries);

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    // Nil when absent.
    PlistValue value(const QString &key) const;
    // Replaces the value of an existing key in place, else appends.
    void insert(const QString &key, const PlistValue &value);
    bool remove(const QString &key);

    const QString &keyAt(int index) const { return m_entries.at(index).first; }
    const PlistValue &valueAt(int index) const { return m_entries.at(index).second; }
    QStringList keys() const;
    int indexOf(const QString &key) const;

    // Same keys in the same order with equal values.
    bool operator==(const PlistDictionary &other) const { return m_entries == other.m_entries; }
    bool operator!=(const PlistDictionary &other) const { return !(*this == other); }

private:
    QList<std::pair<QString, PlistValue>> m_entries;
    QHash<QString, int> m_positions; // key -> index in m_entries
};

Q_DECLARE_METATYPE(PlistValue)
