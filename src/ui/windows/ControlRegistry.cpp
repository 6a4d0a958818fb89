// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/ControlRegistry.h"

#include "platform/system/FWErrors.h"

#include <QVariant>

namespace {
// Stored on the control itself, so the index is there from construction on,
// before the control is registered, and goes wherever the control goes.
constexpr char kIndexProperty[] = "qmControlIndex";
} // namespace

// A nil object, and any object never given the property, answers NoIndex.
qint32 ControlRegistry::controlIndex(const QObject *control)
{
    if (!control)
        return NoIndex;
    const QVariant index = control->property(kIndexProperty);
    return index.isValid() ? index.toInt() : NoIndex;
}

void ControlRegistry::setControlIndex(QObject *control, qint32 index)
{
    if (!control)
        throw NilObjectException(QStringLiteral("A control index was given to no control."));
    // The index lives only on the control, and lookups read it each time, so changing it after add
    // moves the control to another slot of its set.
    control->setProperty(kIndexProperty, index);
}

void ControlRegistry::add(const QString &name, QObject *control)
{
    if (!control)
        throw NilObjectException(QStringLiteral("No control to register under \"%1\".").arg(name));
    if (name.isEmpty())
        throw UnsupportedFormatException(QStringLiteral("A control cannot be registered without a name."));
    // The clash test uses the control's current index. A plain control clashes only with another
    // plain control of that name, and a member only with the member of its index, so plain and
    // indexed controls may share a name.
    const qint32 index = controlIndex(control);
    if (byNameIndex(name, index)) {
        throw OutOfBoundsException(
            index == NoIndex ? QStringLiteral("A control named \"%1\" is registered already.").arg(name)
                             : QStringLiteral("Member %2 of \"%1\" is registered already.").arg(name).arg(index));
    }
    // An object name set earlier is kept, so objectName may differ from the registered name.
    if (control->objectName().isEmpty())
        control->setObjectName(name);
    // Entries are never removed. Once a control is deleted its QPointer reads null, and every
    // lookup below skips it.
    m_entries.append({name, control});
}

QObject *ControlRegistry::byName(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.control && entry.name == name)
            return entry.control;
    }
    return nullptr;
}

QObject *ControlRegistry::byNameIndex(const QString &name, qint32 index) const
{
    for (const Entry &entry : m_entries) {
        // The index is read from the control, which is where it lives.
        if (entry.control && entry.name == name && controlIndex(entry.control) == index)
            return entry.control;
    }
    return nullptr;
}

QList<QObject *> ControlRegistry::members(const QString &name) const
{
    QList<QObject *> found;
    for (const Entry &entry : m_entries) {
        if (entry.control && entry.name == name)
            found.append(entry.control);
    }
    return found;
}

QList<QObject *> ControlRegistry::all() const
{
    QList<QObject *> found;
    for (const Entry &entry : m_entries) {
        if (entry.control)
            found.append(entry.control);
    }
    return found;
}

qsizetype ControlRegistry::count() const
{
    // Counts only live controls, so the count can fall without any call on the registry.
    return all().size();
}
