// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/PropertyTable.h"

#include "ui/layout/LayoutDescription.h"

#include <QObject>

namespace {
// Case folding makes the lookup key, so "LockLeft", "lockleft" and "LOCKLEFT" all give the same
// key; find falls back to this key when no declared name matches exactly.
QString folded(QStringView name)
{
    return name.toString().toCaseFolded();
}
} // namespace

PropertyTable::PropertyTable(const QString &className)
    : m_className(className)
{
}

PropertyTable &PropertyTable::add(const QString &name, PropertyType type, const QVariant &baseline,
                                  const QString &storedName)
{
    const QString key = folded(name);
    // Two declared names differing only in case could not be told apart.
    Q_ASSERT_X(!m_byFoldedName.contains(key), "PropertyTable::add", qPrintable(m_className + QLatin1Char('.') + name));
    PropertyDeclaration declared;
    declared.name = name;
    // An empty stored name means the descriptions write the declared name: add("Caption", Text) is
    // stored as "Caption".
    declared.storedName = storedName.isEmpty() ? name : storedName;
    declared.type = type;
    declared.baseline = baseline;
    // The hash maps the folded name to the index the declaration is about to take, which is the
    // list size before the append. The two stay in step as long as every declaration comes through
    // here.
    m_byFoldedName.insert(key, m_properties.size());
    m_properties.append(declared);
    return *this;
}

PropertyTable &PropertyTable::addCodeOnly(const QString &name, PropertyType type)
{
    // add makes the duplicate check and the index entry. The element it just appended is then
    // marked as not stored, so storedOrder skips it while find, bind and set still reach it.
    add(name, type);
    m_properties.last().stored = false;
    return *this;
}

PropertyTable &PropertyTable::setBaseline(QStringView name, const QVariant &baseline)
{
    const PropertyDeclaration &declared = require(name);
    // require returns a const reference into m_properties. Subtracting the list's start turns it
    // into an index, so the element can be written through the non-const list. An undeclared name
    // throws before anything changes.
    m_properties[&declared - m_properties.constData()].baseline = baseline;
    return *this;
}

const PropertyDeclaration *PropertyTable::find(QStringView name) const
{
    // Descriptions and code spell nearly every name as declared: that needs
    // no folded copy, which made the lookups a good part of building a
    // window.
    for (const PropertyDeclaration &declared : m_properties) {
        // Comparing the sizes first rejects most names before any characters are compared.
        if (declared.name.size() == name.size() && QStringView(declared.name) == name)
            return &declared;
    }
    // Only a name spelt in another letter case reaches the hash.
    const auto it = m_byFoldedName.constFind(folded(name));
    return it == m_byFoldedName.cend() ? nullptr : &m_properties.at(*it);
}

QList<const PropertyDeclaration *> PropertyTable::storedOrder() const
{
    // The pointers point into the table's own list, so they are only good while no further
    // property is added.
    QList<const PropertyDeclaration *> order;
    for (const PropertyDeclaration &declared : m_properties) {
        if (declared.stored)
            order.append(&declared);
    }
    return order;
}

const PropertyDeclaration &PropertyTable::require(QStringView name) const
{
    const PropertyDeclaration *declared = find(name);
    if (!declared) {
        throw LayoutDescriptionError(
            QStringLiteral("%1 declares no property \"%2\".").arg(m_className, name.toString()));
    }
    return *declared;
}

void PropertyTable::bind(QStringView name, PropertySetter setter)
{
    const PropertyDeclaration &declared = require(name);
    m_properties[&declared - m_properties.constData()].setter = std::move(setter);
}

bool PropertyTable::isBound(QStringView name) const
{
    const PropertyDeclaration *declared = find(name);
    return declared && declared->setter;
}

QStringList PropertyTable::unboundProperties() const
{
    QStringList names;
    for (const PropertyDeclaration &declared : m_properties) {
        // Code-only properties are listed too, since set needs their setters just as apply needs
        // those of stored ones.
        if (!declared.setter)
            names.append(declared.name);
    }
    return names;
}

void PropertyTable::set(QObject *object, QStringView name, const QVariant &value) const
{
    const PropertyDeclaration &declared = require(name);
    if (!declared.setter) {
        throw LayoutDescriptionError(
            QStringLiteral("%1.%2 has no setter yet.").arg(m_className, declared.name));
    }
    declared.setter(object, value);
}

void PropertyTable::apply(QObject *object, const QByteArray &description) const
{
    const QList<LayoutDescription::Decoded> entries = LayoutDescription::decode(description, *this);
    for (const LayoutDescription::Decoded &entry : entries) {
        // Every entry is checked before any setter runs. A description that names one unbound
        // property therefore leaves the object untouched rather than half set.
        if (!entry.property->setter) {
            throw LayoutDescriptionError(
                QStringLiteral("%1.%2 has no setter yet.").arg(m_className, entry.property->name));
        }
    }
    for (const LayoutDescription::Decoded &entry : entries)
        entry.property->setter(object, entry.value);
}
