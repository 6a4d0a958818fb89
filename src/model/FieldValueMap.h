// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The custom field values of one record: text values by field name, kept in
// the order in which their names were first stored. The order matters: the
// record editor lists a record's fields in it and the record search takes the
// values by position.
//
// Names compare exactly. Every reader looks values up with the names of the
// list's ExtraFieldNames as they stand, and two columns whose names differ
// only in letter case must keep separate values, or loading such a list
// would let the second overwrite the first.
//
// A value type: copies are independent. Lookups are linear, as a list has a
// handful of custom fields.
class FieldValueMap
{
public:
    using Entry = std::pair<QString, QString>;

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    // The position of the name, -1 when it is absent.
    qsizetype indexOf(const QString &name) const;
    // The value under the name, or the fallback when it is absent.
    QString value(const QString &name, const QString &fallback = QString()) const;
    // Replaces the value of a present name in place, else appends the name.
    void insert(const QString &name, const QString &value);
    bool remove(const QString &name);
    void clear() { m_entries.clear(); }

    const QString &nameAt(qsizetype index) const { return m_entries.at(index).first; }
    const QString &valueAt(qsizetype index) const { return m_entries.at(index).second; }
    QStringList names() const;

    QList<Entry>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<Entry>::const_iterator end() const { return m_entries.cend(); }

    bool operator==(const FieldValueMap &other) const = default;

private:
    QList<Entry> m_entries;
};
