// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QObject;

// The declared types of layout properties. A layout description stores the
// first four; Real properties are only ever set in code.
enum class PropertyType : quint8 { Boolean, Int32, String, Color, Real };

// Writes one decoded value into a control: true, qint32, QString or QColor
// by the property's type (double for Real).
using PropertySetter = std::function<void(QObject *object, const QVariant &value)>;

struct PropertyDeclaration
{
    QString name;       // as the class declares it
    QString storedName; // as the descriptions write it
    PropertyType type = PropertyType::Int32;
    // The value every control of the class takes unless its layout names
    // another; invalid for a property each control gives itself.
    QVariant baseline;
    PropertySetter setter;
    bool stored = true; // part of the class's stored order
};

// The property vocabulary of one control class: its declared properties in
// the order its layout descriptions store them, their types and baselines,
// and the setters through which a description reaches a control. Names are
// looked up without regard to letter case. A table whose setters are not
// bound yet still decodes descriptions; applying one needs every setter the
// description names.
class PropertyTable
{
public:
    explicit PropertyTable(const QString &className);

    const QString &className() const { return m_className; }

    // Declares the next stored property. The stored spelling defaults to the
    // declared name.
    PropertyTable &add(const QString &name, PropertyType type, const QVariant &baseline = {},
                       const QString &storedName = {});
    // Declares a property that code sets before the description and that no
    // description stores.
    PropertyTable &addCodeOnly(const QString &name, PropertyType type);

    // Gives a declared property another class baseline.
    PropertyTable &setBaseline(QStringView name, const QVariant &baseline);

    // The declared property of that name in any letter case; nullptr when
    // the class declares none.
    const PropertyDeclaration *find(QStringView name) const;
    // The stored properties in stored order.
    QList<const PropertyDeclaration *> storedOrder() const;
    const QList<PropertyDeclaration> &properties() const { return m_properties; }

    // Binds the property's setter, replacing any earlier one. An undeclared
    // name raises LayoutDescriptionError.
    void bind(QStringView name, PropertySetter setter);
    bool isBound(QStringView name) const;
    // The declared names that have no setter yet, in table order.
    QStringList unboundProperties() const;

    // Sets one property through its setter (the settings made in code).
    void set(QObject *object, QStringView name, const QVariant &value) const;
    // Decodes the description, then runs each entry's setter in stored
    // order, so a later entry sees the effect of an earlier one. Nothing is
    // applied when the description does not decode or names a property
    // without a setter (LayoutDescriptionError).
    void apply(QObject *object, const QByteArray &description) const;

    // The settings made in code before a description is applied, and the
    // menu items a control of the class binds to its own handlers, in order.
    QList<QPair<QString, QVariant>> codeSettings;
    QStringList menuItems;

private:
    const PropertyDeclaration &require(QStringView name) const;

    QString m_className;
    QList<PropertyDeclaration> m_properties;
    QHash<QString, qsizetype> m_byFoldedName;
};
