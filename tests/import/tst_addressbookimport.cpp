// SPDX-License-Identifier: GPL-3.0-or-later
// The address-book import without its pane: the sources and what the pane
// offers of them, the reader thread's modes, filters, progress and Stop,
// and the merge into the list with its erase.
#include "import/AddressBookChoices.h"
#include "import/AddressBookImportRun.h"
#include "platform/system/PlainAlert.h"
#include "support/LogRecorder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using Progress = AddressBookImportRun::Progress;
using Outcome = AddressBookImportRun::Outcome;

namespace {

// The export tools the desktop source runs beside the contacts folder, set through
// AddressBook::setDesktopPaths(): the fake one supplies a card with id tool-2 (desktopSources
// expects it), the failing one gives nothing, so the folder alone is read.
const QString kFakeTool = QStringLiteral(QM_TEST_DATA_DIR "/addressbook/fake-export");
const QString kFailingTool = QStringLiteral(QM_TEST_DATA_DIR "/addressbook/failing-export");

QByteArray card(const QString &uid, const QString &family, const QString &given, const QStringList &emails,
                const QString &extra = {})
{
    QString text = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nN:%2;%3\r\n").arg(uid, family, given);
    for (const QString &email : emails)
        text += QStringLiteral("EMAIL") + email + QStringLiteral("\r\n");
    return (text + extra + QStringLiteral("END:VCARD\r\n")).toUtf8();
}

// Each pair is a record's UniqueID and AddressBookUUID; an empty UUID stands for a record entered
// by hand. Records are made against the new list, so they know its extra fields.
QMAddressListRef listWith(const QList<std::pair<qint32, QString>> &records, const QStringList &extraFields = {})
{
    auto list = std::make_shared<QMAddressList>();
    list->ExtraFieldNames = extraFields;
    for (const auto &[id, uuid] : records) {
        auto record = std::make_shared<QMContactEntry>(*list);
        record->UniqueID = id;
        record->AddressBookUUID = uuid;
        list->Records.append(record);
    }
    return list;
}

// Addresses in the order of the records, so tests compare both the set and the order.
QStringList addresses(const QList<QMContactEntryRef> &records)
{
    QStringList found;
    for (const QMContactEntryRef &record : records)
        found.append(record->EMailAddress);
    return found;
}

// A reader whose address book raises an alert, as a library it calls would,
// and is read all the same.
class AlertingReader : public ThreadImporterAB
{
protected:
    // The alert is raised inside the reader's open, on the reader thread;
    // alertsOfTheReaderComeBeforeTheErase checks it reaches the run's alert callback, before the
    // erase is asked, rather than the log recorder's alerts.
    AddressBook openAddressBook() const override
    {
        PlainAlert::show(QStringLiteral("The chosen file cannot be read."));
        return ThreadImporterAB::openAddressBook();
    }
};

} // namespace

// Most tests drive AddressBookImportRun to its end through runImport(); normalAppend and
// updateOnlyKeepsTheRecordsOwnData call AddressBookMerge directly, without a thread.
class TestAddressBookImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void desktopSources();
    void chosenFilesReplaceTheDesktop();
    void checkAndReaderAgree_data();
    void checkAndReaderAgree();
    void choices();
    void modes_data();
    void modes();
    void companiesAndPeopleWithoutAddress();
    void groupFilter_data();
    void groupFilter();
    void progress_data();
    void progress();
    void stopKeepsThePeopleDone();
    void normalAppend();
    void updateOnlyKeepsTheRecordsOwnData();
    void erase_data();
    void erase();
    void alertsOfTheReaderComeBeforeTheErase();

private:
    QString writeFile(const QByteArray &bytes);
    // Runs the import of the cards to its end, serving every post.
    Outcome runImport(const QByteArray &cards, AddressBookImportRun::Options options,
                      AddressBookImportRun::FinishOptions finish = {}, QList<Progress> *posts = nullptr,
                      const std::function<void(AddressBookImportRun &, const Progress &)> &onPost = {},
                      const AddressBookImportRun::Confirm &confirm = {});

    // Holds every fixture file writeFile() makes; m_files numbers them so each call gets a new
    // name (cards1.vcf, cards2.vcf, ...).
    QTemporaryDir m_dir;
    int m_files = 0;
    // The reader of the next runImport, when not the pane's own.
    WorkerPtr<ThreadImporterAB> m_nextReader;
    // What the run handed to its owner's alerts, in order.
    QStringList m_alerts;
};

// Every writeFile() and scratch path below depends on this folder having been made.
void TestAddressBookImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// The desktop paths are set through a static setter, so they are cleared after each test function;
// otherwise a later desktopSources() would still see a folder or tool of an earlier test.
void TestAddressBookImport::cleanup()
{
    AddressBook::setDesktopPaths({}, {});
}

// A fixture that cannot be written ends the whole run with qFatal, since no check below means
// anything without its cards.
QString TestAddressBookImport::writeFile(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("cards%1.vcf").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

// Options arrive by copy: a list made here for a caller that gave none is not seen by that caller,
// so the tests that inspect records set options.list themselves and read it back after the run.
Outcome TestAddressBookImport::runImport(const QByteArray &cards, AddressBookImportRun::Options options,
                                         AddressBookImportRun::FinishOptions finish, QList<Progress> *posts,
                                         const std::function<void(AddressBookImportRun &, const Progress &)> &onPost,
                                         const AddressBookImportRun::Confirm &confirm)
{
    // With no source given, the cards are written to a new file that becomes the only CardFile
    // source; tests that pass their own sources pass empty cards.
    if (options.sources.isEmpty())
        options.sources = {{AddressBookSource::CardFile, writeFile(cards)}};
    if (!options.list)
        options.list = listWith({});
    AddressBookImportRun run;
    // A reader put in m_nextReader by a test is moved into this run; otherwise the run uses its
    // own.
    run.start(options, std::move(m_nextReader));
    // The loop polls tick() until it returns an outcome; tick serves the posts, hands alerts to
    // m_alerts and uses finish and confirm at the end. Sixty seconds without an outcome is taken
    // as a hang and ends the run.
    QDeadlineTimer deadline(60'000);
    for (;;) {
        std::optional<Outcome> outcome = run.tick(
            [&](const Progress &progress) {
                if (posts)
                    posts->append(progress);
                if (onPost)
                    onPost(run, progress);
            },
            [this](const QStringList &texts) { m_alerts += texts; }, finish, confirm);
        if (outcome)
            return *outcome;
        if (deadline.hasExpired())
            qFatal("the import did not end");
        // Gives the reader thread time to work between polls instead of spinning on tick().
        QThread::yieldCurrentThread();
    }
}

// The folder holds two .vcf files, a card under a .txt name and a card in a subfolder; the
// expected ids show that only the two .vcf files at the top are read.
void TestAddressBookImport::desktopSources()
{
    QTemporaryDir contacts;
    auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile file(contacts.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put(QStringLiteral("a.vcf"), card("folder-1", "Folder", "Fay", {":fay@example.com"}, "CATEGORIES:Friends\r\n"));
    put(QStringLiteral("b.vcf"), card("shared-1", "Folder", "Shared", {":shared@folder.example"}));
    put(QStringLiteral("notes.txt"), card("ignored", "Not", "A Card", {":no@example.com"}));
    QVERIFY(QDir(contacts.path()).mkpath(QStringLiteral("deeper")));
    put(QStringLiteral("deeper/c.vcf"), card("deeper", "Deep", "Dee", {":dee@example.com"}));

    // The folder, then the tool; the tool's card with the folder's id is left out.
    AddressBook::setDesktopPaths(contacts.path(), kFakeTool);
    QList<AddressBookSource> sources = AddressBook::desktopSources();
    AddressBook book = AddressBookChoices::open(sources);
    QVERIFY(book.isAvailable());
    QStringList ids;
    for (const AddressBook::Person &person : book.people())
        ids.append(person.uniqueId);
    QCOMPARE(ids, (QStringList{"folder-1", "shared-1", "tool-2"}));
    // The second person, shared-1, carries the address of the folder's b.vcf.
    QCOMPARE(book.people().at(1).emails.first().address, QStringLiteral("shared@folder.example"));
    QCOMPARE(AddressBookChoices::sourceLine(sources, book), QStringLiteral("Source: desktop address book (3 contacts)"));

    // The reader thread opens the same sources itself, the tool included.
    AddressBookImportRun::Options options;
    options.sources = sources;
    const Outcome outcome = runImport({}, options);
    QVERIFY(outcome.failure.ok());
    // The reader thread opens the sources itself and appends the same three people.
    QCOMPARE(outcome.merged.appended, 3);

    // A failing or missing tool is skipped with a debug line.
    for (const QString &tool : {kFailingTool, m_dir.filePath(QStringLiteral("no-such-tool"))}) {
        LogRecorder recorder;
        AddressBook::setDesktopPaths(contacts.path(), tool);
        book = AddressBookChoices::open(AddressBook::desktopSources());
        QCOMPARE(book.people().size(), 2);
        QCOMPARE(recorder.logLines().size(), 1);
    }

    // Neither source: no address book, and Import stays off.
    AddressBook::setDesktopPaths(m_dir.filePath(QStringLiteral("no-contacts")), kFailingTool);
    sources = AddressBook::desktopSources();
    book = AddressBookChoices::open(sources);
    QVERIFY(!AddressBookChoices::canImport(book));
    QCOMPARE(AddressBookChoices::sourceLine(sources, book),
             QStringLiteral("No desktop address book was found. Choose vCard files to import."));
}

void TestAddressBookImport::chosenFilesReplaceTheDesktop()
{
    // A readable card, a file with no BEGIN:VCARD and a path never written: the three outcomes of
    // checkChosenFile.
    const FolderItem good(writeFile(card("file-1", "File", "Flo", {":flo@example.com"})));
    const FolderItem empty(writeFile("no cards here\n"));
    const FolderItem missing(m_dir.filePath(QStringLiteral("gone.vcf")));

    QVERIFY(AddressBookChoices::checkChosenFile(good).ok());
    QCOMPARE(AddressBookChoices::checkChosenFile(empty).text(),
             QStringLiteral("The chosen file cannot be read.\n\nIt holds no contact card (vCard)."));
    {
        LogRecorder recorder;
        // A missing file comes back as a Failure whose text starts like the unreadable one; it is
        // returned, not shown, so the recorder sees no alert.
        const Failure failure = AddressBookChoices::checkChosenFile(missing);
        QVERIFY(failure.text().startsWith(QStringLiteral("The chosen file cannot be read.")));
        QVERIFY(recorder.alerts().isEmpty());
    }

    QList<AddressBookSource> sources = AddressBookChoices::fileSources({good});
    AddressBook book = AddressBookChoices::open(sources);
    // The source line counts files and contacts with singular forms: "1 vCard file (1 contact)",
    // and below "2 vCard files (3 contacts)".
    QCOMPARE(AddressBookChoices::sourceLine(sources, book), QStringLiteral("Source: 1 vCard file (1 contact)"));

    // The pane opens the cards its check has read: the file is not read again.
    const FolderItem once(writeFile(card("once-1", "Once", "Ona", {":ona@example.com"})));
    AddressBook::CardsRead cardsRead;
    QVERIFY(AddressBookChoices::checkChosenFile(once, &cardsRead).ok());
    // The file is removed before open, yet the book holds once-1: open takes the cards the check
    // read and does not read the file again.
    QVERIFY(QFile::remove(once.path()));
    book = AddressBookChoices::open(AddressBookChoices::fileSources({once}), cardsRead);
    QVERIFY(book.isAvailable());
    QCOMPARE(book.people().size(), 1);
    QCOMPARE(book.people().first().uniqueId, QStringLiteral("once-1"));
    const FolderItem second(writeFile(card("file-2", "File", "Fred", {":fred@example.com"})
                                      + card("file-3", "File", "Fern", {":fern@example.com"})));
    sources = AddressBookChoices::fileSources({good, second});
    book = AddressBookChoices::open(sources);
    QCOMPARE(AddressBookChoices::sourceLine(sources, book), QStringLiteral("Source: 2 vCard files (3 contacts)"));

    // A chosen file that fails by the time the thread opens it: the run ends
    // with the address book not available.
    const QString vanishing = writeFile(card("v", "Van", "Ish", {":v@example.com"}));
    AddressBookImportRun::Options options;
    options.sources = {{AddressBookSource::CardFile, vanishing}};
    QFile::remove(vanishing);
    const Outcome outcome = runImport({}, options);
    QCOMPARE(outcome.failure.text(), QStringLiteral("Cannot import as Address Book is not available."));
}

// Fixture files that start with a byte-order mark; each row lists the first address of each
// person, in order.
void TestAddressBookImport::checkAndReaderAgree_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("UTF-8 mark, one card") << "v30-utf8-bom.vcf" << QStringList{"una@bom.example"};
    QTest::newRow("UTF-8 mark, two cards") << "v30-utf8-bom-two.vcf"
                                           << QStringList{"lost@bom.example", "kept@bom.example"};
    QTest::newRow("UTF-16 mark") << "v30-utf16.vcf" << QStringList{"ute@sixteen.example"};
}

void TestAddressBookImport::checkAndReaderAgree()
{
    QFETCH(QString, file);
    QFETCH(QStringList, addresses);
    const FolderItem chosen(QStringLiteral(QM_TEST_DATA_DIR "/addressbook/") + file);
    AddressBook::CardsRead cardsRead;
    QVERIFY(AddressBookChoices::checkChosenFile(chosen, &cardsRead).ok());
    const QList<AddressBookSource> sources = AddressBookChoices::fileSources({chosen});
    // The pane's book from the check's cards, and the reader thread's own.
    for (const AddressBook &book : {AddressBookChoices::open(sources, cardsRead), AddressBookChoices::open(sources)}) {
        QVERIFY(book.isAvailable());
        QStringList found;
        for (const AddressBook::Person &person : book.people())
            found.append(person.emails.value(0).address);
        QCOMPARE(found, addresses);
    }
}

void TestAddressBookImport::choices()
{
    const QByteArray cards = card("a", "A", "Ann", {";TYPE=work:a@example.com", ";TYPE=HOME:a@home.example"},
                                  "CATEGORIES:work,Clients\r\n")
        + card("b", "B", "Bo", {":b@example.com", ";TYPE=Work:b@work.example"}, "CATEGORIES:Work\r\n")
        + card("c", "C", "Cy", {}, "item1.EMAIL:c@example.com\r\nitem1.X-ABLabel:newsletter\r\n")
        + QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Clients\r\nMEMBER:urn:uuid:b\r\nEND:VCARD\r\n"
                     "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:\r\nEND:VCARD\r\n");
    const AddressBook book = AddressBookChoices::open({{AddressBookSource::CardFile, writeFile(cards)}});
    // Category names and group-card names come together, sorted and not merged: "Clients" twice (a
    // category of a and the group card), both "Work" and "work"; the group card with an empty FN
    // gives no name.
    QCOMPARE(AddressBookChoices::groupNames(book), (QStringList{"Clients", "Clients", "Work", "work"}));
    // Labels are merged across letter case ("work", "Work", "HOME" give "Work" and "Home"), the
    // custom X-ABLabel keeps its text, and b's address with no type gives "Other"; the order puts
    // "newsletter" before "Other".
    QCOMPARE(AddressBookChoices::labels(book), (QStringList{"Home", "newsletter", "Other", "Work"}));
}

void TestAddressBookImport::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    const QByteArray cards;
    // Mode 0 takes the first address whatever the filter says; mode 1 keeps the addresses whose
    // label matches the filter in any letter case, custom labels included, and none for an empty
    // filter; mode 2 takes all in card order; an unknown mode takes none.
    QTest::newRow("first only") << 0 << "Home" << QStringList{"w1@example.com"};
    QTest::newRow("label, other letter case") << 1 << "WORK" << QStringList{"w1@example.com", "w2@example.com"};
    QTest::newRow("custom label") << 1 << "newsletter" << QStringList{"n@example.com"};
    QTest::newRow("empty filter") << 1 << "" << QStringList{};
    QTest::newRow("all") << 2 << "" << QStringList{"w1@example.com", "h@example.com", "w2@example.com",
                                                   "n@example.com"};
    QTest::newRow("unknown mode") << 7 << "" << QStringList{};
}

void TestAddressBookImport::modes()
{
    QFETCH(int, mode);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    const QByteArray cards = card("p1", "Lee", "Ann",
                                  {";TYPE=work:w1@example.com", ";TYPE=home:h@example.com", ";TYPE=WORK:w2@example.com"},
                                  "item1.EMAIL:n@example.com\r\nitem1.X-ABLabel:Newsletter\r\n");
    AddressBookImportRun::Options options;
    options.emailMode = mode;
    options.labelFilter = filter;
    // One record with id 3 and the extra field City is already there, so new ids start at 4.
    options.list = listWith({{3, {}}}, {"City"});
    const Outcome outcome = runImport(cards, options);
    QVERIFY(outcome.failure.ok());
    // Skips the record listWith made; the rest are the import's.
    const QList<QMContactEntryRef> added = options.list->Records.mid(1);
    QCOMPARE(addresses(added), expected);
    // Each address chosen becomes its own record with the person's name and UUID, status
    // "Imported", the next id (4, 5, ...) and a City entry in its extra fields.
    for (qsizetype i = 0; i < added.size(); ++i) {
        const QMContactEntry &entry = *added.at(i);
        QCOMPARE(entry.FirstName, QStringLiteral("Ann"));
        QCOMPARE(entry.LastName, QStringLiteral("Lee"));
        QCOMPARE(entry.AddressBookUUID, QStringLiteral("p1"));
        QCOMPARE(entry.Status, QStringLiteral("Imported"));
        QCOMPARE(entry.UniqueID, qint32(4 + i));
        QVERIFY(entry.ExtraFieldValues.contains(QStringLiteral("City")));
    }
}

void TestAddressBookImport::companiesAndPeopleWithoutAddress()
{
    // A KIND:org card, a person with no address and a person with an ORG: the one with no address
    // gives no record, so two are expected.
    const QByteArray cards = card("acme", "", "", {":sales@acme.example"}, "KIND:org\r\nORG:ACME Inc.;Sales\r\n")
        + card("nomail", "No", "Mail", {}) + card("p", "Lee", "Ann", {":ann@example.com"}, "ORG:Employer\r\n");
    AddressBookImportRun::Options options;
    options.list = listWith({});
    const Outcome outcome = runImport(cards, options);
    QVERIFY(outcome.failure.ok());
    QCOMPARE(options.list->Records.size(), 2);
    const QMContactEntry &company = *options.list->Records.at(0);
    // The company's record takes the first part of ORG as its first name and leaves the last and
    // company names empty; the person's ORG is not copied into CompanyName.
    QCOMPARE(company.FirstName, QStringLiteral("ACME Inc."));
    QVERIFY(company.LastName.isEmpty() && company.CompanyName.isEmpty());
    const QMContactEntry &person = *options.list->Records.at(1);
    QCOMPARE(person.FirstName, QStringLiteral("Ann"));
    QVERIFY(person.CompanyName.isEmpty());
}

void TestAddressBookImport::groupFilter_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty name") << "" << QStringList{} << "A group must be selected for Address Book import.";
    QTest::newRow("unknown name") << "Nobody" << QStringList{}
                                  << "The selected Address Book group could not be found!";
    // The category "Clients" and the later group card "CLIENTS": the later
    // one gives the people.
    QTest::newRow("two groups, one name") << "clients" << QStringList{"b@example.com"} << "";
    QTest::newRow("a category") << "Friends" << QStringList{"a@example.com", "c@example.com"} << "";
}

void TestAddressBookImport::groupFilter()
{
    QFETCH(QString, group);
    QFETCH(QStringList, expected);
    QFETCH(QString, error);
    const QByteArray cards = card("a", "A", "Ann", {":a@example.com"}, "CATEGORIES:Clients,Friends\r\n")
        + card("b", "B", "Bo", {":b@example.com"}) + card("c", "C", "Cy", {":c@example.com"}, "CATEGORIES:Friends\r\n")
        + QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:CLIENTS\r\nMEMBER:urn:uuid:b\r\n"
                     "MEMBER:urn:uuid:nobody\r\nEND:VCARD\r\n");
    AddressBookImportRun::Options options;
    // The group filter is on for every row, so an empty name is an error rather than no filter.
    options.importOnlyFromGroup = true;
    options.groupName = group;
    options.list = listWith({});
    const Outcome outcome = runImport(cards, options);
    // On either error the failure text says why and no record is added.
    QCOMPARE(outcome.failure.text(), error);
    QCOMPARE(addresses(options.list->Records), expected);
}

void TestAddressBookImport::progress_data()
{
    QTest::addColumn<int>("people");
    QTest::newRow("one person") << 1;
    // 201 people make the maximum 200, so each whole percent is reached by about two people.
    QTest::newRow("201 people") << 201;
}

void TestAddressBookImport::progress()
{
    QFETCH(int, people);
    QByteArray cards;
    for (int i = 0; i < people; ++i)
        cards += card(QStringLiteral("id%1").arg(i), QStringLiteral("P%1").arg(i), {}, {":p@example.com"});
    QList<Progress> posts;
    const Outcome outcome = runImport(cards, {}, {}, &posts);
    QCOMPARE(outcome.merged.appended, qsizetype(people));
    QCOMPARE(posts.first().status, QStringLiteral("Importing records..."));
    // The second post sets the maximum to the index of the last person, 0 for one person and 200
    // for 201.
    QCOMPARE(posts.at(1).maximum, people - 1);
    QCOMPARE(posts.last().status, QStringLiteral("Importing complete."));
    QCOMPARE(posts.last().value, 1);
    // Posts in the loop: one per whole percent reached, not one per person.
    const qsizetype loopPosts = posts.size() - 3;
    if (people == 1)
        QCOMPARE(loopPosts, 1);
    else
        QVERIFY2(loopPosts >= 95 && loopPosts <= 105, qPrintable(QString::number(loopPosts)));
}

void TestAddressBookImport::stopKeepsThePeopleDone()
{
    QByteArray cards;
    for (int i = 0; i < 100; ++i)
        cards += card(QStringLiteral("id%1").arg(i), QStringLiteral("P%1").arg(i), {},
                      {QStringLiteral(":p%1a@example.com").arg(i), QStringLiteral(":p%1b@example.com").arg(i)});
    AddressBookImportRun::Options options;
    // Mode 2 gives each person two records, and the list holds one record whose UUID no card has.
    options.emailMode = 2;
    options.list = listWith({{1, QStringLiteral("gone")}});
    QList<Progress> posts;
    const Outcome outcome = runImport(
        cards, options, {true, true}, &posts,
        [](AddressBookImportRun &run, const Progress &progress) {
            // The maximum is 99 for 100 people; Stop is asked when the post for the 41st person
            // (value 40) arrives.
            if (progress.maximum == 99 && progress.value == 40)
                run.stop();
        },
        [](const QString &) -> bool { qFatal("no erase after a stopped run"); });
    QVERIFY(outcome.failure.ok());
    QCOMPARE(posts.last().status, QStringLiteral("Stopping import..."));
    // Update-only with nothing to update, and no erase after Stop.
    QCOMPARE(options.list->Records.size(), 1);

    // The same cards appended with the default finish: the people up to and including index 40 are
    // done, 41 people times two addresses giving 82 records, the last being p40b.
    options.list = listWith({});
    runImport(cards, options, {}, nullptr, [](AddressBookImportRun &run, const Progress &progress) {
        if (progress.maximum == 99 && progress.value == 40)
            run.stop();
    });
    QCOMPARE(options.list->Records.size(), 82);
    QCOMPARE(options.list->Records.last()->EMailAddress, QStringLiteral("p40b@example.com"));
}

void TestAddressBookImport::normalAppend()
{
    // The existing ids are out of order, 2, 7, 3, 1, 5, and one record already carries UUID x.
    auto list = listWith({{2, {}}, {7, {}}, {3, QStringLiteral("x")}, {1, {}}, {5, {}}});
    QList<QMContactEntryRef> imported;
    for (const char *id : {"x", "y", "", "x"}) {
        auto entry = std::make_shared<QMContactEntry>(*list);
        entry->AddressBookUUID = QString::fromLatin1(id);
        // An id of -1 shows the merge gives the ids itself.
        entry->UniqueID = -1;
        imported.append(entry);
    }
    const AddressBookMerge::Result result = AddressBookMerge::merge(*list, imported, false);
    // Three of the four imported records are appended; their ids continue from the highest
    // existing id, 7, not from the count or the last record: 8, 9 and 10, the last carrying UUID
    // x. The seen set holds each non-empty UUID once and not the empty one.
    QCOMPARE(result.appended, 3);
    QCOMPARE(list->Records.size(), 8);
    QCOMPARE(list->Records.at(5)->UniqueID, 8);
    QCOMPARE(list->Records.at(6)->UniqueID, 9);
    QCOMPARE(list->Records.at(7)->UniqueID, 10);
    QCOMPARE(list->Records.at(7)->AddressBookUUID, QStringLiteral("x"));
    QCOMPARE(result.seen, (QSet<QString>{"x", "y"}));
}

void TestAddressBookImport::updateOnlyKeepsTheRecordsOwnData()
{
    auto list = listWith({{4, QStringLiteral("p1")}, {6, QStringLiteral("p1")}, {9, {}}}, {"City"});
    // The checks read through this reference, so they hold only if the merge edits the existing
    // record in place.
    QMContactEntry &later = *list->Records.at(1);
    later.Status = QStringLiteral("Unsubscribe");
    later.CompanyName = QStringLiteral("ACME");
    later.ExtraFieldValues.insert(QStringLiteral("City"), QStringLiteral("Oslo"));
    later.ChosenForMailing = true;

    QList<QMContactEntryRef> imported;
    for (const char *address : {"first@example.com", "second@example.com"}) {
        auto entry = std::make_shared<QMContactEntry>(*list);
        entry->AddressBookUUID = QStringLiteral("p1");
        entry->FirstName = QStringLiteral("Ann");
        entry->LastName = QStringLiteral("Lee");
        entry->EMailAddress = QString::fromLatin1(address);
        entry->Status = QStringLiteral("Imported");
        imported.append(entry);
    }
    auto stranger = std::make_shared<QMContactEntry>(*list);
    stranger->AddressBookUUID = QStringLiteral("p2");
    imported.append(stranger);

    // Update-only: the stranger p2 is not added, so the list stays at three records.
    const AddressBookMerge::Result result = AddressBookMerge::merge(*list, imported, true);
    QCOMPARE(result.updated, 2);
    QCOMPARE(list->Records.size(), 3);
    // Both p1 entries land on the later p1 record (id 6), the second overwriting the first's
    // address; its status, company, City, mailing choice and id are kept, and the earlier p1
    // record keeps its empty address.
    QCOMPARE(later.FirstName, QStringLiteral("Ann"));
    QCOMPARE(later.LastName, QStringLiteral("Lee"));
    QCOMPARE(later.EMailAddress, QStringLiteral("second@example.com"));
    QCOMPARE(later.Status, QStringLiteral("Unsubscribe"));
    QCOMPARE(later.CompanyName, QStringLiteral("ACME"));
    QCOMPARE(later.ExtraFieldValues.value(QStringLiteral("City")), QStringLiteral("Oslo"));
    QCOMPARE(later.UniqueID, 6);
    QVERIFY(later.ChosenForMailing);
    QVERIFY(list->Records.at(0)->EMailAddress.isEmpty());
    QCOMPARE(result.seen, QSet<QString>{"p1"});
}

void TestAddressBookImport::erase_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("error");
    // Confirming leaves two of the four records and cancelling all four; after the group error
    // nothing is asked and nothing is erased.
    QTest::newRow("confirmed") << true << "" << "Erase 2 contacts that do not exist in the Address Book?" << 2 << "";
    QTest::newRow("cancelled") << false << "" << "Erase 2 contacts that do not exist in the Address Book?" << 4
                               << "";
    QTest::newRow("not after an error") << true << "Nobody" << "" << 4
                                        << "The selected Address Book group could not be found!";
}

void TestAddressBookImport::erase()
{
    QFETCH(bool, answer);
    QFETCH(QString, group);
    QFETCH(QString, question);
    QFETCH(int, left);
    QFETCH(QString, error);
    const QByteArray cards = card("p1", "Lee", "Ann", {":ann@example.com"}) + card("p2", "No", "Mail", {})
        + card("p3", "Chan", "Bo", {":bo@example.com"});
    AddressBookImportRun::Options options;
    // The group filter is on only in the row that names an unknown group.
    options.importOnlyFromGroup = !group.isEmpty();
    options.groupName = group;
    // By hand, in the book with an address, in the book without one, gone.
    options.list = listWith({{1, {}}, {2, QStringLiteral("p1")}, {3, QStringLiteral("p2")}, {4, QStringLiteral("p3")}});
    QStringList asked;
    const Outcome outcome = runImport(cards, options, {true, true}, nullptr, {}, [&](const QString &text) {
        asked.append(text);
        return answer;
    });
    QCOMPARE(outcome.failure.text(), error);
    QCOMPARE(options.list->Records.size(), left);
    if (question.isEmpty()) {
        QVERIFY(asked.isEmpty());
        return;
    }
    // The question is asked once, with the warning that the erase cannot be undone added after a
    // blank line.
    QCOMPARE(asked, QStringList{question + QStringLiteral("\n\nThis action cannot be undone.")});
    QCOMPARE(outcome.erased, answer ? 2 : 0);
    // The singular form for one contact.
    QCOMPARE(AddressBookMerge::eraseQuestion(1),
             QStringLiteral("Erase 1 contact that does not exist in the Address Book?\n\nThis action cannot be undone."));
}

// The alerts the reader raised reach the pane before the erase is asked
// for, and never a box of their own.
void TestAddressBookImport::alertsOfTheReaderComeBeforeTheErase()
{
    AddressBookImportRun::Options options;
    // The one record's UUID matches no card, so the run reaches the erase question.
    options.list = listWith({{1, QStringLiteral("gone")}});
    // The alerting reader serves this run only; runImport moves it into the run.
    m_nextReader.reset(new AlertingReader);
    m_alerts.clear();
    QStringList alertsWhenAsked;
    LogRecorder recorder;
    const Outcome outcome = runImport(card("p1", "Lee", "Ann", {":ann@example.com"}), options, {true, true}, nullptr,
                                      {}, [&](const QString &) {
                                          // Takes a copy of the alerts at the moment the erase is
                                          // asked, to show they arrived before it.
                                          alertsWhenAsked = m_alerts;
                                          return false;
                                      });
    QVERIFY(outcome.failure.ok());
    QCOMPARE(alertsWhenAsked, QStringList{QStringLiteral("The chosen file cannot be read.")});
    QCOMPARE(m_alerts, alertsWhenAsked);
    // The reader's alert reaches the run's callback only, never the recorder as an alert of its
    // own.
    QVERIFY(recorder.alerts().isEmpty());
}

// A core application only: none of these checks needs widgets.
QTEST_GUILESS_MAIN(TestAddressBookImport)
#include "tst_addressbookimport.moc"
