// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The mail accounts of the user's Thunderbird, read only, as the account
// dictionaries of the system's mail settings: outgoing servers as
// "DeliveryAccounts" and incoming accounts as "MailAccounts", each with
// "AccountName", "Hostname", "Username", "PortNumber", "AccountType" (mail
// accounts only), "SSLEnabled" (present exactly when the server speaks TLS
// from the first byte) and "StartTLSRequired" (present exactly when the
// server greets in plain text and the account upgrades with STARTTLS/STLS).
//
// Only profiles.ini and the profile's prefs.js are read; passwords (in
// logins.json and key4.db) are never opened. No profile, or one that cannot
// be read, gives two empty lists.
namespace ThunderbirdAccounts {

struct Accounts
{
    QList<QVariantMap> deliveryAccounts;
    QList<QVariantMap> mailAccounts;
};

// The accounts of the Thunderbird installation under the home folder
// (empty: the user's): ~/.thunderbird, the Flatpak and the Snap profile
// folders, the first that holds a profiles.ini.
Accounts read(const QString &home = QString());

// The profile folder a profiles.ini chooses: the Default of an [Install…]
// section, else the profile marked Default=1, else the first profile.
// Empty when the file names none.
QString chooseProfile(const QString &profilesIni);

// The user_pref lines of a prefs.js: strings (with their escapes),
// integers and Booleans; other lines are skipped. nullopt for a file that
// cannot be read or is larger than 16 MiB.
std::optional<QHash<QString, QVariant>> readPrefs(const QString &prefsJs);

// The account dictionaries of parsed preferences.
Accounts accountsFromPrefs(const QHash<QString, QVariant> &prefs);

} // namespace ThunderbirdAccounts
