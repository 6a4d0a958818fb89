// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QVariant>

#include <utility>

// The program's dictionary: keys and values are variants, entries keep the
// order in which their keys were first stored, and text keys compare without
// regard to letter case (the program's ordinary text equality). Keys of other
// kinds compare by value. A value type: copies are independent.
//
// Text keys are found through an index of their case-folded text beside the
// ordered entries, so reading a stored dictionary of many keys stays linear;
// keys of other kinds (rare: the readers make text keys only) are searched.
class FWDictionary
{
public:
    FWDictionary() = default;
    FWDictionary(std::initializer_list<std::pair<QVariant, QVariant>> entries);

    int Count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool HasKey(const QVariant &key) const { return indexOf(key) >= 0; }
    // The value under key, or an invalid QVariant (nil) when absent.
    QVariant Value(const QVariant &key) const;
    QVariant Lookup(const QVariant &key, const QVariant &fallback) const;
    // Replaces the value of an existing key in place (its first spelling of
    // the key is kept), else appends a new entry.
    void setValue(const QVariant &key, const QVariant &value);
    bool Remove(const QVariant &key);
    void Clear();

    QVariant Key(int index) const { return m_entries.at(index).first; }
    QVariant ValueAt(int index) const { return m_entries.at(index).second; }
    QList<QVariant> Keys() const;
    QList<QVariant> Values() const;

    int indexOf(const QVariant &key) const;
    static bool keysEqual(const QVariant &a, const QVariant &b);

    bool operator==(const FWDictionary &other) const;

private:
    static bool isText(const QVariant &key) { return key.typeId() == QMetaType::QString; }
    void reindexFrom(qsizetype first);

    QList<std::pair<QVariant, QVariant>> m_entries;
    QHash<QString, int> m_textPositions; // case-folded text key -> index
    int m_otherKeys = 0;                 // entries whose key is not text
};

Q_DECLARE_METATYPE(FWDictionary)
