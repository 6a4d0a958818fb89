// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/BusinessApps.h"

#include "platform/system/DesktopEntry.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>

namespace BusinessApps {

namespace {

QString configHome()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    return configured.isEmpty() || !QDir::isAbsolutePath(configured) ? QDir::homePath() + QStringLiteral("/.config")
                                                                      : configured;
}

// The identifiers of the maker's programs that have preferences here.
QStringList usedIdentifiers()
{
    QStringList identifiers;
    // QDir::Hidden keeps hidden folders in the list, and QDir::Name returns the names sorted.
    const QStringList folders = QDir(configHome()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &folder : folders) {
        // The prefix match ignores letter case, but contains() does not. Two folders that differ
        // only in case therefore both count.
        if (folder.startsWith(kIdentifierPrefix, Qt::CaseInsensitive) && !identifiers.contains(folder))
            identifiers.append(folder);
    }
    return identifiers;
}

} // namespace

QString resolveProgram(const QStringList &execArguments)
{
    // An empty Exec line gives an empty result.
    if (execArguments.isEmpty())
        return {};
    QString program = execArguments.first();
    // A relative name is looked up in PATH, and findExecutable gives an empty string when nothing
    // is found. canonicalFilePath also yields an empty string for a missing file and resolves
    // symlinks otherwise.
    if (!QDir::isAbsolutePath(program))
        program = QStandardPaths::findExecutable(program);
    return program.isEmpty() ? QString() : QFileInfo(program).canonicalFilePath();
}

QList<Item> find(const QString &locale, const QString &runningExecutable)
{
    // Both sides are canonical, so a symlinked launcher still matches the running file. An empty
    // running path leaves every item unchecked.
    const QString running = QFileInfo(runningExecutable).canonicalFilePath();
    QList<Item> items;
    for (const QString &identifier : usedIdentifiers()) {
        const QString entryFile = DesktopEntry::findEntryFile(identifier);
        // An identifier with no desktop entry among the application folders is skipped.
        if (entryFile.isEmpty())
            continue;
        const DesktopEntry entry = DesktopEntry::read(entryFile);
        // A Hidden entry is one the user deleted: it hides those of the
        // folders after it as well.
        if (!entry.isValid() || entry.boolean(QStringLiteral("NoDisplay")) || entry.boolean(QStringLiteral("Hidden")))
            continue;
        Item item;
        item.bundleId = identifier;
        item.text = entry.value(QStringLiteral("Name"));
        // text takes the plain Name value, while sortKey takes Name localized for locale. The
        // order therefore follows the user's language.
        item.sortKey = entry.localizedValue(QStringLiteral("Name"), locale);
        item.iconName = entry.value(QStringLiteral("Icon"));
        item.entryFile = entryFile;
        const QString program = resolveProgram(entry.execArguments());
        item.checked = !running.isEmpty() && program == running;
        items.append(item);
    }
    // The comparison ignores case, and stable_sort keeps items with equal names in folder-name
    // order.
    QCollator collator{QLocale(locale)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item &a, const Item &b) { return collator.compare(a.sortKey, b.sortKey) < 0; });
    return items;
}

} // namespace BusinessApps
