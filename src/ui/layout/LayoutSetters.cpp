// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/LayoutSetters.h"

#include "platform/gui/SystemLook.h"
#include "ui/layout/ControlPlacement.h"
#include "ui/services/CanvasTVX.h"
#include "ui/windows/ControlRegistry.h"

#include <QWidget>

namespace LayoutSetters {

namespace {

// Every setter that needs a widget goes through here, so a visual entry set on an object that is
// not a QWidget raises LayoutDescriptionError naming "visual control" instead of reaching a null
// pointer.
QWidget *widget(QObject *object)
{
    return as<QWidget>(object, "visual control");
}

// A setter is bound only when the table declares the entry and has none yet, so a setter a class
// bound before calling the shared binders keeps its place, and entries the class does not declare
// are skipped without error.
void bindIfDeclared(PropertyTable &table, const QString &name, PropertySetter setter)
{
    if (table.find(name) && !table.isBound(name))
        table.bind(name, std::move(setter));
}

// Turns a change of one placement field into a setter. The change runs inside
// ControlPlacement::update, so the entry is noted on the object's placement rather than applied to
// its geometry here.
template<typename Change>
PropertySetter placement(Change change)
{
    return [change](QObject *object, const QVariant &value) {
        ControlPlacement::update(object, [&](ControlPlacement &p) { change(p, value); });
    };
}

// Works on a copy of the widget's current font and writes the whole font back, so Bold, Italic,
// Underline and TextFont each change their own part and leave the others as they were.
void setFontPart(QObject *object, const std::function<void(QFont &)> &change)
{
    QWidget *control = widget(object);
    QFont font = control->font();
    change(font);
    control->setFont(font);
}

} // namespace

PropertySetter keep(const QString &name)
{
    // The Latin-1 name is made once, when the setter is made, and the lambda owns it, so the
    // pointer handed to setProperty stays valid on every call.
    const QByteArray key = name.toLatin1();
    return [key](QObject *object, const QVariant &value) { object->setProperty(key.constData(), value); };
}

QVariant kept(const QObject *object, const char *name)
{
    // A null object reads as an invalid QVariant.
    return object ? object->property(name) : QVariant();
}

void bindIdentity(PropertyTable &table)
{
    // Name and Index are bound here, apart from `except`, so a class cannot leave them out through
    // that list.
    bindIfDeclared(table, QStringLiteral("Name"),
                   [](QObject *object, const QVariant &value) { object->setObjectName(value.toString()); });
    bindIfDeclared(table, QStringLiteral("Index"), [](QObject *object, const QVariant &value) {
        ControlRegistry::setControlIndex(object, value.toInt());
    });
}

void bindVisualCommon(PropertyTable &table, const QStringList &except)
{
    bindIdentity(table);
    // An entry named in `except` is left unbound for the class's own setter.
    auto bindCommon = [&table, &except](const QString &name, PropertySetter setter) {
        if (!except.contains(name))
            bindIfDeclared(table, name, std::move(setter));
    };
    // Any one of Left, Top, Width or Height marks the placement as having a rectangle. Each sets
    // only its own field; the other three keep what the placement holds.
    bindCommon(QStringLiteral("Left"), placement([](ControlPlacement &p, const QVariant &v) {
                       p.left = v.toInt();
                       p.hasRect = true;
                   }));
    bindCommon(QStringLiteral("Top"), placement([](ControlPlacement &p, const QVariant &v) {
                       p.top = v.toInt();
                       p.hasRect = true;
                   }));
    bindCommon(QStringLiteral("Width"), placement([](ControlPlacement &p, const QVariant &v) {
                       p.width = v.toInt();
                       p.hasRect = true;
                   }));
    bindCommon(QStringLiteral("Height"), placement([](ControlPlacement &p, const QVariant &v) {
                       p.height = v.toInt();
                       p.hasRect = true;
                   }));
    // The locks are only recorded in the placement; no geometry changes here.
    bindCommon(QStringLiteral("LockLeft"),
                   placement([](ControlPlacement &p, const QVariant &v) { p.locks.left = v.toBool(); }));
    bindCommon(QStringLiteral("LockTop"),
                   placement([](ControlPlacement &p, const QVariant &v) { p.locks.top = v.toBool(); }));
    bindCommon(QStringLiteral("LockRight"),
                   placement([](ControlPlacement &p, const QVariant &v) { p.locks.right = v.toBool(); }));
    bindCommon(QStringLiteral("LockBottom"),
                   placement([](ControlPlacement &p, const QVariant &v) { p.locks.bottom = v.toBool(); }));
    // The page number is stored as given, with no conversion from the layouts' count here.
    bindCommon(QStringLiteral("TabPanelIndex"),
                   placement([](ControlPlacement &p, const QVariant &v) { p.page = v.toInt(); }));
    bindCommon(QStringLiteral("TabIndex"), placement([](ControlPlacement &p, const QVariant &v) {
                       // hasTabIndex lets a TabIndex of 0 be told apart from no TabIndex at all.
                       p.tabIndex = v.toInt();
                       p.hasTabIndex = true;
                   }));
    bindCommon(QStringLiteral("InitialParent"),
                   placement([](ControlPlacement &p, const QVariant &v) { p.parentName = v.toString(); }));

    bindCommon(QStringLiteral("TabStop"), [](QObject *object, const QVariant &value) {
        // The raw value is also kept as a property, apart from any focus change.
        object->setProperty("TabStop", value);
        // TabStop only ever takes a control out of the Tab order; whether
        // it can take the focus at all is the class's.
        QWidget *control = widget(object);
        if (!value.toBool())
            control->setFocusPolicy(Qt::FocusPolicy(control->focusPolicy() & ~Qt::TabFocus));
    });
    bindCommon(QStringLiteral("Visible"), [](QObject *object, const QVariant &value) {
        const bool visible = value.toBool();
        bool placed = false;
        // The visibility and the placed flag are read in the same update, so the decision below
        // matches the placement's current state.
        ControlPlacement::update(object, [&](ControlPlacement &p) {
            p.visible = visible;
            placed = p.placed;
        });
        // Before it is placed a control is only kept from showing; it shows
        // once it stands where it belongs.
        if (placed || !visible)
            widget(object)->setVisible(visible);
    });
    bindCommon(QStringLiteral("Enabled"),
                   [](QObject *object, const QVariant &value) { widget(object)->setEnabled(value.toBool()); });
    bindCommon(QStringLiteral("HelpTag"),
                   [](QObject *object, const QVariant &value) { widget(object)->setToolTip(value.toString()); });

    bindCommon(QStringLiteral("TextFont"), [](QObject *object, const QVariant &value) {
        // The stored font name is kept as a property as well as applied.
        object->setProperty("TextFont", value);
        setFontPart(object, [&value](QFont &font) {
            // The role font supplies the family and size, while bold, italic and underline are
            // copied from the current font. A Bold set before TextFont therefore survives it.
            QFont role = SystemLook::font(value.toString(), 0);
            role.setBold(font.bold());
            role.setItalic(font.italic());
            role.setUnderline(font.underline());
            font = role;
        });
    });
    bindCommon(QStringLiteral("Bold"), [](QObject *object, const QVariant &value) {
        setFontPart(object, [&value](QFont &font) { font.setBold(value.toBool()); });
    });
    bindCommon(QStringLiteral("Italic"), [](QObject *object, const QVariant &value) {
        setFontPart(object, [&value](QFont &font) { font.setItalic(value.toBool()); });
    });
    bindCommon(QStringLiteral("Underline"), [](QObject *object, const QVariant &value) {
        setFontPart(object, [&value](QFont &font) { font.setUnderline(value.toBool()); });
    });

    for (const QString &name : {QStringLiteral("AutoDeactivate"), QStringLiteral("UseFocusRing"),
                                QStringLiteral("DataSource"), QStringLiteral("DataField"),
                                QStringLiteral("TextUnit")}) {
        // These entries are written as properties under their own names and change nothing on
        // screen.
        bindCommon(name, keep(name));
    }
}

void bindCanvasCommon(PropertyTable &table)
{
    // The value is decoded to the type of the canvas setter's parameter. Any object that is not a
    // CanvasTVX raises LayoutDescriptionError.
    bindIfDeclared(table, QStringLiteral("EraseBackground"),
                   call(&CanvasTVX::setEraseBackground, "CanvasTVX"));
    bindIfDeclared(table, QStringLiteral("AcceptFocus"), [](QObject *object, const QVariant &value) {
        // The whole focus policy is replaced. If AcceptFocus true is applied after TabStop false,
        // StrongFocus gives back the Tab focus, so the order in which the entries are applied
        // decides the result.
        as<CanvasTVX>(object, "CanvasTVX")->setFocusPolicy(value.toBool() ? Qt::StrongFocus : Qt::NoFocus);
    });
    // The mouse state is the canvas's own; the descriptions store its start
    // values, which every new canvas has.
    for (const QString &name :
         {QStringLiteral("Transparent"), QStringLiteral("DoubleBuffer"), QStringLiteral("AcceptTabs"),
          QStringLiteral("MouseIsWithin"), QStringLiteral("MouseIsDown"), QStringLiteral("MouseLastDragX"),
          QStringLiteral("MouseLastDragY")}) {
        // Only canvas entries are bound here. Name, Index and the visual entries come from
        // bindVisualCommon, which callers run alongside this.
        bindIfDeclared(table, name, keep(name));
    }
}

} // namespace LayoutSetters
