// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <limits>

// The controls of a window by name: what the creation steps register and
// what the window's accessors find again. The members of a control set share
// one name and are told apart by the index each carries from its
// construction; a plain control carries no index (NoIndex).
//
// The registry holds no ownership: a control that is deleted drops out.
class ControlRegistry
{
public:
    static constexpr qint32 NoIndex = std::numeric_limits<qint32>::min();

    // The index a control carries: the member's index in its set, or
    // NoIndex for a plain control (and for any object never given one).
    static qint32 controlIndex(const QObject *control);
    static void setControlIndex(QObject *control, qint32 index);

    // Registers the control under the name; a control without an object name
    // takes this one. A second control under one name and index is refused
    // with an OutOfBoundsException, and so are a nil control and an empty
    // name (NilObjectException, UnsupportedFormatException).
    void add(const QString &name, QObject *control);

    // The control of that name, for a set its first registered member;
    // nullptr when none.
    QObject *byName(const QString &name) const;
    // The set member of that name and index (NoIndex finds the plain
    // control); nullptr when none.
    QObject *byNameIndex(const QString &name, qint32 index) const;
    // Every control registered under the name, in registration order.
    QList<QObject *> members(const QString &name) const;
    // Every registered control, in registration order.
    QList<QObject *> all() const;
    qsizetype count() const;

private:
    struct Entry
    {
        QString name;
        QPointer<QObject> control;
    };
    QList<Entry> m_entries;
};
