// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/PropertyTable.h"

#include <QMap>

#include <functional>

class QWidget;

// What a member of a window is to its creation: a control drawn by its
// rectangle, a timer, an embedded pane (placed like a control but with no
// name or index of its own in its description), the toolbar facade, or the
// window itself.
enum class MemberKind : quint8 { Visual, Timer, Pane, Facade, Window };

// Where the creation of a member happens: the window's content area, in
// which every control is made before it moves to its parent, and the window
// itself, which owns the timers and the radio groups.
struct LayoutContext
{
    QWidget *contentArea = nullptr;
    QObject *owner = nullptr;
};

using ControlFactory = std::function<QObject *(const LayoutContext &context)>;
// Runs once a control is in its place: what a class needs of its window.
using PlacedHook = std::function<void(QObject *control, const LayoutContext &context, const QString &name)>;

// The control classes that layout descriptions can make, by their design
// names: the property table of each, how to make an instance and what each
// needs once it is placed. Built on first use, with the setters and
// factories of every class.
class LayoutClasses
{
public:
    static LayoutClasses &instance();

    // The table of the class; an unknown class raises LayoutDescriptionError.
    const PropertyTable &table(QStringView className) const;
    PropertyTable &table(QStringView className);
    bool contains(QStringView className) const;
    QStringList classNames() const;

    MemberKind kind(QStringView className) const;

    void setFactory(const QString &className, ControlFactory factory);
    bool canCreate(QStringView className) const;
    // A class without a factory raises LayoutDescriptionError.
    QObject *create(QStringView className, const LayoutContext &context) const;

    void setPlacedHook(const QString &className, PlacedHook hook);
    void placed(QStringView className, QObject *control, const LayoutContext &context, const QString &name) const;

private:
    LayoutClasses();

    struct ClassInfo
    {
        PropertyTable table;
        MemberKind kind = MemberKind::Visual;
        ControlFactory factory;
        PlacedHook placed;
    };

    ClassInfo &info(QStringView className);
    const ClassInfo &info(QStringView className) const;
    void declare(PropertyTable table, MemberKind kind);
    // ClassVocabulary*.cpp
    void declareFrameworkClasses();
    void declareKitClasses();
    // FrameworkClassBindings.cpp
    void bindFrameworkClasses();
    // KitTextBindings.cpp, KitListBindings.cpp, KitBarBindings.cpp
    void bindTextClasses();
    void bindListClasses();
    void bindBarClasses();

    QMap<QString, ClassInfo> m_classes;
};
