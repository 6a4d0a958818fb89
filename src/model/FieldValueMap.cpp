// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FieldValueMap.h"

qsizetype FieldValueMap::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).first == name)
            return i;
    }
    return -1;
}

QString FieldValueMap::value(const QString &name, const QString &fallback) const
{
    const qsizetype i = indexOf(name);
    return i >= 0 ? m_entries.at(i).second : fallback;
}

void FieldValueMap::insert(const QString &name, const QString &value)
{
    const qsizetype i = indexOf(name);
    if (i >= 0)
        m_entries[i].second = value;
    else
        m_entries.append({name, value});
}

bool FieldValueMap::remove(const QString &name)
{
    const qsizetype i = indexOf(name);
    if (i < 0)
        return false;
    m_entries.removeAt(i);
    return true;
}

QStringList FieldValueMap::names() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        result.append(entry.first);
    return result;
}
