// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/FieldNameIndex.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>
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
// The names live in a FieldNameIndex that the records of a list share, so a
// lookup takes constant time and a record spends nothing on the names. Only
// values up to the last non-empty one are held: a name without a held value
// is present with the empty text. A value type: copies are independent.
class FieldValueMap
{
public:
    using Entry = std::pair<QString, QString>;

    FieldValueMap() = default;
    // Every name of the index, each with the empty text.
    explicit FieldValueMap(const FieldNameIndex &names) : m_names(names) {}
    // The names of the index with the values by position; names past the
    // last value have the empty text, values past the last name are dropped.
    FieldValueMap(const FieldNameIndex &names, QList<QString> values);

    qsizetype size() const { return m_names.size(); }
    bool isEmpty() const { return m_names.size() == 0; }
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    // The position of the name, -1 when it is absent.
    qsizetype indexOf(const QString &name) const { return m_names.indexOf(name); }
    // The value under the name, or the fallback when it is absent.
    QString value(const QString &name, const QString &fallback = QString()) const;
    // Replaces the value of a present name in place, else appends the name.
    void insert(const QString &name, const QString &value);
    bool remove(const QString &name);
    void clear();

    const QString &nameAt(qsizetype index) const { return m_names.nameAt(index); }
    const QString &valueAt(qsizetype index) const;
    QStringList names() const { return m_names.names(); }
    // The index the names live in, shared with the list's other records.
    const FieldNameIndex &nameIndex() const { return m_names; }

    // Walks the entries in order; each step gives a (name, value) pair.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Entry;

        const_iterator() = default;
        Entry operator*() const { return {m_map->nameAt(m_index), m_map->valueAt(m_index)}; }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator &other) const = default;

    private:
        friend class FieldValueMap;
        const_iterator(const FieldValueMap *map, qsizetype index) : m_map(map), m_index(index) {}
        const FieldValueMap *m_map = nullptr;
        qsizetype m_index = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Same names in the same order with equal values.
    bool operator==(const FieldValueMap &other) const;

    // Sets the value of the name at index, which must be below size():
    // what insert does without looking the name up.
    void setValueAt(qsizetype index, QString value);
    // Replaces every value by position, as the constructor takes them:
    // names past the last value have the empty text, values past the last
    // name are dropped. Values set one by one would grow the list each.
    void setValues(QList<QString> values);

private:

    FieldNameIndex m_names;
    QList<QString> m_values; // by position; may stop before the last name
};
