// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/core/ReportRedaction.h"

#include "model/LocalPreferences.h"
#include "model/ServerAuthInfo.h"
#include "platform/prefs/PlistValue.h"
#include "platform/prefs/PlistXml.h"

#include <QRegularExpression>

#include <algorithm>

namespace ReportRedaction {

namespace {

const QStringList kIdentityLabels = {
    QStringLiteral("Computer name: "), QStringLiteral("Short Username: "), QStringLiteral("User Name: "),
    QStringLiteral("Command Line: "),  QStringLiteral("Mac UUID: "),       QStringLiteral("MAC Address: "),
    QStringLiteral("Machine ID: "),
};

const QStringList kPrivateKeys = {
    QStringLiteral("UserSpecifiedSMTPServers"), QStringLiteral("UserSpecifiedPOP3Servers"),
    QStringLiteral("PreferenceCipherKey"),      QStringLiteral("NSRecentDocumentsTVX"),
    QStringLiteral("ProxyAddress"),
};

PlistValue withoutData(const PlistValue &value, bool *keep)
{
    *keep = value.kind() != PlistValue::Kind::Data;
    if (value.kind() == PlistValue::Kind::Array) {
        PlistArray items;
        for (const PlistValue &item : value.toArray()) {
            bool keepItem = true;
            const PlistValue kept = withoutData(item, &keepItem);
            if (keepItem)
                items.append(kept);
        }
        return PlistValue::fromArray(items);
    }
    if (value.kind() == PlistValue::Kind::Dictionary) {
        const PlistDictionary entries = value.toDictionary();
        PlistDictionary kept;
        for (int i = 0; i < entries.count(); ++i) {
            bool keepEntry = true;
            const PlistValue entry = withoutData(entries.valueAt(i), &keepEntry);
            if (keepEntry)
                kept.insert(entries.keyAt(i), entry);
        }
        return PlistValue::fromDictionary(kept);
    }
    return value;
}

} // namespace

QString withholdIdentity(const QString &profile)
{
    static const QRegularExpression interfaceLine(QStringLiteral("^(\\d+> (?:IPAddress|MACAddress): )(.*)$"));
    QStringList lines = profile.split(QLatin1Char('\n'));
    QStringList values;
    for (QString &line : lines) {
        for (const QString &label : kIdentityLabels) {
            if (line.startsWith(label)) {
                values.append(line.mid(label.size()));
                line = label + kWithheld;
            }
        }
        const QRegularExpressionMatch match = interfaceLine.match(line);
        if (match.hasMatch()) {
            values.append(match.captured(2));
            line = match.captured(1) + kWithheld;
        }
    }
    QString text = lines.join(QLatin1Char('\n'));
    // A value short enough to be part of ordinary words is only withheld
    // where it stands after its label.
    values.removeIf([](const QString &value) { return value.trimmed().size() < 3; });
    std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &value : std::as_const(values))
        text.replace(value, kWithheld);
    return text;
}

QString maskSecrets(const QString &text, QStringList secrets)
{
    secrets.removeIf([](const QString &secret) { return secret.size() < 3; });
    std::sort(secrets.begin(), secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString masked = text;
    for (const QString &secret : std::as_const(secrets))
        masked.replace(secret, kMasked);
    return masked;
}

QStringList storedSecrets()
{
    QStringList secrets;
    for (const auto *servers : {&LocalPreferences::xUserSpecifiedSMTPServers, &LocalPreferences::xUserSpecifiedPOP3Servers}) {
        for (const ServerAuthInfoRef &server : *servers) {
            if (!server)
                continue;
            secrets << server->Username << server->Password;
        }
    }
    secrets.removeAll(QString());
    return secrets;
}

QByteArray filteredPreferences(const QByteArray &plist)
{
    QString error;
    const PlistValue root = PlistXml::read(plist, &error);
    if (root.kind() != PlistValue::Kind::Dictionary)
        return {};
    PlistDictionary entries = root.toDictionary();
    for (const QString &key : kPrivateKeys)
        entries.remove(key);
    bool keep = true;
    return PlistXml::write(withoutData(PlistValue::fromDictionary(entries), &keep));
}

} // namespace ReportRedaction
