// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/PropertyTable.h"

#include "ui/layout/LayoutDescription.h"

#include <QObject>

namespace {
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
    PropertySpec spec;
    spec.name = name;
    spec.storedName = storedName.isEmpty() ? name : storedName;
    spec.type = type;
    spec.baseline = baseline;
    m_byFoldedName.insert(key, m_properties.size());
    m_properties.append(spec);
    return *this;
}

PropertyTable &PropertyTable::addCodeOnly(const QString &name, PropertyType type)
{
    add(name, type);
    m_properties.last().stored = false;
    return *this;
}

PropertyTable &PropertyTable::setBaseline(QStringView name, const QVariant &baseline)
{
    const PropertySpec &spec = require(name);
    m_properties[&spec - m_properties.constData()].baseline = baseline;
    return *this;
}

const PropertySpec *PropertyTable::find(QStringView name) const
{
    const auto it = m_byFoldedName.constFind(folded(name));
    return it == m_byFoldedName.cend() ? nullptr : &m_properties.at(*it);
}

QList<const PropertySpec *> PropertyTable::storedOrder() const
{
    QList<const PropertySpec *> order;
    for (const PropertySpec &spec : m_properties) {
        if (spec.stored)
            order.append(&spec);
    }
    return order;
}

const PropertySpec &PropertyTable::require(QStringView name) const
{
    const PropertySpec *spec = find(name);
    if (!spec) {
        throw LayoutDescriptionError(
            QStringLiteral("%1 declares no property \"%2\".").arg(m_className, name.toString()));
    }
    return *spec;
}

void PropertyTable::bind(QStringView name, PropertySetter setter)
{
    const PropertySpec &spec = require(name);
    m_properties[&spec - m_properties.constData()].setter = std::move(setter);
}

bool PropertyTable::isBound(QStringView name) const
{
    const PropertySpec *spec = find(name);
    return spec && spec->setter;
}

QStringList PropertyTable::unboundProperties() const
{
    QStringList names;
    for (const PropertySpec &spec : m_properties) {
        if (!spec.setter)
            names.append(spec.name);
    }
    return names;
}

void PropertyTable::set(QObject *object, QStringView name, const QVariant &value) const
{
    const PropertySpec &spec = require(name);
    if (!spec.setter) {
        throw LayoutDescriptionError(
            QStringLiteral("%1.%2 has no setter yet.").arg(m_className, spec.name));
    }
    spec.setter(object, value);
}

void PropertyTable::apply(QObject *object, const QByteArray &description) const
{
    const QList<LayoutDescription::Decoded> entries = LayoutDescription::decode(description, *this);
    for (const LayoutDescription::Decoded &entry : entries) {
        if (!entry.property->setter) {
            throw LayoutDescriptionError(
                QStringLiteral("%1.%2 has no setter yet.").arg(m_className, entry.property->name));
        }
    }
    for (const LayoutDescription::Decoded &entry : entries)
        entry.property->setter(object, entry.value);
}
