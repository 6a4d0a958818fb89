// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/LayoutClasses.h"
#include "ui/layout/LayoutDescription.h"
#include "ui/layout/PropertyTable.h"

#include <QObject>

#include <type_traits>

// The setters through which layout descriptions reach controls, and the
// bindings every class of a kind shares.
namespace LayoutSetters {

// The control as the class a setter needs; any other object raises
// LayoutDescriptionError.
template<typename Control>
Control *as(QObject *object, const char *className)
{
    auto *control = qobject_cast<Control *>(object);
    if (!control) {
        throw LayoutDescriptionError(QStringLiteral("A %1 property was set on %2, which is no %1.")
                                         .arg(QLatin1String(className),
                                              object ? QLatin1String(object->metaObject()->className())
                                                     : QLatin1String("nothing")));
    }
    return control;
}

// A setter calling the control's own setter with the decoded value.
template<typename Control, typename Value>
PropertySetter call(void (Control::*set)(Value), const char *className)
{
    return [set, className](QObject *object, const QVariant &value) {
        (as<Control>(object, className)->*set)(value.value<std::decay_t<Value>>());
    };
}

// A setter writing the decoded value into a public member of the control.
template<typename Control, typename Value>
PropertySetter field(Value Control::*member, const char *className)
{
    return [member, className](QObject *object, const QVariant &value) {
        as<Control>(object, className)->*member = value.value<Value>();
    };
}

// How most classes are made: a widget of the class in the content area,
// which the builder moves to its parent once its description is applied.
template<typename Control>
ControlFactory widgetFactory()
{
    return [](const LayoutContext &context) -> QObject * { return new Control(context.contentArea); };
}

// Properties with no meaning on this platform keep their value and change
// nothing: the value is written to the object's property of that name, a
// Qt property where the class declares one, else a dynamic one.
PropertySetter keep(const QString &name);
QVariant kept(const QObject *object, const char *name);

// Binds, of the entries every visual control may store, those the table
// declares and has no setter for yet: name, index, the rectangle, locks,
// page, parent and focus order (noted for the placement), TabStop, Visible,
// Enabled, HelpTag (the tool tip), the font entries, and the entries kept
// without effect (AutoDeactivate, UseFocusRing, DataSource, DataField,
// TextUnit).
// A class that gives one of these entries a meaning of its own names it in
// `except`, and binds it itself.
void bindVisualCommon(PropertyTable &table, const QStringList &except = {});
// Of the entries of canvas-drawn controls: EraseBackground, AcceptFocus,
// and the kept Transparent, DoubleBuffer, AcceptTabs and the mouse state.
void bindCanvasCommon(PropertyTable &table);
// Name and Index of a control drawn by nothing (timers, the toolbar
// facade).
void bindIdentity(PropertyTable &table);

} // namespace LayoutSetters
