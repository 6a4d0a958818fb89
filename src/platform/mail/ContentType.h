// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

// A MIME field value of the form "word; name=value; ...": Content-Type
// ("text/plain; charset=UTF-8") and Content-Disposition ("attachment;
// filename=a.pdf"). Reading is tolerant and undoes quoting, RFC 2231
// ("name*=UTF-8''...", continuations "name*0*=") and encoded words that
// some mailers put into names.
class ContentType
{
public:
    ContentType() = default;
    explicit ContentType(const QString &value) : m_value(value.trimmed().toLower()) {}
    static ContentType parse(QStringView field);

    // The leading word in small letters: "text/plain", "attachment"; empty
    // when the field had none.
    QString value() const { return m_value; }
    bool isEmpty() const { return m_value.isEmpty(); }
    // "text" of "text/plain".
    QString mainType() const { return m_value.section(QLatin1Char('/'), 0, 0); }
    bool isMultipart() const { return mainType() == QLatin1String("multipart"); }

    bool hasParameter(QStringView name) const;
    // The decoded value of the parameter (names match without regard to
    // letter case), or empty.
    QString parameter(QStringView name) const;
    // Replaces the parameter or appends it.
    void setParameter(const QString &name, const QString &value);

    // The field as written: "text/plain; charset=UTF-8"; values quoted when
    // they need it, in RFC 2231 form (with continuations) when they are not
    // ASCII or too long for one line.
    QString toString() const;
    // One parameter as written: name=value, name="value" or name*0*=...
    static QString formatParameter(const QString &name, const QString &value);

private:
    QString m_value;
    QList<QPair<QString, QString>> m_parameters;
};
