// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ThreadImporterAB.h"

#include "import/AddressBookChoices.h"
#include "import/ThreadImportGeneral.h"

namespace {

// A maximum of 0 (one person) or -1 (nobody) has no percentage: it counts
// as a change.
bool progressChanged(qint32 value, qint32 current, qint32 maximum)
{
    // Run sets maximum to the last index, so with 201 people it is 200 and each person is half a
    // percent.
    return maximum == 0 || maximum == -1 || ThreadImportGeneral::percentChanged(value, current, maximum);
}

} // namespace

AddressBook ThreadImporterAB::openAddressBook() const
{
    return AddressBookChoices::open(Sources);
}

void ThreadImporterAB::post(const QString &status, qint32 maximum, qint32 value)
{
    LastMajorStatus = status;
    ProgressMaximum = maximum;
    ProgressValue = value;
    RequestGUIUpdate(true);
}

void ThreadImporterAB::Run()
{
    // This first post forces an update before the address book is opened, with no range yet.
    post(QStringLiteral("Importing records..."), 0, 0);
    const AddressBook book = openAddressBook();
    if (!book.isAvailable()) {
        // Failures end the run by setting ErrorMessage and returning, not by throwing, so the run
        // ends normally and the pane reads the reason.
        ErrorMessage = QStringLiteral("Cannot import as Address Book is not available.");
        return;
    }

    QList<AddressBook::Person> people;
    if (!ImportOnlyFromGroup) {
        people = book.people();
    } else if (SelectedGroupName.isEmpty()) {
        ErrorMessage = QStringLiteral("A group must be selected for Address Book import.");
        return;
    } else {
        // Every group is visited: of several with the name, the last one
        // gives the people.
        bool found = false;
        for (const AddressBook::Group &group : book.groups()) {
            yieldPoint();
            // Groups without a name never match, even an empty selected name; names are compared
            // without regard to letter case.
            if (!group.name.isEmpty() && group.name.compare(SelectedGroupName, Qt::CaseInsensitive) == 0) {
                people = book.members(group);
                found = true;
            }
        }
        if (!found) {
            ErrorMessage = QStringLiteral("The selected Address Book group could not be found!");
            return;
        }
    }

    // Without a target list, the blank entry is made from a default-constructed list instead.
    const QMAddressList noList;
    const QMContactEntry blank(xAddressListRef ? *xAddressListRef : noList);
    post(QStringLiteral("Importing records..."), qint32(people.size()) - 1, 0);
    for (qint32 i = 0; i < qint32(people.size()); ++i) {
        if (AskedToStop) {
            post(QStringLiteral("Stopping import..."), 0, 0);
            return;
        }
        // With 1001 people the maximum is 1000 and the percentage is i / 10, so the first forced
        // update after the start comes at person 5 (0.5 rounds to 1), then at 15, 25 and so on;
        // the others only pass a yield point.
        if (progressChanged(i, ProgressValue, ProgressMaximum)) {
            ProgressValue = i;
            RequestGUIUpdate(true);
        } else {
            yieldPoint();
        }
        // Each person may add several entries or none, so xImportedRecords need not match the
        // count of people.
        addEntries(people.at(i), blank);
    }
    post(QStringLiteral("Importing complete."), 1, 1);
}

void ThreadImporterAB::addEntries(const AddressBook::Person &person, const QMContactEntry &blank)
{
    // A flags value of 1 marks a company: its organization fills FirstName and LastName keeps the
    // blank's value.
    const bool company = person.flags == 1;
    for (const AddressBook::Email &email : person.emails) {
        yieldPoint();
        // The label is localized before the comparison, so mode 1 matches EMailImportLabelFilter
        // against that text.
        const QString label = AddressBook::localizedLabel(email.label);
        auto entry = std::make_shared<QMContactEntry>(blank);
        entry->AddressBookUUID = person.uniqueId;
        entry->EMailAddress = email.address;
        if (company) {
            entry->FirstName = person.organization;
        } else {
            entry->FirstName = person.firstName;
            entry->LastName = person.lastName;
        }
        entry->Status = QStringLiteral("Imported");
        // Each entry gets -1 as its id, whatever the blank held.
        entry->UniqueID = -1;
        switch (EMailImportMode) {
        case 0:
            xImportedRecords.append(entry);
            // Mode 0 returns after the first address, so later addresses are never visited; a
            // person with no address adds nothing in any mode.
            return;
        case 1:
            if (label.compare(EMailImportLabelFilter, Qt::CaseInsensitive) == 0)
                xImportedRecords.append(entry);
            break;
        case 2:
            xImportedRecords.append(entry);
            break;
        // Any other mode value adds nothing, though every address is still visited and an entry is
        // still made for each.
        default:
            break;
        }
    }
}
