// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The maker's other programs on this computer, for the menu named after the
// maker. A program of the maker has an identifier that starts with
// "com.tavrel."; it counts when the user's configuration folder
// ($XDG_CONFIG_HOME) holds a folder of that name (the program has been used)
// and "<identifier>.desktop" is found among the application entries
// (DesktopEntry::applicationFolders()) without NoDisplay or Hidden.
namespace BusinessApps {

inline const QString kIdentifierPrefix = QStringLiteral("com.tavrel.");

struct Item
{
    QString bundleId;
    QString text;     // Name
    QString sortKey;  // Name in the user's language
    QString iconName; // Icon, for the icon theme
    QString entryFile;
    // The entry starts the running program.
    bool checked = false;
};

// The items in menu order (the localised names compared as the language
// sorts them, letter case ignored). locale is the user's language
// ("de_CH"); runningExecutable is the program's own file.
QList<Item> find(const QString &locale, const QString &runningExecutable);

// The program an Exec line starts, as a canonical path: an absolute path
// as it stands, a bare name looked up in PATH. Empty when nothing is found.
QString resolveProgram(const QStringList &execArguments);

} // namespace BusinessApps
