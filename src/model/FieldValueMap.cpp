// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FieldValueMap.h"

#include <algorithm>

namespace {
// The empty text that valueAt hands back by reference for a name without a held value, so it must
// outlive every call.
const QString kEmpty;
}

FieldValueMap::FieldValueMap(const FieldNameIndex &names, QList<QString> values)
    : m_names(names)
{
    setValues(std::move(values));
}

void FieldValueMap::setValues(QList<QString> values)
{
    // Keeps at most one value per name, then drops trailing empty ones; with three names, values
    // {"a", "", "", ""} give held 3, then 1, so only {"a"} is kept.
    qsizetype held = qMin(values.size(), m_names.size());
    while (held > 0 && values.at(held - 1).isEmpty())
        --held;
    if (held < values.size()) {
        values.resize(held);
        values.squeeze();
    }
    m_values = std::move(values);
}

QString FieldValueMap::value(const QString &name, const QString &fallback) const
{
    const qsizetype i = indexOf(name);
    return i >= 0 ? valueAt(i) : fallback;
}

const QString &FieldValueMap::valueAt(qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < size());
    // A position past the held values reads as the empty text.
    return index < m_values.size() ? m_values.at(index) : kEmpty;
}

void FieldValueMap::setValueAt(qsizetype index, QString value)
{
    if (index >= m_values.size()) {
        // An empty value past the held ones needs no storage, since such names already read as
        // empty.
        if (value.isEmpty())
            return;
        // Values usually arrive one name after another: one allocation
        // for all of them rather than one per value.
        if (m_values.capacity() < index + 1)
            m_values.reserve(std::max(index + 1, m_names.size()));
        m_values.resize(index + 1);
    }
    m_values[index] = std::move(value);
}

void FieldValueMap::insert(const QString &name, const QString &value)
{
    // append gives the existing position for a present name, so its value is replaced in place.
    setValueAt(m_names.append(name), value);
}

bool FieldValueMap::remove(const QString &name)
{
    const qsizetype i = indexOf(name);
    if (i < 0)
        return false;
    m_names.removeAt(i);
    // The removed name may have had no held value.
    if (i < m_values.size())
        m_values.removeAt(i);
    return true;
}

void FieldValueMap::clear()
{
    // Takes the shared empty index, leaving the list's index untouched.
    m_names = FieldNameIndex();
    m_values.clear();
}

bool FieldValueMap::operator==(const FieldValueMap &other) const
{
    if (size() != other.size())
        return false;
    // One shared index means equal names at each position, so only values are compared.
    const bool sameNames = m_names.isSharedWith(other.m_names);
    for (qsizetype i = 0; i < size(); ++i) {
        if ((!sameNames && nameAt(i) != other.nameAt(i)) || valueAt(i) != other.valueAt(i))
            return false;
    }
    return true;
}
