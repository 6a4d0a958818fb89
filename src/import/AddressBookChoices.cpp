// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/AddressBookChoices.h"

#include "files/NSTaskTVX.h"
#include "files/TextFiles.h"

#include <QSet>

#include <algorithm>

namespace AddressBookChoices {

namespace {

// Sorts ignoring letter case, but texts that differ only in case fall back to the exact
// comparison, so the order is fixed: "Adam" comes before "adam", since 'A' is the lower code unit.
void sortIgnoringCase(QStringList &texts)
{
    std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
}

// The runner handed to AddressBook::open: the tool's output as UTF-8, or none when it had an
// error, exited with a nonzero code or printed nothing, so those three cases look the same to the
// caller.
std::optional<QByteArray> runTool(const QString &tool, const QStringList &arguments, std::chrono::milliseconds limit)
{
    NSTaskTVX task;
    task.setTimeLimit(limit);
    task.Run(tool, arguments, false);
    if (task.HadError || task.ErrorCode != 0 || task.Result.isEmpty())
        return std::nullopt;
    return task.Result.toUtf8();
}

QString contacts(qsizetype count)
{
    // Only exactly one gets the singular; zero reads "0 contacts".
    return count == 1 ? QStringLiteral("1 contact") : QStringLiteral("%1 contacts").arg(count);
}

} // namespace

AddressBook open(const QList<AddressBookSource> &sources, const AddressBook::CardsRead &cardsRead)
{
    return AddressBook::open(sources, runTool, cardsRead);
}

QList<AddressBookSource> fileSources(const QList<FolderItem> &files)
{
    QList<AddressBookSource> sources;
    // One CardFile source per chosen file, keeping their order.
    for (const FolderItem &file : files)
        sources.append({AddressBookSource::CardFile, file.path()});
    return sources;
}

QString sourceLine(const QList<AddressBookSource> &sources, const AddressBook &book)
{
    // With no available book the hint stands in for the whole line, whatever sources were passed.
    if (!canImport(book))
        return QStringLiteral("No desktop address book was found. Choose vCard files to import.");
    // Only CardFile sources are counted; two files and a book of five people give "Source: 2 vCard
    // files (5 contacts)", while none falls back to the desktop wording.
    const qsizetype files = std::count_if(sources.cbegin(), sources.cend(), [](const AddressBookSource &source) {
        return source.kind == AddressBookSource::CardFile;
    });
    if (files == 0)
        return QStringLiteral("Source: desktop address book (%1)").arg(contacts(book.people().size()));
    return QStringLiteral("Source: %1 (%2)")
        .arg(files == 1 ? QStringLiteral("1 vCard file") : QStringLiteral("%1 vCard files").arg(files),
             contacts(book.people().size()));
}

bool canImport(const AddressBook &book)
{
    return book.isAvailable();
}

QStringList groupNames(const AddressBook &book)
{
    QStringList names;
    for (const AddressBook::Group &group : book.groups()) {
        // Groups with empty names are dropped, but equal names stay, once per group.
        if (!group.name.isEmpty())
            names.append(group.name);
    }
    sortIgnoringCase(names);
    return names;
}

QStringList labels(const AddressBook &book)
{
    QStringList found;
    QSet<QString> seen;
    for (const AddressBook::Person &person : book.people()) {
        for (const AddressBook::Email &email : person.emails) {
            const QString label = AddressBook::localizedLabel(email.label);
            // The seen set is keyed by the lower-case label, so "Work" and "work" yield one entry,
            // spelled as first met in people order.
            if (!seen.contains(label.toLower())) {
                seen.insert(label.toLower());
                found.append(label);
            }
        }
    }
    sortIgnoringCase(found);
    return found;
}

Failure checkChosenFile(const FolderItem &file, AddressBook::CardsRead *cardsRead)
{
    TaggedText text;
    if (Failure failure = FolderItemExtension::ReadContentsSmartTVX(file, text, TextEncoding(), false, false);
        failure.failed())
        return failure;
    QList<VCardReader::Card> cards = VCardReader::read(text);
    // A file that reads but holds no card fails here; the cards are moved into cardsRead only when
    // a map was passed.
    if (cards.isEmpty())
        return Failure(kNoCard);
    if (cardsRead)
        cardsRead->insert(file.path(), std::move(cards));
    return {};
}

} // namespace AddressBookChoices
