// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a problem report must not carry.
namespace ReportRedaction {

inline const QString kWithheld = QStringLiteral("(withheld)");
inline const QString kMasked = QStringLiteral("\u2022\u2022\u2022");

// The system report as it is posted: every line stays, but the values of
// Computer name, Short Username, User Name, Command Line, Mac UUID, MAC
// Address, Machine ID and each interface's IP and MAC address read
// "(withheld)", and so does every other appearance of those values in the
// text (the host name in a tool's output, a journal line's user). The text
// is read once: the labels and the markers written are never searched, and
// appearances that overlap become one marker.
QString withholdIdentity(const QString &profile);

// Every appearance of a secret in the text becomes "•••"; appearances that
// overlap (a secret inside a longer one) become one. Secrets shorter than
// three characters are left: they cannot be told from ordinary text and
// masking them would destroy the report.
QString maskSecrets(const QString &text, QStringList secrets);

// The user names and passwords of the stored server accounts, deciphered.
QStringList storedSecrets();

// A copy of the preference file's property list without the server
// accounts, the cipher key, the recent files, the proxy address and any
// data value (at any depth). Empty when the bytes are no property list.
QByteArray filteredPreferences(const QByteArray &plist);

} // namespace ReportRedaction
