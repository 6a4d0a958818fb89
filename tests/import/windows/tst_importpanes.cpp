// SPDX-License-Identifier: GPL-3.0-or-later
// The import window's delimited-text pane, list-file page and address-book
// pane over a real message window, offscreen: each brings a file into the
// document as a user would.
#include "importwindow_helper.h"
#include "messagewindow_helper.h"

#include "core/CorePreferences.h"
#include "export/ListFileExport.h"
#include "files/gui/FileDialogs.h"
#include "import/ImportFieldDestination.h"
#include "import/windows/ccImportAB.h"
#include "import/windows/ccImportText.h"
#include "import/windows/wndImport.h"
#include "platform/gui/Timer.h"
#include "platform/system/AddressBook.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/layout/CheckBox.h"
#include "ui/layout/Label.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/RadioButton.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextFieldUndo.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ImportWindowTest;
using namespace MessageWindowTest;

namespace {

QByteArray card(const QString &uid, const QString &family, const QString &given, const QString &email,
                const QString &categories = {})
{
    QString text = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nN:%2;%3;;;\r\nFN:%3 %2\r\n")
                       .arg(uid, family, given);
    if (!email.isEmpty())
        text += QStringLiteral("EMAIL;TYPE=work:%1\r\n").arg(email);
    if (!categories.isEmpty())
        text += QStringLiteral("CATEGORIES:%1\r\n").arg(categories);
    text += QStringLiteral("END:VCARD\r\n");
    return text.toUtf8();
}

} // namespace

// Each test gets a fresh message window from init, holding the list m_list as its current address
// list, and cleanup closes every window and undoes the test hooks, so no state passes from one
// test to the next except the files in m_dir.
class TestImportPanes : public QObject
{
    Q_OBJECT

    wndMessage *m_message = nullptr;
    // The "Members" list that init adds to the message window and selects; imports into the
    // current list land here, after its three records.
    QMAddressListRef m_list;
    // One temporary folder lives for the whole run, so tests reuse file names freely; writing a
    // name again replaces its bytes.
    QTemporaryDir m_dir;

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        return ImportWindowTest::writeFile(m_dir, name, bytes);
    }

    wndImport *openImport(bool addressListMode = true)
    {
        return ImportWindowTest::openImport(m_message, addressListMode);
    }

    // Processes events until the window is deleted or hidden, which is how an import window ends
    // its work; false when 20 seconds pass first.
    static bool finished(const QPointer<wndImport> &window)
    {
        return QTest::qWaitFor([&window] { return !window || !window->isVisible(); }, 20000);
    }

    // Starts the pane's import and follows it to its end, checking that the
    // pane's timer never polls the worker: it only ever runs for a single
    // tick, started by a wake-up of the worker.
    static bool importServedOnlyOnWakeUps(QWidget *pane, QPushButton *import, const QPointer<wndImport> &window)
    {
        // Without the timer the check fails, rather than passing with nothing counted.
        auto *timer = pane->findChild<Timer *>(QStringLiteral("tmrCheckThreadFinished"));
        if (!timer)
            return false;
        int repeating = 0;
        // Every tick that fires while the timer is in repeating mode counts as polling.
        const QMetaObject::Connection watch = QObject::connect(timer, &Timer::action, pane, [timer, &repeating] {
            if (timer->mode() == Timer::ModeMultiple)
                ++repeating;
        });
        import->click();
        // Checked once right after the click as well, since the click may leave the timer
        // repeating before any tick fires.
        if (timer->mode() == Timer::ModeMultiple)
            ++repeating;
        // The watch is dropped before returning, because its lambda holds a reference to the local
        // counter.
        const bool ended = finished(window);
        QObject::disconnect(watch);
        return ended && repeating == 0;
    }

    static void loadText(ccImportText *pane, const QString &path)
    {
        // The queued path becomes the file dialog's next answer, so pressing Choose loads it as if
        // the user had picked it; an empty list is answered as a cancelled dialog.
        FolderItemExtension::setNextChoiceForTesting(QStringList{path});
        pane->btnImportChoose()->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The shared folder must exist before any test writes into it.
        QVERIFY(m_dir.isValid());
        setUp();
    }
    void init()
    {
        // No desktop address book unless a test makes one.
        AddressBook::setDesktopPaths(m_dir.filePath(QStringLiteral("no-contacts")),
                                     m_dir.filePath(QStringLiteral("no-tool")));
        m_message = openNewWindow();
        m_list = listWithIds();
        // The id comes from the message window so it cannot clash with lists it already holds.
        m_list->UniqueID = m_message->ReturnNewAddressListUID();
        m_message->AddressLists.append(m_list);
        // The list gets a sidebar row tagged with its id, and selecting that last row is what
        // makes it the current list, as the comparison below confirms.
        m_message->lstAddressLists()->AddRowSmartTVX(m_list->Name, false, m_list->UniqueID, nullptr, 0);
        m_message->lstAddressLists()->ListIndex(m_message->lstAddressLists()->ListCount() - 1);
        QCOMPARE(m_message->xCurrentAddressListRef, m_list);
        // Cleared so a test can tell that its import, and not the set-up, marked the document
        // changed.
        m_message->ContentsChanged = false;
        // Removes the stored import-window preferences, so choices saved by an earlier test do not
        // shape this one's panes.
        CorePreferences::SetPrefsDictionaryValue(QStringLiteral("WindowImport"), std::nullopt);
        // Read once here so the later beep checks count only what the test itself causes.
        beeps();
    }
    void cleanup()
    {
        // The queued file choice, the delete-question hook and the desktop paths are reset before
        // the windows close, so none of them reaches the next test.
        FolderItemExtension::setNextChoiceForTesting(QStringList());
        wndMessage::setDeleteQuestionHook({});
        AddressBook::setDesktopPaths({}, {});
        closeAll();
    }

    // ---- the delimited-text pane

    void textPaneSplitsAgainAtEveryChange()
    {
        // Message boxes are recorded instead of shown, so refusals can be counted without blocking
        // the test.
        MessageBoxRecorder boxes;
        QPointer<wndImport> window = openImport();
        ccImportText *pane = window->myImportText();
        // CR line ends arrive as LF; the last line break adds no row.
        loadText(pane, writeFile(QStringLiteral("people.txt"), "Ann\tann@x.org\tOslo\rBo\tbo@x.org\r"));
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 1 of 2"));
        QCOMPARE(cells(pane->lstFileData()), (QStringList{"Ann", "ann@x.org", "Oslo"}));
        // A destination for column 1 is set now, to check at the end that later loads and splits
        // leave it in place.
        pane->xFieldAssignedDestinations[1] = QStringLiteral("-101");

        // Quoted values keep their delimiters once quotes are removed.
        loadText(pane, writeFile(QStringLiteral("quoted.txt"), "\"Lee, Ann\",\"say \"\"hi\"\"\",x\n"));
        // Split at commas without quote handling, the quoted comma splits "Lee, Ann" into two
        // fields and the doubled quotes stay as written.
        pane->popTextFieldDelimiter()->setCurrentText(QStringLiteral("Comma"));
        QCOMPARE(cells(pane->lstFileData()), (QStringList{"\"Lee", " Ann\"", "\"say \"\"hi\"\"\"", "x"}));
        // With quotes stripped, the comma inside quotes no longer splits and each doubled quote
        // becomes one, leaving three fields.
        pane->chkStripQuotes()->setChecked(true);
        QCOMPARE(cells(pane->lstFileData()), (QStringList{"Lee, Ann", "say \"hi\"", "x"}));

        // A two-character delimiter typed after "Other:" splits at once.
        loadText(pane, writeFile(QStringLiteral("custom.txt"), "a::b:c\n"));
        // Choosing "Other:" shows the text field; until a delimiter is typed the line stays one
        // field.
        pane->popTextFieldDelimiter()->setCurrentText(QStringLiteral("Other:"));
        QVERIFY(!pane->txtTextFieldDelimiter()->isHidden());
        QCOMPARE(cells(pane->lstFileData()), (QStringList{"a::b:c"}));
        // With "::" the line splits once, and the single colon in "b:c" stays inside the second
        // field.
        pane->txtTextFieldDelimiter()->setText(QStringLiteral("::"));
        QCOMPARE(cells(pane->lstFileData()), (QStringList{"a", "b:c"}));

        // Another encoding reads the same file again, split as before.
        loadText(pane, writeFile(QStringLiteral("latin1.txt"), "Zo\xEB::zoe@x.org\n"));
        // Only the second field is checked here, because the first depends on how the default
        // encoding reads its last byte.
        QCOMPARE(pane->lstFileData()->Cell(1, 0), QStringLiteral("zoe@x.org"));
        PopupMenuTVX *encodings = pane->popEncoding();
        // Picking an encoding rereads the working file, and the result is split with the current
        // delimiter again.
        encodings->setListIndex(encodings->findText(QStringLiteral("Western (Windows Latin 1)")));
        QCOMPARE(cells(pane->lstFileData()), (QStringList{QStringLiteral("Zoë"), "zoe@x.org"}));

        // An empty file is refused and the rows stay.
        loadText(pane, writeFile(QStringLiteral("empty.txt"), ""));
        // The empty file gives exactly one message box, and the previous file stays loaded.
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(cells(pane->lstFileData()), (QStringList{QStringLiteral("Zoë"), "zoe@x.org"}));
        QCOMPARE(pane->FWorkingFile.path(), m_dir.filePath(QStringLiteral("latin1.txt")));
        // The mapping belongs to the columns: it survived every load and split.
        QCOMPARE(pane->xFieldAssignedDestinations.at(1), QStringLiteral("-101"));
        // Only setting the pane up afresh sends every column nowhere.
        pane->ConfigureControls();
        // ConfigureControls is what resets the mapping, unlike the loads and splits above.
        QCOMPARE(pane->xFieldAssignedDestinations, ImportFieldDestination::freshDestinations());
        // Deleting through the QPointer's data leaves the pointer null, so nothing else can reach
        // the window afterwards.
        delete window.data();
    }

    void textPaneReadsEveryLineEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Every row holds the same two records, Ann/Lee and Bo/Chan, with a different line end.
        QTest::newRow("LF") << QByteArray("Ann\tLee\nBo\tChan\n");
        QTest::newRow("CR LF") << QByteArray("Ann\tLee\r\nBo\tChan\r\n");
        QTest::newRow("CR") << QByteArray("Ann\tLee\rBo\tChan\r");
        // The length 34 is given because the UTF-16 bytes contain zeros that would end a C string
        // early: 2 mark bytes plus 16 characters of 2 bytes each, with no line end after the last
        // record.
        QTest::newRow("UTF-16LE with its mark")
            << QByteArray("\xff\xfe" "A\0n\0n\0\t\0L\0e\0e\0\r\0\n\0B\0o\0\t\0C\0h\0a\0n\0", 34);
    }
    void textPaneReadsEveryLineEnd()
    {
        QFETCH(QByteArray, bytes);
        QPointer<wndImport> window = openImport();
        ccImportText *pane = window->myImportText();
        const QString path = writeFile(QStringLiteral("line-ends.txt"), bytes);
        loadText(pane, path);
        // The path must match, so the file was accepted rather than refused.
        QCOMPARE(pane->FWorkingFile.path(), path);
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 1 of 2"));
        QCOMPARE(cells(pane->lstFileData()), (QStringList{"Ann", "Lee"}));
        // Moving to record 2 shows that the second line was split the same way.
        pane->btnRecordBrowserNext()->Push();
        QCOMPARE(cells(pane->lstFileData()), (QStringList{"Bo", "Chan"}));
        delete window.data();
    }

    void textPaneBrowsesTheRows()
    {
        QPointer<wndImport> window = openImport();
        ccImportText *pane = window->myImportText();
        // A file without a final line end still gives one record.
        loadText(pane, writeFile(QStringLiteral("one.txt"), "only\tone"));
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 1 of 1"));
        QCOMPARE(cells(pane->lstFileData()), (QStringList{"only", "one"}));
        // With one record the file can be imported, but neither browse button has anywhere to go.
        QVERIFY(pane->btnImport()->isEnabled());
        QVERIFY(!pane->btnRecordBrowserPrevious()->isEnabled());
        QVERIFY(!pane->btnRecordBrowserNext()->isEnabled());

        // Three lines, the last without a line end, give three records.
        loadText(pane, writeFile(QStringLiteral("three.txt"), "a\nb\nc"));
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 1 of 3"));
        pane->btnRecordBrowserNext()->Push();
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 2 of 3"));
        QCOMPARE(cells(pane->lstFileData()), QStringList{"b"});
        // In the middle record both browse buttons are enabled; on the last only Previous stays
        // enabled.
        QVERIFY(pane->btnRecordBrowserPrevious()->isEnabled());
        QVERIFY(pane->btnRecordBrowserNext()->isEnabled());
        pane->btnRecordBrowserNext()->Push();
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 3 of 3"));
        QCOMPARE(cells(pane->lstFileData()), QStringList{"c"});
        QVERIFY(!pane->btnRecordBrowserNext()->isEnabled());
        pane->btnRecordBrowserPrevious()->Push();
        QCOMPARE(cells(pane->lstFileData()), QStringList{"b"});
        delete window.data();
    }

    void textPaneRefusedLoadsKeepTheRows()
    {
        MessageBoxRecorder boxes;
        // Program alerts are recorded separately from message boxes, to tell which channel a
        // failure used.
        LogRecorder told;
        QPointer<wndImport> window = openImport();
        ccImportText *pane = window->myImportText();
        const QString first = writeFile(QStringLiteral("first.txt"), "a\tb\nc\td");
        loadText(pane, first);
        // Leaves the browser on record 2, so the checks after the refusals can see the position
        // kept.
        pane->btnRecordBrowserNext()->Push();

        // A missing file, a cancelled dialog, and an encoding this system
        // cannot convert, named in the message by its row's text.
        // The reader answers its failure and the pane shows it.
        loadText(pane, m_dir.filePath(QStringLiteral("none.txt")));
        // A missing file is answered with a message box and no program alert.
        QVERIFY(told.alerts().isEmpty());
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.first().startsWith(QStringLiteral("The chosen file cannot be read.")));
        // An empty choice is a cancelled dialog and shows no new box.
        FolderItemExtension::setNextChoiceForTesting(QStringList());
        pane->btnImportChoose()->click();
        QCOMPARE(boxes.texts.size(), 1);
        PopupMenuTVX *encodings = pane->popEncoding();
        // This added row names an encoding the system cannot convert; selecting it rereads the
        // file, fails, and the message quotes the row's text.
        encodings->AddRowWithTagTVX(QStringLiteral("Klingon"),
                                    QVariant::fromValue(TextEncoding::fromName(QStringLiteral("x-no-such-encoding"))),
                                    nullptr, false);
        encodings->setListIndex(encodings->ListCount() - 1);
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY(boxes.texts.last().contains(QStringLiteral("\"Klingon\"")));

        // After all three refusals the pane still holds first.txt, both of its records, and the
        // browse position.
        QCOMPARE(pane->FWorkingFile.path(), first);
        QCOMPARE(pane->xLoadedRecords.size(), 2);
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 2 of 2"));
        QCOMPARE(cells(pane->lstFileData()), (QStringList{"c", "d"}));
        delete window.data();
    }

    void textPaneMapsOnlyTheFirstColumns()
    {
        QPointer<wndImport> window = openImport();
        ccImportText *pane = window->myImportText();
        QByteArray wide;
        // Builds one line of kColumnCount + 1 tab-separated numbers "0", "1", ..., so the grid
        // gets one row more than there are mappable columns.
        for (int i = 0; i < ImportFieldDestination::kColumnCount + 1; ++i)
            wide += (i ? "\t" : "") + QByteArray::number(i);
        loadText(pane, writeFile(QStringLiteral("wide.txt"), wide));
        SidebarListbox *grid = pane->lstFileData();
        const int last = ImportFieldDestination::kColumnCount - 1;
        QCOMPARE(grid->ListCount(), last + 2);

        // The last column that can be mapped takes a destination and gives
        // it up again; the one after it has neither menu nor key.
        answerNextMenu(QStringLiteral("Company"));
        // A click in column 1 of the last mappable row opens the destination menu and is handled.
        QVERIFY(grid->on.CellClick(last, 1, 5, 5));
        QCOMPARE(pane->xFieldAssignedDestinations.at(last), ImportFieldDestination::kCompany);
        grid->ListIndex(last);
        // The delete key on the selected row returns its column to nowhere.
        QVERIFY(grid->on.KeyDown(QString(QChar(127))));
        QCOMPARE(pane->xFieldAssignedDestinations.at(last), ImportFieldDestination::kNowhere);

        answerNextMenu(QStringLiteral("Company"));
        // The row past the mappable ones handles neither a click nor the backspace key below.
        QVERIFY(!grid->on.CellClick(last + 1, 1, 5, 5));
        grid->ListIndex(last + 1);
        QVERIFY(!grid->on.KeyDown(QString(QChar(8))));
        // The mapping keeps exactly kColumnCount entries, and "Company" was never assigned to any
        // of them.
        QCOMPARE(pane->xFieldAssignedDestinations.size(), ImportFieldDestination::kColumnCount);
        QVERIFY(!pane->xFieldAssignedDestinations.contains(ImportFieldDestination::kCompany));
        answerNextMenu(QString()); // never asked for
        delete window.data();
    }

    void textPaneImportsIntoTheCurrentList()
    {
        QPointer<wndImport> window = openImport();
        // The text page is shown first, as a user would choose it before importing.
        window->lstNavigation()->ListIndex(wndImport::TextPage);
        ccImportText *pane = window->myImportText();
        loadText(pane, writeFile(QStringLiteral("three.txt"), "Ann\tann@x.org\nBo\tbo@x.org\nCy\tcy@x.org\n"));
        // Column 0 and column 1 get two different destination keys; the expected records below
        // show which field each one fills.
        pane->xFieldAssignedDestinations[0] = QStringLiteral("-102");
        pane->xFieldAssignedDestinations[1] = QStringLiteral("-101");
        QVERIFY(pane->btnImport()->isEnabled());
        QVERIFY(importServedOnlyOnWakeUps(pane, pane->btnImport(), window));
        // Three existing records plus the three imported lines.
        QCOMPARE(m_list->Records.size(), 6);
        QStringList added;
        for (qsizetype i = 3; i < 6; ++i) {
            const QMContactEntryRef &record = m_list->Records.at(i);
            added.append(QStringLiteral("%1 %2 %3 %4")
                             .arg(record->UniqueID)
                             .arg(record->FirstName, record->EMailAddress, record->Status));
        }
        // The new ids continue from 8, after the highest existing id 7 and not after the count of
        // 3, and each imported record has the status "Imported".
        QCOMPARE(added, (QStringList{"8 Ann ann@x.org Imported", "9 Bo bo@x.org Imported", "10 Cy cy@x.org Imported"}));
        QVERIFY(m_message->ContentsChanged);
        delete window.data();
    }

    // ---- the list-file page

    void listFilesBecomeNewLists()
    {
        // One list with one record whose extra field holds characters that XML must escape, to
        // check they are read back intact.
        auto first = std::make_shared<QMAddressList>();
        first->Name = QStringLiteral("Leads");
        first->ExtraFieldNames = {QStringLiteral("Town")};
        auto record = std::make_shared<QMContactEntry>(*first);
        record->EMailAddress = QStringLiteral("ann@x.org");
        record->Status = QStringLiteral("Bounced");
        record->ExtraFieldValues.insert(QStringLiteral("Town"), QStringLiteral("Oslo & <Bergen>"));
        first->appendNewRecords({record});
        // Three lists in one file, one of them named in other letters.
        pugi::xml_document document;
        // Saving the same list three times under one root, renaming it in between, gives three
        // list nodes in one file.
        pugi::xml_node root = document.append_child("QMAddressListDocument");
        first->Save(root);
        first->Name = QStringLiteral("Second");
        first->Save(root);
        first->Name = QStringLiteral("Third");
        first->Save(root);
        // The last list's element is renamed in lower case, and an "Other" element is added; the
        // expected result shows both the renamed list read and the unknown element skipped.
        root.last_child().set_name("list");
        root.append_child("Other");
        const QString path = m_dir.filePath(QStringLiteral("three.qmal"));
        QVERIFY(document.save_file(path.toUtf8().constData()));

        const QStringList rowsBefore = cells(m_message->lstAddressLists());
        const qsizetype before = m_message->AddressLists.size();
        // Taken before the window opens: the imported lists are expected to take this id and the
        // two after it.
        const qint32 nextId = m_message->ReturnNewAddressListUID();
        QPointer<wndImport> window = openImport();
        window->lstNavigation()->ListIndex(wndImport::ListFilePage);
        FolderItemExtension::setNextChoiceForTesting(QStringList{path});
        window->btnImportQuillmarsh()->click();
        // The window closes itself once the lists are added.
        QVERIFY(finished(window));
        // The new lists appear in the sidebar after the existing rows, in the file's order.
        QCOMPARE(cells(m_message->lstAddressLists()), rowsBefore + QStringList({"Leads", "Second", "Third"}));
        QCOMPARE(m_message->AddressLists.size(), before + 3);
        QList<qint32> ids;
        for (qsizetype i = before; i < before + 3; ++i)
            ids.append(m_message->AddressLists.at(i)->UniqueID);
        QCOMPARE(ids, (QList<qint32>{nextId, nextId + 1, nextId + 2}));
        const QMAddressListRef &leads = m_message->AddressLists.at(before);
        QCOMPARE(leads->Records.size(), 1);
        // The escaped characters and the record's status survive the save and the read.
        QCOMPARE(leads->Records.first()->ExtraFieldValues.value(QStringLiteral("Town")),
                 QStringLiteral("Oslo & <Bergen>"));
        QCOMPARE(leads->Records.first()->Status, QStringLiteral("Bounced"));
        // The shown list stays shown.
        QCOMPARE(m_message->xCurrentAddressListRef, m_list);
        QVERIFY(m_message->ContentsChanged);
        delete window.data();
    }

    void listFilesThatCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("messages");
        // A malformed or empty file gives one alert and a beep and leaves the window open; a
        // well-formed file with no list closes the window, marks the document changed and adds
        // nothing.
        QTest::newRow("malformed") << QByteArray("<QMAddressListDocument><List>") << false << 1;
        QTest::newRow("empty file") << QByteArray("") << false << 1;
        QTest::newRow("no list") << QByteArray("<QMAddressListDocument><Other/></QMAddressListDocument>") << true
                                 << 0;
    }
    void listFilesThatCannotBeRead()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, closes);
        QFETCH(int, messages);
        // The reader tells of a malformed file through the program's alert.
        LogRecorder told;
        const qsizetype before = m_message->AddressLists.size();
        QPointer<wndImport> window = openImport();
        window->lstNavigation()->ListIndex(wndImport::ListFilePage);
        FolderItemExtension::setNextChoiceForTesting(QStringList{writeFile(QStringLiteral("bad.qmal"), contents)});
        window->btnImportQuillmarsh()->click();
        QCOMPARE(told.alerts().size(), messages);
        if (messages > 0)
            QVERIFY(told.alerts().first().contains(QLatin1String("could not be read.")));
        // The window stays open exactly when the read failed.
        QCOMPARE(window->isVisible(), !closes);
        QCOMPARE(m_message->ContentsChanged, closes);
        QCOMPARE(beeps(), closes ? 0 : 1);
        QCOMPARE(m_message->AddressLists.size(), before);
        // A cancelled dialog changes nothing at all.
        if (window->isVisible()) {
            // An empty choice answers the dialog as cancelled.
            FolderItemExtension::setNextChoiceForTesting(QStringList());
            window->btnImportQuillmarsh()->click();
            QVERIFY(window->isVisible());
            QCOMPARE(beeps(), 0);
        }
        delete window.data();
    }

    void aVariableListFileInAddressListMode()
    {
        // A variable list is written to a list file and then opened with a window in address-list
        // mode.
        auto values = std::make_shared<QMVariableList>();
        values->Name = QStringLiteral("Greetings");
        auto variable = std::make_shared<QMVariable>();
        variable->Value = QStringLiteral("Hi");
        values->appendNewRecords({variable});
        FolderItem file(m_dir.filePath(QStringLiteral("greetings.qmvl")));
        QVERIFY(ListFileExport::write(*values, file).ok());
        const qsizetype before = m_message->AddressLists.size();
        const qsizetype variablesBefore = m_message->VariableLists.size();
        QPointer<wndImport> window = openImport();
        FolderItemExtension::setNextChoiceForTesting(QStringList{file.path()});
        window->btnImportQuillmarsh()->click();
        QVERIFY(finished(window));
        // Read as an address list: its name, and no records.
        QCOMPARE(m_message->AddressLists.size(), before + 1);
        QCOMPARE(m_message->AddressLists.last()->Name, QStringLiteral("Greetings"));
        QVERIFY(m_message->AddressLists.last()->Records.isEmpty());
        // No variable list was added.
        QCOMPARE(m_message->VariableLists.size(), variablesBefore);
        delete window.data();
    }

    // ---- the address-book pane

    void addressBookPaneWithoutSource()
    {
        QPointer<wndImport> window = openImport();
        ccImportAB *pane = window->myImportAB();
        // Even with no desktop address book the options page is shown, with a label that offers
        // vCard files instead.
        QCOMPARE(pane->panMain()->Value(), int(ccImportAB::OptionsPage));
        QCOMPARE(pane->lblSource()->Text(),
                 QStringLiteral("No desktop address book was found. Choose vCard files to import."));
        // Without a source there is nothing to import, so the button and the group option stay
        // disabled.
        QVERIFY(!pane->btnImport()->isEnabled());
        QVERIFY(!pane->chkImportOnlyFromGroup()->isEnabled());
        delete window.data();

        // In variable-list mode the pane shows its unavailable page instead.
        QPointer<wndImport> variables = openImport(false);
        QCOMPARE(variables->myImportAB()->panMain()->Value(), int(ccImportAB::UnavailablePage));
        QCOMPARE(variables->myImportAB()->lblCannotABVars()->Text(), QStringLiteral("Cannot Import from Address Book"));
        delete variables.data();
    }

    void chosenVCardFilesReplaceTheSource()
    {
        MessageBoxRecorder boxes;
        // A desktop folder with one card becomes the source the window finds when it opens.
        QDir(m_dir.path()).mkpath(QStringLiteral("desktop"));
        writeFile(QStringLiteral("desktop/one.vcf"), card(QStringLiteral("d1"), QStringLiteral("Desk"),
                                                          QStringLiteral("Top"), QStringLiteral("d@x.org")));
        AddressBook::setDesktopPaths(m_dir.filePath(QStringLiteral("desktop")), m_dir.filePath(QStringLiteral("no-tool")));
        QPointer<wndImport> window = openImport();
        ccImportAB *pane = window->myImportAB();
        QCOMPARE(pane->lblSource()->Text(), QStringLiteral("Source: desktop address book (1 contact)"));
        QVERIFY(pane->btnImport()->isEnabled());

        const QString a = writeFile(QStringLiteral("a.vcf"), card(QStringLiteral("u1"), QStringLiteral("Lee"),
                                                                  QStringLiteral("Ann"), QStringLiteral("ann@x.org"),
                                                                  QStringLiteral("Work,Clients")));
        const QString b = writeFile(QStringLiteral("b.vcf"), card(QStringLiteral("u2"), QStringLiteral("Chan"),
                                                                  QStringLiteral("Bo"), QStringLiteral("bo@x.org"),
                                                                  QStringLiteral("work")));
        const QString none = writeFile(QStringLiteral("none.vcf"), "no card here\n");
        // Three files are chosen and the middle one holds no card: it gets one message box, and
        // the other two replace the desktop source.
        FolderItemExtension::setNextChoiceForTesting(QStringList{a, none, b});
        pane->btnChooseVCards()->click();
        QCOMPARE(boxes.texts, QStringList{"The chosen file cannot be read.\n\nIt holds no contact card (vCard)."});
        QCOMPARE(pane->lblSource()->Text(), QStringLiteral("Source: 2 vCard files (2 contacts)"));
        QCOMPARE(pane->sources().size(), 2);
        QStringList groups;
        for (int row = 0; row < pane->popABGroup()->ListCount(); ++row)
            groups.append(pane->popABGroup()->List(row));
        QCOMPARE(groups.first(), QStringLiteral("Clients"));
        QCOMPARE(pane->popABGroup()->currentText(), QStringLiteral("Clients"));
        // The group menu stays disabled until "only from group" is checked.
        QVERIFY(!pane->popABGroup()->isEnabled());
        pane->chkImportOnlyFromGroup()->click();
        QVERIFY(pane->popABGroup()->isEnabled());
        // The label filter has one row and is enabled by e-mail mode 1 but not by mode 2.
        QCOMPARE(pane->cmbABLabelFilter()->ListCount(), 1);
        QVERIFY(!pane->cmbABLabelFilter()->isEnabled());
        pane->radEMailMode(1)->click();
        QVERIFY(pane->cmbABLabelFilter()->isEnabled());
        pane->radEMailMode(2)->click();
        QVERIFY(!pane->cmbABLabelFilter()->isEnabled());
        delete window.data();
    }

    void markedVCardFileIsImported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("addresses");
        // Each row names a fixture file that starts with a byte-order mark; the expected addresses
        // are listed in file order.
        QTest::newRow("UTF-8 mark, one card") << "v30-utf8-bom.vcf" << "Source: 1 vCard file (1 contact)"
                                              << QStringList{"una@bom.example"};
        QTest::newRow("UTF-8 mark, two cards") << "v30-utf8-bom-two.vcf" << "Source: 1 vCard file (2 contacts)"
                                               << QStringList{"lost@bom.example", "kept@bom.example"};
        QTest::newRow("UTF-16 mark") << "v30-utf16.vcf" << "Source: 1 vCard file (1 contact)"
                                     << QStringList{"ute@sixteen.example"};
    }
    void markedVCardFileIsImported()
    {
        QFETCH(QString, file);
        QFETCH(QString, source);
        QFETCH(QStringList, addresses);
        MessageBoxRecorder boxes;
        QPointer<wndImport> window = openImport();
        window->lstNavigation()->ListIndex(wndImport::AddressBookPage);
        ccImportAB *pane = window->myImportAB();
        FolderItemExtension::setNextChoiceForTesting(QStringList{QStringLiteral(QM_TEST_DATA_DIR "/addressbook/") + file});
        pane->btnChooseVCards()->click();
        // No message box means each marked file was read without complaint.
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(pane->lblSource()->Text(), source);
        QVERIFY(pane->btnImport()->isEnabled());
        const qsizetype before = m_list->Records.size();
        pane->btnImport()->click();
        QVERIFY(finished(window));
        QStringList added;
        // Only the records added by this import are read, taken from the end of the list.
        for (const QMContactEntryRef &record : m_list->Records.mid(before))
            added.append(record->EMailAddress);
        QCOMPARE(added, addresses);
        delete window.data();
    }

    void addressBookPeopleJoinTheList()
    {
        // Two cards in a folder act as the desktop address book, so the import needs no file
        // choice.
        const QString folder = m_dir.filePath(QStringLiteral("cards"));
        QDir(m_dir.path()).mkpath(QStringLiteral("cards"));
        writeFile(QStringLiteral("cards/ann.vcf"), card(QStringLiteral("u1"), QStringLiteral("Lee"),
                                                        QStringLiteral("Ann"), QStringLiteral("ann@x.org")));
        writeFile(QStringLiteral("cards/bo.vcf"), card(QStringLiteral("u2"), QStringLiteral("Chan"),
                                                       QStringLiteral("Bo"), QStringLiteral("bo@x.org")));
        AddressBook::setDesktopPaths(folder, m_dir.filePath(QStringLiteral("no-tool")));
        QPointer<wndImport> window = openImport();
        window->lstNavigation()->ListIndex(wndImport::AddressBookPage);
        ccImportAB *pane = window->myImportAB();
        QVERIFY(importServedOnlyOnWakeUps(pane, pane->btnImport(), window));
        QCOMPARE(m_list->Records.size(), 5);
        QStringList added;
        for (qsizetype i = 3; i < 5; ++i) {
            const QMContactEntryRef &record = m_list->Records.at(i);
            added.append(QStringLiteral("%1 %2 %3 %4").arg(record->UniqueID).arg(record->FirstName,
                                                                                   record->EMailAddress,
                                                                                   record->AddressBookUUID));
        }
        // Sorted so the check does not depend on the order the cards are read in.
        added.sort();
        // Ids 8 and 9 follow the list's highest id, and each record keeps its card's UID as its
        // address-book id.
        QCOMPARE(added, (QStringList{"8 Ann ann@x.org u1", "9 Bo bo@x.org u2"}));
        QVERIFY(m_message->ContentsChanged);
        delete window.data();
    }

    void updateOnlyKeepsTheRecordAndErasesOnlyWhenConfirmed_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void updateOnlyKeepsTheRecordAndErasesOnlyWhenConfirmed()
    {
        QFETCH(bool, confirm);
        // Record 1 is linked to the card u1 and given a status and a Town, which the update must
        // keep.
        m_list->Records.at(0)->AddressBookUUID = QStringLiteral("u1");
        m_list->Records.at(0)->Status = QStringLiteral("Unsubscribe");
        m_list->Records.at(0)->ExtraFieldValues.insert(QStringLiteral("Town"), QStringLiteral("Oslo"));
        const QString folder = m_dir.filePath(QStringLiteral("update"));
        QDir(m_dir.path()).mkpath(QStringLiteral("update"));
        writeFile(QStringLiteral("update/ann.vcf"), card(QStringLiteral("u1"), QStringLiteral("Lee"),
                                                         QStringLiteral("Ann"), QStringLiteral("new@x.org")));
        AddressBook::setDesktopPaths(folder, m_dir.filePath(QStringLiteral("no-tool")));
        QStringList questions;
        // The hook stands in for the erase question: it records the question's text and answers
        // with the row's choice.
        wndMessage::setDeleteQuestionHook([&questions, confirm](QMessageBox *box) {
            questions.append(box->text() + QStringLiteral(" / ") + box->informativeText());
            return confirm;
        });
        QPointer<wndImport> window = openImport();
        ccImportAB *pane = window->myImportAB();
        // Update-only mode enables the erase option, which is checked next.
        pane->chkUpdateExistingContactsOnly()->click();
        QVERIFY(pane->chkSyncEraseNonExistant()->isEnabled());
        pane->chkSyncEraseNonExistant()->click();
        pane->btnImport()->click();
        QVERIFY(finished(window));
        // Records 2 and 7 have no card, so the question names 2 contacts.
        QCOMPARE(questions,
                 QStringList{"Erase 2 contacts that do not exist in the Address Book? / This action cannot be undone."});
        // Confirming erases both, leaving record 1; cancelling keeps all three.
        QCOMPARE(m_list->Records.size(), confirm ? 1 : 3);
        const QMContactEntryRef &kept = m_list->Records.first();
        QCOMPARE(kept->UniqueID, 1);
        // The card's e-mail and first name replace the old ones, while the status and Town set
        // above are kept.
        QCOMPARE(kept->EMailAddress, QStringLiteral("new@x.org"));
        QCOMPARE(kept->FirstName, QStringLiteral("Ann"));
        QCOMPARE(kept->Status, QStringLiteral("Unsubscribe"));
        QCOMPARE(kept->ExtraFieldValues.value(QStringLiteral("Town")), QStringLiteral("Oslo"));
        delete window.data();
    }

    // ---- pictures to look at

    void picturesOfThePanes()
    {
        // QM_SCREENSHOTS names a folder to keep pictures of the panes in.
        const QString folder = qEnvironmentVariable("QM_SCREENSHOTS");
        // Without the variable the test is skipped, so normal runs write no pictures.
        if (folder.isEmpty())
            QSKIP("QM_SCREENSHOTS is not set");
        QPointer<wndImport> window = openImport();
        window->lstNavigation()->ListIndex(wndImport::TextPage);
        ccImportText *pane = window->myImportText();
        loadText(pane, writeFile(QStringLiteral("shot.txt"), "Ann;ann@x.org;Oslo\nBo;bo@x.org;Bergen\n"));
        // A semicolon delimiter and a mapped column 1 give the text picture split data and a
        // destination, shown on record 2.
        pane->popTextFieldDelimiter()->setCurrentText(QStringLiteral("Other:"));
        pane->txtTextFieldDelimiter()->setText(QStringLiteral(";"));
        pane->xFieldAssignedDestinations[1] = QStringLiteral("-101");
        pane->btnRecordBrowserNext()->Push();
        QVERIFY(window->grab().save(folder + QStringLiteral("/import-text.png")));
        const QString a = writeFile(QStringLiteral("shot.vcf"), card(QStringLiteral("u1"), QStringLiteral("Lee"),
                                                                     QStringLiteral("Ann"), QStringLiteral("ann@x.org"),
                                                                     QStringLiteral("Clients")));
        // A chosen card with a category fills the address-book pane before its picture.
        window->lstNavigation()->ListIndex(wndImport::AddressBookPage);
        FolderItemExtension::setNextChoiceForTesting(QStringList{a});
        window->myImportAB()->btnChooseVCards()->click();
        QVERIFY(window->grab().save(folder + QStringLiteral("/import-addressbook.png")));
        window->lstNavigation()->ListIndex(wndImport::ListFilePage);
        QVERIFY(window->grab().save(folder + QStringLiteral("/import-listfile.png")));
        delete window.data();
        // The variable-mode window shows the unavailable address-book page.
        QPointer<wndImport> variables = openImport(false);
        variables->lstNavigation()->ListIndex(wndImport::AddressBookPage);
        QVERIFY(variables->grab().save(folder + QStringLiteral("/import-addressbook-variables.png")));
        delete variables.data();
    }
};

// Creates the application and runs the private slots, with init and cleanup around each test.
QTEST_MAIN(TestImportPanes)
#include "tst_importpanes.moc"
