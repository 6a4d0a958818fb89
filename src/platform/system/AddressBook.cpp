// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/AddressBook.h"

#include "platform/system/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

namespace {

QString g_contactsFolder;
QString g_exportTool;

// Strips a leading "urn:uuid:" in any case and keeps the rest unchanged. For example,
// "URN:UUID:ab12" and "ab12" both give "ab12".
QString idKey(const QString &id)
{
    static const QString prefix = QStringLiteral("urn:uuid:");
    return id.startsWith(prefix, Qt::CaseInsensitive) ? id.mid(prefix.size()) : id;
}

// Answers nullopt when the file cannot be opened or a read error occurs. An empty readable file
// gives an empty array, not nullopt.
std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

} // namespace

QStringList AddressBook::exportToolArguments()
{
    return {QStringLiteral("--format=vcard")};
}

QList<AddressBookSource> AddressBook::desktopSources()
{
    // An empty override means the system location, which is how setDesktopPaths("", "") restores
    // the defaults.
    const QString folder = g_contactsFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/contacts")
        : g_contactsFolder;
    const QString tool = g_exportTool.isEmpty()
        ? QStringLiteral("/usr/libexec/evolution-data-server/addressbook-export")
        : g_exportTool;
    return {{AddressBookSource::ContactsFolder, folder}, {AddressBookSource::ExportTool, tool}};
}

void AddressBook::setDesktopPaths(const QString &contactsFolder, const QString &exportTool)
{
    g_contactsFolder = contactsFolder;
    g_exportTool = exportTool;
}

AddressBook AddressBook::open(const QList<AddressBookSource> &sources, const ToolRunner &runner,
                              const CardsRead &cardsRead)
{
    AddressBook book;
    QSet<QString> earlierIds;
    // Sources are read in the given order. earlierIds gathers the card ids of every source
    // finished so far, so a later source cannot repeat them.
    for (const AddressBookSource &source : sources) {
        switch (source.kind) {
        case AddressBookSource::ContactsFolder: {
            const QDir folder(source.path);
            // A missing folder is only logged. It is neither counted as read nor listed as a
            // failed file.
            if (source.path.isEmpty() || !folder.exists()) {
                DebugLog::write(QStringLiteral("Address book: no contacts folder at %1").arg(source.path));
                break;
            }
            // The folder counts as read even when it holds no ".vcf" file.
            ++book.m_sourcesRead;
            QList<VCardReader::Card> cards;
            // Only readable files directly in the folder are read, with no recursion. Sorting by
            // name keeps the card order the same from run to run.
            const QStringList names = folder.entryList({QStringLiteral("*.vcf")}, QDir::Files | QDir::Readable,
                                                       QDir::Name);
            for (const QString &name : names) {
                if (const std::optional<QByteArray> data = readFile(folder.filePath(name)))
                    cards.append(VCardReader::read(*data));
                else
                    DebugLog::write(QStringLiteral("Address book: cannot read %1").arg(folder.filePath(name)));
            }
            book.addCards(cards, earlierIds);
            break;
        }
        case AddressBookSource::ExportTool: {
            // Without a runner the tool is treated as having printed nothing, which is logged and
            // not counted.
            const std::optional<QByteArray> output =
                runner ? runner(source.path, exportToolArguments(), kToolTimeLimit) : std::nullopt;
            const QList<VCardReader::Card> cards = output ? VCardReader::read(*output) : QList<VCardReader::Card>();
            if (cards.isEmpty()) {
                DebugLog::write(QStringLiteral("Address book: %1 gave no contacts").arg(source.path));
                break;
            }
            ++book.m_sourcesRead;
            book.addCards(cards, earlierIds);
            break;
        }
        case AddressBookSource::CardFile: {
            QList<VCardReader::Card> cards;
            // A path present in cardsRead is never read from disk. An unreadable file and a file
            // with no cards both end up in m_failedFiles, which makes isAvailable() false.
            if (const auto read = cardsRead.constFind(source.path); read != cardsRead.cend())
                cards = *read;
            else if (const std::optional<QByteArray> data = readFile(source.path))
                cards = VCardReader::read(*data);
            if (cards.isEmpty()) {
                book.m_failedFiles.append(source.path);
                break;
            }
            ++book.m_sourcesRead;
            book.addCards(cards, earlierIds);
            break;
        }
        }
    }
    return book;
}

void AddressBook::addCards(const QList<VCardReader::Card> &cards, QSet<QString> &earlierIds)
{
    // Ids of this source join earlierIds only at the end. Two cards with the same id in one source
    // are therefore both kept; only repeats across sources are skipped.
    QSet<QString> thisSource;
    for (const VCardReader::Card &card : cards) {
        if (earlierIds.contains(card.uid))
            continue;
        thisSource.insert(card.uid);
        // A group card's id still blocks that id in later sources, but the card never becomes a
        // Person.
        if (card.isGroup) {
            m_groups.append({card.groupName, card.members});
            continue;
        }
        Person person;
        person.uniqueId = card.uid;
        person.firstName = card.firstName;
        person.lastName = card.lastName;
        person.organization = card.organization;
        person.flags = card.flags;
        for (const VCardReader::Email &email : card.emails)
            person.emails.append({email.address, email.label});
        m_people.append(person);
        for (const QString &category : card.categories) {
            // The first card carrying a category creates its group and records its index. m_groups
            // is only ever appended to, so the stored index stays valid for later cards and
            // sources.
            auto found = m_categoryGroups.constFind(category);
            if (found == m_categoryGroups.cend()) {
                found = m_categoryGroups.insert(category, m_groups.size());
                m_groups.append({category, {}});
            }
            m_groups[*found].memberIds.append(card.uid);
        }
    }
    earlierIds.unite(thisSource);
}

QList<AddressBook::Person> AddressBook::members(const Group &group) const
{
    // The id index is rebuilt on every call. When two people share a key, insert keeps the later
    // one.
    QHash<QString, qsizetype> byId;
    for (qsizetype i = 0; i < m_people.size(); ++i)
        byId.insert(idKey(m_people.at(i).uniqueId), i);
    QList<Person> found;
    QSet<qsizetype> taken;
    // taken stops a person from appearing twice when the group lists the same id twice, or once
    // with and once without "urn:uuid:".
    for (const QString &id : group.memberIds) {
        const auto at = byId.constFind(idKey(id));
        if (at != byId.cend() && !taken.contains(*at)) {
            taken.insert(*at);
            found.append(m_people.at(*at));
        }
    }
    return found;
}

QString AddressBook::localizedLabel(const QString &label)
{
    return VCardReader::displayLabel(label);
}
