// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The header fields of a message in their order. Names match without regard
// to letter case. A value is always one line: line breaks handed in are
// unfolded, so no value can smuggle a further field or a body onto the wire.
class EmailHeaders
{
public:
    int Count() const { return int(m_fields.size()); }
    // Name and value by index from 0; empty outside the range.
    QString Name(int index) const;
    QString Value(int index) const;

    // Appends a field, even when one of that name exists.
    void AddHeader(const QString &name, const QString &value);
    // Afterwards exactly one field of that name holds the value: it takes the
    // place of the first field of that name and every other one goes.
    void SetHeader(const QString &name, const QString &value);
    // Removes every field of that name.
    void Delete(const QString &name);
    void DeleteHeader(const QString &name) { Delete(name); }

    bool contains(QStringView name) const { return indexOf(name) >= 0; }
    // Index of the first field of that name at or after from, or -1.
    int indexOf(QStringView name, int from = 0) const;
    // The first value of that name, or empty.
    QString value(QStringView name) const;
    QStringList values(QStringView name) const;
    // Replaces the value of the field at index (unfolded like the others).
    void setValue(int index, const QString &value);
    void clear() { m_fields.clear(); }

    // The value on one line: a line break before a blank or tab is removed
    // (RFC 5322 unfolding), any other CR or LF becomes a blank.
    static QString unfold(QStringView value);

private:
    struct Field
    {
        QString name;
        QString value;
    };
    QList<Field> m_fields;
};
