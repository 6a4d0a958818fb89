// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/LayoutClasses.h"

#include "ui/layout/LayoutDescription.h"

LayoutClasses &LayoutClasses::instance()
{
    // A function-local static: the table is built by the first call, and its constructor runs only
    // once.
    static LayoutClasses classes;
    return classes;
}

LayoutClasses::LayoutClasses()
{
    // setFactory and setPlacedHook find a class through info, which throws for an undeclared name,
    // so every declare step runs before the bind steps.
    declareFrameworkClasses();
    declareKitClasses();
    bindFrameworkClasses();
    bindTextClasses();
    bindListClasses();
    bindBarClasses();
}

void LayoutClasses::declare(PropertyTable table, MemberKind kind)
{
    const QString name = table.className();
    // QMap::insert replaces an entry of the same name, so declaring a class twice keeps the last
    // table and kind and resets its factory and hook to empty.
    m_classes.insert(name, ClassInfo{std::move(table), kind, {}, {}});
}

LayoutClasses::ClassInfo &LayoutClasses::info(QStringView className)
{
    // The lookup is an exact, letter-case-sensitive key match; an unknown name throws instead of
    // returning an empty entry.
    const auto it = m_classes.find(className.toString());
    if (it == m_classes.end())
        throw LayoutDescriptionError(QStringLiteral("No layout class is named \"%1\".").arg(className));
    return *it;
}

const LayoutClasses::ClassInfo &LayoutClasses::info(QStringView className) const
{
    // The const overload reuses the non-const lookup, which does not modify the map.
    return const_cast<LayoutClasses *>(this)->info(className);
}

const PropertyTable &LayoutClasses::table(QStringView className) const
{
    return info(className).table;
}

PropertyTable &LayoutClasses::table(QStringView className)
{
    return info(className).table;
}

bool LayoutClasses::contains(QStringView className) const
{
    return m_classes.contains(className.toString());
}

QStringList LayoutClasses::classNames() const
{
    // QMap keys come back sorted in ascending order.
    return m_classes.keys();
}

MemberKind LayoutClasses::kind(QStringView className) const
{
    return info(className).kind;
}

void LayoutClasses::setFactory(const QString &className, ControlFactory factory)
{
    info(className).factory = std::move(factory);
}

bool LayoutClasses::canCreate(QStringView className) const
{
    // contains is checked first so that an unknown name yields false here rather than the
    // exception info would raise.
    return contains(className) && bool(info(className).factory);
}

QObject *LayoutClasses::create(QStringView className, const LayoutContext &context) const
{
    const ClassInfo &found = info(className);
    // A class that is declared but has no factory bound fails here, at creation time.
    if (!found.factory)
        throw LayoutDescriptionError(QStringLiteral("Controls of class %1 cannot be made yet.").arg(className));
    return found.factory(context);
}

void LayoutClasses::setPlacedHook(const QString &className, PlacedHook hook)
{
    info(className).placed = std::move(hook);
}

void LayoutClasses::placed(QStringView className, QObject *control, const LayoutContext &context,
                           const QString &name) const
{
    const ClassInfo &found = info(className);
    // The hook is optional; a class without one needs nothing once it is placed.
    if (found.placed)
        found.placed(control, context, name);
}
