// SPDX-License-Identifier: GPL-3.0-or-later
// The import window over a real message window, offscreen: its sources and
// remembered source, the CSV pane loading files (empty, malformed,
// recordless, in an encoding, in one without a converter), browsing and
// mapping, importing into the current list with new ids, Stop, the close
// refused while the worker runs, and the window opening from the list page.
#include "importwindow_helper.h"
#include "messagewindow_helper.h"

#include "core/CorePreferences.h"
#include "files/gui/FileDialogs.h"
#include "import/ImportFieldDestination.h"
#include "import/windows/ImportWindowFactory.h"
#include "import/windows/ccImportCSV.h"
#include "import/windows/ccImportText.h"
#include "import/windows/wndImport.h"
#include "platform/gui/Timer.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/layout/PagePanel.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/window_services/WindowStateStore.h"

#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace ImportWindowTest;
using namespace MessageWindowTest;

namespace {

// Preferences key of the import window's stored state. init clears it before each test, so a
// window opens as if never used unless a test stores a source first. rememberedSource reads
// LastPanel back from it.
const QString kWindowState = QStringLiteral("WindowImport");

} // namespace

// Each test runs against a new message window made by init, whose current address list is m_list,
// and cleanup calls closeAll afterwards. Import windows that a test opens are deleted through
// their QPointer's data() at the end of the test.
class TestImportWindow : public QObject
{
    Q_OBJECT

    wndMessage *m_message = nullptr;
    // The address list that init makes current. The import tests treat records from index 3 on as
    // the imported ones, and expect 3 records after a stopped import, so the list starts with
    // three.
    QMAddressListRef m_list;
    // One temporary directory for the whole run, which holds each file that writeFile makes.
    // initTestCase stops the run if it could not be created.
    QTemporaryDir m_dir;

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        return ImportWindowTest::writeFile(m_dir, name, bytes);
    }

    // A configured import window over the message window, on screen.
    wndImport *openImport(bool addressListMode = true)
    {
        // Passing false configures the window for the current variable list instead of the address
        // list, as importVariables and the Value part of mapping need.
        return ImportWindowTest::openImport(m_message, addressListMode);
    }

    void load(ccImportCSV *pane, const QString &path)
    {
        // The answer must be queued before the click, because the Choose button opens the file
        // dialog, which takes this path as the user's choice. An empty list stands for a cancelled
        // dialog.
        FolderItemExtension::setNextChoiceForTesting(QStringList{path});
        pane->btnImportChooseCSV()->click();
    }

    // Lets the import run to its end: the window closes itself.
    static bool finished(const QPointer<wndImport> &window)
    {
        // Polls for up to 20 seconds. It returns true once the window is gone (the QPointer turns
        // null) or hidden, and false on timeout, so callers wrap it in QVERIFY.
        return QTest::qWaitFor([&window] { return !window || !window->isVisible(); }, 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setUp();
    }
    void init()
    {
        // A new message window for each test, so lists and ContentsChanged do not carry over from
        // an earlier test.
        m_message = openNewWindow();
        m_list = listWithIds();
        m_list->UniqueID = m_message->ReturnNewAddressListUID();
        m_message->AddressLists.append(m_list);
        // Adding the sidebar row and selecting the last one makes the list current the way a
        // user's click would. The QCOMPARE below confirms that xCurrentAddressListRef followed the
        // selection.
        m_message->lstAddressLists()->AddRowSmartTVX(m_list->Name, false, m_list->UniqueID, nullptr, 0);
        m_message->lstAddressLists()->ListIndex(m_message->lstAddressLists()->ListCount() - 1);
        QCOMPARE(m_message->xCurrentAddressListRef, m_list);
        // Cleared so that the import tests can see the import itself mark the document changed.
        m_message->ContentsChanged = false;
        // Removing the stored state makes each test start with nothing saved, which the "nothing
        // saved" row of rememberedSource relies on.
        CorePreferences::SetPrefsDictionaryValue(kWindowState, std::nullopt);
        // Called once here, before the test body, so the beep counts checked later start from this
        // point.
        beeps();
    }
    void cleanup() { closeAll(); }

    // ---- the window's frame

    void rememberedSource_data()
    {
        // saved is the source row that a previous window stored on close, and -2 means there was
        // no previous window. page and title are what the next window must open with. Row -1 (no
        // source chosen) opens the blank page, titled just Import.
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("nothing saved") << -2 << int(wndImport::CSVPage) << QStringLiteral("CSV Import");
        QTest::newRow("text") << 1 << int(wndImport::TextPage) << QStringLiteral("Text Import");
        QTest::newRow("list file") << 3 << int(wndImport::ListFilePage) << QStringLiteral("Quillmarsh Import");
        QTest::newRow("none chosen") << -1 << int(wndImport::BlankPage) << QStringLiteral("Import");
    }
    void rememberedSource()
    {
        QFETCH(int, saved);
        QFETCH(int, page);
        QFETCH(QString, title);
        // A throwaway window stores the row: showing it, selecting the row and closing it writes
        // the preference. It is deleted before the window under test opens.
        if (saved != -2) {
            auto *before = new wndImport;
            before->show();
            before->lstNavigation()->ListIndex(saved);
            before->close();
            delete before;
        }
        QPointer<wndImport> window = openImport();
        // The new window shows the remembered page and takes its title from it. With nothing saved
        // it falls back to the CSV page.
        QCOMPARE(window->panMain()->Value(), page);
        QCOMPARE(window->windowTitle(), title);
        // Every source row has its picture.
        for (int row = 0; row < 4; ++row)
            QVERIFY(window->lstNavigation()->on.GetCustomRowIcon(row));
        // Closing stores the row shown; choosing another one first stores
        // that one.
        window->lstNavigation()->ListIndex(2);
        // Selecting row 2 switches the panel at once, before any close.
        QCOMPARE(window->panMain()->Value(), int(wndImport::AddressBookPage));
        window->close();
        // The close wrote row 2, replacing whatever the data row had stored.
        QCOMPARE(CoreBasicUI::GetPrefsWindowValue(kWindowState).LastPanel, 2);
        delete window.data();
    }

    void textPaneFrame()
    {
        QPointer<wndImport> window = openImport();
        ccImportText *pane = window->myImportText();
        // Defaults of a fresh text pane: fields split on Tab, records on line breaks.
        QCOMPARE(pane->popTextFieldDelimiter()->currentText(), QStringLiteral("Tab"));
        QCOMPARE(pane->popTextRecordDelimiter()->currentText(), QStringLiteral("Linebreak"));
        QStringList items;
        for (int row = 0; row < pane->popTextFieldDelimiter()->ListCount(); ++row)
            items.append(pane->popTextFieldDelimiter()->List(row));
        QCOMPARE(items, (QStringList{"Comma", "Space", "Tab", "Linebreak", "Other:"}));
        // Info label 1 is absent on this pane, while labels 2 to 5 exist.
        QVERIFY(!pane->lblBigInfo(1));
        QVERIFY(pane->lblBigInfo(2) && pane->lblBigInfo(3) && pane->lblBigInfo(4) && pane->lblBigInfo(5));
        // With nothing read there are no records to browse, so the caption reads 0 of 0 and Import
        // stays disabled.
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 0 of 0"));
        QVERIFY(!pane->btnImport()->isEnabled());
        delete window.data();
    }

    // ---- loading and browsing

    void loading()
    {
        // Captures message box texts in order instead of showing them, so the refusals below can
        // be compared word for word.
        MessageBoxRecorder boxes;
        QPointer<wndImport> window = openImport();
        ccImportCSV *pane = window->myImportCSV();
        QCOMPARE(pane->popCSVEncoding()->currentText(), QStringLiteral("Automatic"));
        // Before any file is read, each column is sent nowhere and Import waits for records.
        QCOMPARE(pane->xFieldAssignedDestinations, ImportFieldDestination::freshDestinations());
        QVERIFY(!pane->btnImport()->isEnabled());

        // A quoted line break stays in its field: two records, not three.
        const QString good = writeFile(QStringLiteral("good.csv"), "Ann,\"ann@x.org\",Oslo\n\"Bo\nB\",bo@x.org\n");
        // The browser starts on record 1. Previous is off on the first record and Next is off on
        // the last.
        load(pane, good);
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 1 of 2"));
        QCOMPARE(cells(pane->lstCSVData()), (QStringList{"Ann", "ann@x.org", "Oslo"}));
        QVERIFY(pane->btnImport()->isEnabled());
        QVERIFY(!pane->btnRecordBrowserPrevious()->isEnabled());
        QVERIFY(pane->btnRecordBrowserNext()->isEnabled());
        // Column 2 exists only in record 1, because record 2 has two fields.
        pane->xFieldAssignedDestinations[2] = QStringLiteral("Town");
        pane->btnRecordBrowserNext()->Push();
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 2 of 2"));
        QCOMPARE(cells(pane->lstCSVData()), (QStringList{"Bo\nB", "bo@x.org"}));
        QVERIFY(pane->btnRecordBrowserPrevious()->isEnabled());
        QVERIFY(!pane->btnRecordBrowserNext()->isEnabled());
        // Browsing keeps the destination of a column the row lacks.
        QCOMPARE(pane->xFieldAssignedDestinations.at(2), QStringLiteral("Town"));

        // Refused files change nothing: rows, destinations, browser, file.
        const QString empty = writeFile(QStringLiteral("empty.csv"), "");
        const QString markOnly = writeFile(QStringLiteral("mark.csv"), "\xEF\xBB\xBF");
        const QString open = writeFile(QStringLiteral("open.csv"), "a,b\n\"never\nclosed,c\n");
        const QString stray = writeFile(QStringLiteral("stray.csv"), "a,\"b\"x,c\n");
        for (const QString &path : {empty, markOnly, open, stray})
            load(pane, path);
        QCOMPARE(boxes.texts,
                 (QStringList{"The chosen file was empty!\n\nPlease choose an alternative file to import.",
                              "The chosen file was empty!\n\nPlease choose an alternative file to import.",
                              "The chosen file cannot be read as CSV.\n\nLine 2: a quoted field is never closed.",
                              "The chosen file cannot be read as CSV.\n\nLine 1: a closing quote is followed by "
                              "other characters."}));
        // After the refusals the pane still holds the good file: its two records, the shown record
        // 2, the Town mapping and the working file path.
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 2 of 2"));
        QCOMPARE(pane->xLoadedRecords.size(), 2);
        QCOMPARE(pane->xFieldAssignedDestinations.at(2), QStringLiteral("Town"));
        QCOMPARE(pane->myWorkingFile.path(), good);

        // A cancelled dialog changes nothing either.
        FolderItemExtension::setNextChoiceForTesting(QStringList());
        // An empty choice list makes the dialog return nothing, and the records stay.
        pane->btnImportChooseCSV()->click();
        QCOMPARE(pane->xLoadedRecords.size(), 2);

        // A change of encoding reads the good file again, from record 1,
        // with every column sent nowhere.
        boxes.texts.clear();
        // Choosing an encoding rereads the working file at once, without a box. The browser
        // returns to record 1, and the mapping, Town included, is reset to fresh destinations.
        pane->popCSVEncoding()->setListIndex(pane->popCSVEncoding()->findText(QStringLiteral("Unicode (UTF-8)")));
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(pane->cvsRecordBrowser()->Caption(), QStringLiteral("Record 1 of 2"));
        QCOMPARE(pane->xFieldAssignedDestinations, ImportFieldDestination::freshDestinations());
        delete window.data();
    }

    void encodings()
    {
        MessageBoxRecorder boxes;
        QPointer<wndImport> window = openImport();
        ccImportCSV *pane = window->myImportCSV();
        PopupMenuTVX *menu = pane->popCSVEncoding();
        // The encoding is chosen before loading, so the file's bytes are read with it and the grid
        // shows the accented name.
        menu->setListIndex(menu->findText(QStringLiteral("Western (Windows Latin 1)")));
        load(pane, writeFile(QStringLiteral("latin1.csv"), "Zo\xEB,zoe@x.org\r\n"));
        QCOMPARE(cells(pane->lstCSVData()), (QStringList{QStringLiteral("Zoë"), "zoe@x.org"}));

        // An encoding this system cannot convert is greyed, and refused
        // before reading when chosen anyway.
        int unconvertible = -1;
        // Finds the first menu row tagged with a non-null encoding that this system cannot
        // convert. Rows without a TextEncoding tag, or with a null one, are passed over.
        for (int row = 0; row < menu->ListCount() && unconvertible < 0; ++row) {
            const QVariant tag = menu->RowTag(row);
            if (tag.canConvert<TextEncoding>() && !tag.value<TextEncoding>().isNull()
                && !tag.value<TextEncoding>().canConvert())
                unconvertible = row;
        }
        // Whether such a row exists depends on the system's converters, so the rest of the test is
        // skipped when there is none.
        if (unconvertible < 0)
            QSKIP("Every encoding of the menu converts on this system.");
        const QString label = menu->List(unconvertible);
        // Choosing it anyway brings one box naming the menu label, and the grid keeps the record
        // read before.
        menu->setListIndex(unconvertible);
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("The chosen file cannot be read.\n\nThis system has no "
                                                         "converter for the encoding \"%1\". Please choose another "
                                                         "encoding.")
                                              .arg(label)});
        QCOMPARE(cells(pane->lstCSVData()), (QStringList{QStringLiteral("Zoë"), "zoe@x.org"}));
        delete window.data();
    }

    // ---- the mapping grid

    void mapping()
    {
        // In the grid each row is a field of the file: cell column 0 shows its content and cell
        // column 1 opens the destination menu. answerNextMenu queues the menu's answer, and
        // lastMenu returns the items offered.
        QPointer<wndImport> window = openImport();
        ccImportCSV *pane = window->myImportCSV();
        load(pane, writeFile(QStringLiteral("map.csv"), "Ann,ann@x.org,Oslo\n"));
        SidebarListbox *grid = pane->lstCSVData();

        // The menu offers Nowhere, the fixed contact fields and the list's extra field Town. The
        // answer maps row 1 to the e-mail address and selects that row.
        answerNextMenu(QStringLiteral("E-Mail Address"));
        QVERIFY(grid->on.CellClick(1, 1, 5, 5));
        QCOMPARE(lastMenu(),
                 (QStringList{"Nowhere", "Company", "First Name", "Last Name", "E-Mail Address", "Status", "Town"}));
        QCOMPARE(pane->xFieldAssignedDestinations.at(1), ImportFieldDestination::kEMailAddress);
        QCOMPARE(grid->ListIndex(), 1);

        // A destination taken is offered to no row, its own included.
        answerNextMenu(QString());
        QVERIFY(grid->on.CellClick(0, 1, 5, 5));
        QVERIFY(!lastMenu().contains(QStringLiteral("E-Mail Address")));
        QCOMPARE(pane->xFieldAssignedDestinations.at(0), ImportFieldDestination::kNowhere);
        answerNextMenu(QString());
        // Even the row holding E-Mail Address is not offered it again, and dismissing the menu
        // keeps its mapping.
        QVERIFY(grid->on.CellClick(1, 1, 5, 5));
        QVERIFY(!lastMenu().contains(QStringLiteral("E-Mail Address")));
        QCOMPARE(pane->xFieldAssignedDestinations.at(1), ImportFieldDestination::kEMailAddress);

        // A click in the content column is the list's own.
        QVERIFY(!grid->on.CellClick(2, 0, 5, 5));
        // Backspace on the selected row frees its destination.
        grid->ListIndex(1);
        // Character 8 is Backspace. Any other key is left to the list, as the false below shows.
        QVERIFY(grid->on.KeyDown(QString(QChar(8))));
        QCOMPARE(pane->xFieldAssignedDestinations.at(1), ImportFieldDestination::kNowhere);
        QVERIFY(!grid->on.KeyDown(QStringLiteral("a")));
        // A heading click does not sort.
        QVERIFY(grid->on.SortColumn(0));
        QCOMPARE(cells(grid), (QStringList{"Ann", "ann@x.org", "Oslo"}));
        delete window.data();

        // A variable-list import offers "Value" once.
        QPointer<wndImport> variables = openImport(false);
        ccImportCSV *values = variables->myImportCSV();
        load(values, writeFile(QStringLiteral("values.csv"), "a,b\n"));
        answerNextMenu(QStringLiteral("Value"));
        QVERIFY(values->lstCSVData()->on.CellClick(0, 1, 0, 0));
        QCOMPARE(lastMenu(), (QStringList{"Nowhere", "Value"}));
        answerNextMenu(QString());
        QVERIFY(values->lstCSVData()->on.CellClick(1, 1, 0, 0));
        QCOMPARE(lastMenu(), QStringList{"Nowhere"});
        delete variables.data();
    }

    void ctrlClickTogglesTheRowWithoutMenu_data()
    {
        // Runs the same Ctrl-click on the content column and on the mapping column. Neither may
        // open the menu.
        QTest::addColumn<int>("column");
        QTest::newRow("content") << 0;
        QTest::newRow("map to") << 1;
    }
    void ctrlClickTogglesTheRowWithoutMenu()
    {
        QFETCH(int, column);
        QPointer<wndImport> window = openImport();
        ccImportCSV *pane = window->myImportCSV();
        load(pane, writeFile(QStringLiteral("toggle.csv"), "Ann,ann@x.org,Oslo\n"));
        SidebarListbox *grid = pane->lstCSVData();
        QVERIFY(grid->isVisible());
        int menus = 0;
        // Each menu the window would show is counted and dismissed instead. The guard restores the
        // previous chooser however the test ends.
        const wndMessage::MenuChooser previous =
            wndMessage::setMenuChooser([&menus](QMenu *, const QPoint &) -> QAction * {
                ++menus;
                return nullptr;
            });
        const auto restore = qScopeGuard([&previous] { wndMessage::setMenuChooser(previous); });
        // A real mouse click at the centre of the cell, so the modifiers pass through the view's
        // own event handling.
        const auto click = [grid](int row, int at, Qt::KeyboardModifiers modifiers) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->cellRect(row, at).center());
        };

        // The grid holds one selected row: Ctrl moves the selection to an
        // unselected row, and takes it away from the selected one.
        grid->ListIndex(0);
        // With row 0 selected, Ctrl on row 2 moves the single selection there, and a second
        // Ctrl-click clears it. No menu opens and no destination changes.
        click(2, column, Qt::ControlModifier);
        QVERIFY(grid->Selected(2));
        QCOMPARE(grid->SelCount(), 1);
        click(2, column, Qt::ControlModifier);
        QVERIFY(!grid->Selected(2));
        QCOMPARE(grid->SelCount(), 0);
        QCOMPARE(menus, 0);
        QCOMPARE(pane->xFieldAssignedDestinations.at(2), ImportFieldDestination::kNowhere);

        // Without Ctrl the same click on the mapping cell opens the menu.
        click(2, 1, Qt::NoModifier);
        // Without Ctrl the click opens the menu once, counted by the chooser, and selects row 2.
        QCOMPARE(menus, 1);
        QCOMPARE(grid->ListIndex(), 2);
        delete window.data();
    }

    // ---- importing

    void importIntoList_data()
    {
        // single imports only the record shown. Each entry is id:address:Town of an added record,
        // in order. Bo's record has no third field, so its Town is empty, and the new ids continue
        // from 8.
        QTest::addColumn<bool>("single");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("every record") << false << QStringList{"8:ann@x.org:Oslo", "9:bo@x.org:", "10:cy@x.org:Rome"};
        QTest::newRow("the one shown") << true << QStringList{"8:bo@x.org:"};
    }
    void importIntoList()
    {
        QFETCH(bool, single);
        QFETCH(QStringList, added);
        QPointer<wndImport> window = openImport();
        ccImportCSV *pane = window->myImportCSV();
        load(pane, writeFile(QStringLiteral("people.csv"), "Ann,ann@x.org,Oslo\nBo,bo@x.org\nCy,cy@x.org,Rome\n"));
        // Column 0 stays on Nowhere, so only addresses and towns are mapped.
        pane->xFieldAssignedDestinations[1] = ImportFieldDestination::kEMailAddress;
        pane->xFieldAssignedDestinations[2] = QStringLiteral("Town");
        // Browsing to record 2 makes Bo the shown record, which the single row imports alone.
        pane->btnRecordBrowserNext()->Push();
        pane->chkImportSingle()->setValue(single);
        pane->btnImport()->click();
        // Right after the click the worker is running: ThreadBusy is set, the source list is
        // locked and the pane has switched to its page 1.
        QVERIFY(window->ThreadBusy);
        QVERIFY(!window->lstNavigation()->isEnabled());
        QCOMPARE(pane->panMain()->Value(), 1);
        QVERIFY(finished(window));

        QStringList records;
        // Records from index 3 on are the ones the import appended, and each carries the status
        // Imported.
        for (qsizetype i = 3; i < m_list->Records.size(); ++i) {
            const QMContactEntryRef &record = m_list->Records.at(i);
            records.append(QStringLiteral("%1:%2:%3")
                               .arg(record->UniqueID)
                               .arg(record->EMailAddress, record->ExtraFieldValues.value(QStringLiteral("Town"))));
            QCOMPARE(record->Status, QStringLiteral("Imported"));
        }
        QCOMPARE(records, added);
        // Once the import is done, the document is marked changed and the busy flag is cleared.
        QVERIFY(m_message->ContentsChanged);
        QVERIFY(!window->ThreadBusy);
        delete window.data();
    }

    void importVariables()
    {
        // A variable list made current the same way init does for the address list, so that
        // openImport(false) imports into it.
        auto variables = std::make_shared<QMVariableList>();
        variables->Name = QStringLiteral("Values");
        variables->UniqueID = m_message->ReturnNewVariableListUID();
        m_message->VariableLists.append(variables);
        m_message->lstVariableLists()->AddRowSmartTVX(variables->Name, false, variables->UniqueID, nullptr, 0);
        m_message->lstVariableLists()->ListIndex(m_message->lstVariableLists()->ListCount() - 1);
        QCOMPARE(m_message->xCurrentVariableListRef, variables);

        QPointer<wndImport> window = openImport(false);
        ccImportCSV *pane = window->myImportCSV();
        load(pane, writeFile(QStringLiteral("v.csv"), "x,first\ny,second\n"));
        // Column 0 is left on Nowhere, so only the second field becomes a value. The variables get
        // ids 1 and 2 in file order.
        pane->xFieldAssignedDestinations[1] = ImportFieldDestination::kValue;
        pane->btnImport()->click();
        QVERIFY(finished(window));
        QStringList values;
        for (const QMVariableRef &variable : variables->Records)
            values.append(QString::number(variable->UniqueID) + QLatin1Char(':') + variable->Value);
        QCOMPARE(values, (QStringList{"1:first", "2:second"}));
        QVERIFY(m_message->ContentsChanged);
        delete window.data();
    }

    void stopAndCloseWhileBusy()
    {
        QPointer<wndImport> window = openImport();
        // Only what happens once the window is open: opening reads the
        // address book, which logs the sources it does not find.
        LogRecorder log;
        ccImportCSV *pane = window->myImportCSV();
        QByteArray rows;
        // Two thousand rows keep the worker busy for the close and the Stop below.
        for (int i = 0; i < 2000; ++i)
            rows += QByteArray("p") + QByteArray::number(i) + "@x.org\n";
        load(pane, writeFile(QStringLiteral("many.csv"), rows));
        pane->xFieldAssignedDestinations[0] = ImportFieldDestination::kEMailAddress;
        pane->btnImport()->click();

        // The worker waits for the pane's timer at its first post: a close
        // now is refused, with its log line and a beep, and so is Cancel.
        window->close();
        // Closing while ThreadBusy is set keeps the window visible, writes one log line and beeps
        // once.
        QVERIFY(window->isVisible());
        QCOMPARE(log.logLines(), QStringList{"Failed to close window as a thread was busy."});
        QCOMPARE(beeps(), 1);

        // Stop before the first row: nothing is built, yet the list view
        // reloads, the document is marked changed and the window closes.
        pane->btnImportStop()->click();
        // Stop disables itself at once. The worker then ends, the window closes and the list keeps
        // its three records.
        QVERIFY(!pane->btnImportStop()->isEnabled());
        QVERIFY(finished(window));
        QCOMPARE(m_list->Records.size(), 3);
        QVERIFY(m_message->ContentsChanged);
        delete window.data();
    }

    // ---- opening from the list page

    void opensFromListPage()
    {
        // Installs the factory that the list page uses to make import windows, with two list
        // formats. The child factory is cleared at the end so later tests do not get this one.
        ImportWindowFactory::install({QStringLiteral("Quillmarsh Address List"), QStringLiteral(".qmal"), {}, {}},
                                     {QStringLiteral("Quillmarsh Variable List"), QStringLiteral(".qmvl"), {}, {}});
        QString seen;
        // The hook runs when a window goes modal: it notes the import window's title and mode,
        // then cancels it so the modal call returns. It is restored before the checks, so a
        // failing check cannot leave it set.
        const WindowTVX::ModalHook previous = WindowTVX::setModalHook([&seen](WindowTVX *window) {
            if (auto *import = qobject_cast<wndImport *>(window)) {
                seen = import->windowTitle() + (import->AddressListMode ? QStringLiteral(" of addresses") : QString());
                import->myImportCSV()->btnCancel()->click();
            }
        });
        // The list page's Import button opens the window on the CSV page, because init cleared the
        // remembered source. The window opens in address-list mode and without a beep.
        m_message->btnAddressListRecord_Import()->Push();
        WindowTVX::setModalHook(previous);
        QCOMPARE(seen, QStringLiteral("CSV Import of addresses"));
        QCOMPARE(beeps(), 0);
        wndMessage::setChildWindowFactory(MessageChildWindowKind::Import, {});
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
