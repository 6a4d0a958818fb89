// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A freedesktop desktop entry (".desktop" file): the keys of its
// "[Desktop Entry]" group, with localised names and the command line of its
// Exec key.
class DesktopEntry
{
public:
    static DesktopEntry parse(const QString &text);
    // An entry that cannot be read is not valid.
    static DesktopEntry read(const QString &path);

    // The file has a "[Desktop Entry]" group.
    bool isValid() const { return m_valid; }
    // The value with its escapes (\s \n \t \r \\) resolved; empty when absent.
    QString value(const QString &key) const;
    // The value for the language ("de_CH@euro", "de_CH", "de@euro", "de",
    // then the plain key), as desktop entries match locales.
    QString localizedValue(const QString &key, const QString &locale) const;
    // "true" is true; anything else false.
    bool boolean(const QString &key) const;

    // The Exec line as a program and its arguments, quoting undone and the
    // field codes (%f, %U, %i, ...) removed, "%%" made "%". Empty when there
    // is no Exec key or its quoting is broken.
    QStringList execArguments() const;
    static QStringList splitExec(const QString &exec);

    // The folders searched for entries, in order: $XDG_DATA_HOME/applications
    // (~/.local/share/applications), then each of $XDG_DATA_DIRS
    // (/usr/local/share:/usr/share).
    static QStringList applicationFolders();
    // The first <id>.desktop in those folders; empty when there is none.
    static QString findEntryFile(const QString &id);

private:
    QMap<QString, QString> m_values;
    bool m_valid = false;
};
