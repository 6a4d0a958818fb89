// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/VCardReader.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// The user's address book as this system has it: contact cards (vCard) from
// the desktop or from files the user chose. The desktop's address book is
// every "*.vcf" directly in $XDG_DATA_HOME/contacts (KDE's "Personal
// Contacts", one card per file), then the cards Evolution's export tool
// prints (GNOME). A source that is missing is skipped with a debug line; a
// card whose id an earlier source already gave is skipped.
//
// People and groups come in source order, then card order. Groups are every
// CATEGORIES value (one group per name, its members the people that carry
// it) and every group card (named by its FN, its members by MEMBER id); a
// group card is not a person.
class AddressBookSource
{
public:
    enum Kind { ContactsFolder, ExportTool, CardFile };

    Kind kind = CardFile;
    QString path;

    bool operator==(const AddressBookSource &other) const = default;
};

class AddressBook
{
public:
    struct Email
    {
        QString address;
        // The display label: "Work", "Home", "Other" or a custom one.
        QString label;
    };

    struct Person
    {
        QString uniqueId;
        QString firstName;
        QString lastName;
        QString organization;
        // 1 for a company, else 0.
        qint32 flags = 0;
        QList<Email> emails;
    };

    struct Group
    {
        QString name;
        QStringList memberIds;
    };

    // Runs a tool (by path, with arguments, no shell, within the limit) and
    // answers its standard output, or nothing when it is missing, fails or
    // overruns. The layers above hand in their process runner.
    using ToolRunner = std::function<std::optional<QByteArray>(const QString &tool, const QStringList &arguments,
                                                               std::chrono::milliseconds limit)>;

    static constexpr std::chrono::milliseconds kToolTimeLimit{10000};
    // The export tool's arguments: the default address book as vCards.
    static QStringList exportToolArguments();

    // The desktop's sources: the contacts folder, then the export tool.
    static QList<AddressBookSource> desktopSources();
    // Tests put both elsewhere; an empty path restores the system's.
    static void setDesktopPaths(const QString &contactsFolder, const QString &exportTool);

    // Cards of chosen files that were read already, by the file's path.
    using CardsRead = QHash<QString, QList<VCardReader::Card>>;

    // Reads every source; a chosen file whose cards are in cardsRead is not
    // read again. Chosen files that cannot be read or hold no card are
    // listed in failedFiles().
    static AddressBook open(const QList<AddressBookSource> &sources, const ToolRunner &runner,
                            const CardsRead &cardsRead = {});

    // Whether any source was there to read (a contacts folder, a tool that
    // printed cards, a chosen file with cards) and no chosen file failed.
    bool isAvailable() const { return m_sourcesRead > 0 && m_failedFiles.isEmpty(); }
    QStringList failedFiles() const { return m_failedFiles; }

    const QList<Person> &people() const { return m_people; }
    const QList<Group> &groups() const { return m_groups; }
    // The people a group names, in the group's order; an id that names
    // nobody is passed over. "urn:uuid:" in front of an id is ignored.
    QList<Person> members(const Group &group) const;

    // The display form of a stored label (see VCardReader::displayLabel).
    static QString localizedLabel(const QString &label);

private:
    void addCards(const QList<VCardReader::Card> &cards, QSet<QString> &earlierIds);

    QList<Person> m_people;
    QList<Group> m_groups;
    QStringList m_failedFiles;
    int m_sourcesRead = 0;
    // Each category is one group across all sources; a group card of the
    // same name stays a group of its own.
    QHash<QString, qsizetype> m_categoryGroups;
};
