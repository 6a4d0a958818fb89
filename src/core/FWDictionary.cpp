// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FWDictionary.h"

FWDictionary::FWDictionary(std::initializer_list<std::pair<QVariant, QVariant>> entries)
{
    // Duplicate keys in the list go through setValue like any later store: {{"A",1},{"a",2}}
    // leaves one entry with key "A" and value 2.
    for (const auto &[key, value] : entries)
        setValue(key, value);
}

bool FWDictionary::keysEqual(const QVariant &a, const QVariant &b)
{
    // Only QString keys count as text, so a key of any other kind never equals a text key, even
    // one whose text is the same.
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    if (aText && bText)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    if (aText != bText)
        return false;
    return a == b;
}

int FWDictionary::indexOf(const QVariant &key) const
{
    // Text keys are found in the hash by their case-folded text, so "KEY" and "key" reach the same
    // position.
    if (isText(key))
        return m_textPositions.value(key.toString().toCaseFolded(), -1);
    // With no non-text key stored, a non-text key cannot match anything, so the scan is skipped.
    if (m_otherKeys == 0)
        return -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (keysEqual(m_entries.at(i).first, key))
            return int(i);
    }
    return -1;
}

QVariant FWDictionary::Value(const QVariant &key) const
{
    const int i = indexOf(key);
    return i >= 0 ? m_entries.at(i).second : QVariant();
}

QVariant FWDictionary::Lookup(const QVariant &key, const QVariant &fallback) const
{
    const int i = indexOf(key);
    return i >= 0 ? m_entries.at(i).second : fallback;
}

void FWDictionary::setValue(const QVariant &key, const QVariant &value)
{
    const int i = indexOf(key);
    if (i >= 0) {
        m_entries[i].second = value;
        return;
    }
    if (isText(key))
        m_textPositions.insert(key.toString().toCaseFolded(), int(m_entries.size()));
    else
        ++m_otherKeys;
    m_entries.append({key, value});
}

bool FWDictionary::Remove(const QVariant &key)
{
    const int i = indexOf(key);
    if (i < 0)
        return false;
    if (isText(key))
        m_textPositions.remove(key.toString().toCaseFolded());
    else
        --m_otherKeys;
    // Removing an entry shifts every later one down by one, so the indexed positions from i on
    // must be rewritten.
    m_entries.removeAt(i);
    reindexFrom(i);
    return true;
}

void FWDictionary::Clear()
{
    m_entries.clear();
    m_textPositions.clear();
    m_otherKeys = 0;
}

void FWDictionary::reindexFrom(qsizetype first)
{
    // Only text keys have positions to update; other keys are found by scanning.
    for (qsizetype i = first; i < m_entries.size(); ++i) {
        const QVariant &key = m_entries.at(i).first;
        if (isText(key))
            m_textPositions[key.toString().toCaseFolded()] = int(i);
    }
}

QList<QVariant> FWDictionary::Keys() const
{
    QList<QVariant> keys;
    keys.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        keys.append(entry.first);
    return keys;
}

QList<QVariant> FWDictionary::Values() const
{
    QList<QVariant> values;
    values.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        values.append(entry.second);
    return values;
}

bool FWDictionary::operator==(const FWDictionary &other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    // Order matters: the same pairs stored in another order compare unequal. Keys compare as
    // lookups do ("A" equals "a"), and values compare by QVariant equality.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (!keysEqual(m_entries.at(i).first, other.m_entries.at(i).first)
            || m_entries.at(i).second != other.m_entries.at(i).second)
            return false;
    }
    return true;
}
