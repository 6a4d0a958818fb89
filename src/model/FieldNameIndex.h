// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

// An ordered set of custom field names with their positions found through a
// hash. One index is shared by every record of a list (and by every copy of
// a record), so a list of thousands of fields and records holds the names
// once and finds each in constant time. Names compare exactly; a name given
// twice is kept once, at its first place.
//
// A value type with copy-on-write: changing a shared index copies it first.
class FieldNameIndex
{
public:
    FieldNameIndex();
    explicit FieldNameIndex(const QStringList &names);

    qsizetype size() const { return d->names.size(); }
    // The position of the name, -1 when it is absent.
    qsizetype indexOf(const QString &name) const { return d->positions.value(name, -1); }
    const QString &nameAt(qsizetype index) const { return d->names.at(index); }
    const QStringList &names() const { return d->names; }

    // Adds a name at the end unless it is there; its position either way.
    qsizetype append(const QString &name);
    // Removes the name at the position; the later names move up by one.
    void removeAt(qsizetype index);

    // The same index, not merely the same names.
    bool isSharedWith(const FieldNameIndex &other) const { return d == other.d; }

private:
    struct Data : QSharedData
    {
        QStringList names;
        QHash<QString, qsizetype> positions;
    };
    QSharedDataPointer<Data> d;
};
