// SPDX-License-Identifier: GPL-3.0-or-later
// The export sheet over a real message window, offscreen: what it opens
// with, what it stores as the user changes options, and the two exports it
// writes through its buttons.
#include "messagewindow_helper.h"

#include "support/FileTest.h"
#include "support/LogRecorder.h"
#include "support/ListRowDrag.h"
#include "support/MessageBoxRecorder.h"

#include "core/CorePreferences.h"
#include "export/ExportSettings.h"
#include "export/ui/ExportWindows.h"
#include "export/ui/wndExport.h"
#include "files/gui/FileDialogs.h"
#include "import/ListFileImport.h"
#include "ui/bars/TexturedButtonTVX.h"
#include "ui/layout/CheckBox.h"
#include "ui/layout/PagePanel.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextFieldUndo.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace MessageWindowTest;

namespace {

QMAddressListRef addressList(const QString &name, const QStringList &extraFields,
                             const QList<QStringList> &people = {})
{
    auto list = std::make_shared<QMAddressList>();
    list->Name = name;
    list->ExtraFieldNames = extraFields;
    QList<QMContactEntryRef> records;
    // Each person: first name, last name, e-mail, status, then the extra
    // values in field order.
    for (const QStringList &person : people) {
        // Each record is built against the list it will join, passing `*list`, before the list
        // takes it in.
        auto record = std::make_shared<QMContactEntry>(*list);
        record->FirstName = person.value(0);
        record->LastName = person.value(1);
        record->EMailAddress = person.value(2);
        record->Status = person.value(3);
        // Every extra field name gets an entry, even when the person row is short. A four-item row
        // still stores City, as the empty string from `value(4)`.
        for (qsizetype i = 0; i < extraFields.size(); ++i)
            record->ExtraFieldValues.insert(extraFields.at(i), person.value(4 + i));
        records.append(record);
    }
    // All records are appended in one call after they are built, so they keep the order of
    // `people`.
    list->appendNewRecords(records);
    return list;
}

// Builds a variable list with one record per value, in the order given. As with address lists,
// `UniqueID` is left for `showList` to set.
QMVariableListRef variableList(const QString &name, const QStringList &values)
{
    auto list = std::make_shared<QMVariableList>();
    list->Name = name;
    QList<QMVariableRef> variables;
    for (const QString &value : values) {
        auto variable = std::make_shared<QMVariable>();
        variable->Value = value;
        variables.append(variable);
    }
    list->appendNewRecords(variables);
    return list;
}

// Returns the first sidebar row whose tag, read as an integer, equals `uid`, or -1 when no row
// matches. `QVariant::toInt` reads a tag that is not a number as 0.
int rowWithTag(SidebarListbox *sidebar, qint32 uid)
{
    for (int row = 0; row < sidebar->ListCount(); ++row) {
        if (sidebar->RowTag(row).toInt() == uid)
            return row;
    }
    return -1;
}

// Adds the list to the window and shows it in its pane, its records loaded
// into the record table.
void showList(wndMessage *window, const QMAddressListRef &list)
{
    // The UID is set first because the row tag added below and the search in `rowWithTag` both
    // rely on it.
    list->UniqueID = window->ReturnNewAddressListUID();
    window->AddressLists.append(list);
    window->lstAddressLists()->AddRowSmartTVX(list->Name, false, list->UniqueID, nullptr, 0);
    // Selecting the list's row is what puts the list in the pane; the next line checks that it
    // became the current list.
    window->lstAddressLists()->ListIndex(rowWithTag(window->lstAddressLists(), list->UniqueID));
    QVERIFY(window->xCurrentAddressListRef == list);
    // Waits up to 20 seconds for the record table to finish loading. `QVERIFY` inside a helper
    // only returns from the helper: a failure is recorded, but the calling test keeps running.
    QVERIFY(QTest::qWaitFor([window] { return !window->isLoadingAddressRecords(); }, 20000));
}

void showList(wndMessage *window, const QMVariableListRef &list)
{
    list->UniqueID = window->ReturnNewVariableListUID();
    window->VariableLists.append(list);
    window->lstVariableLists()->AddRowSmartTVX(list->Name, false, list->UniqueID, nullptr, 0);
    window->lstVariableLists()->ListIndex(rowWithTag(window->lstVariableLists(), list->UniqueID));
    QVERIFY(window->xCurrentVariableListRef == list);
    // For a variable list, the wait is on the record table's row count reaching the list's record
    // count, with the same 20-second limit.
    QVERIFY(QTest::qWaitFor([window, list] { return window->lstVariableList_Records()->ListCount() == list->Records.size(); },
                            20000));
}

// Forgets every option the sheet stores, for both kinds of list.
void forgetOptions()
{
    // Both values of the mode flag are walked, so the address-list keys and the variable-list keys
    // are both reset.
    for (const bool mode : {true, false}) {
        const ExportSettings::Keys keys = ExportSettings::keys(mode);
        // Keys that come back empty for a mode are skipped, so nothing is stored under an empty
        // name.
        for (const QString &key : {keys.selectedOnly, keys.includeHeaderRow}) {
            if (!key.isEmpty())
                CorePreferences::SetPrefsValue(key, false, true);
        }
        // Every text option, including the stored field order and checks, is reset to an empty
        // string.
        for (const QString &key : {keys.fieldDelimiter, keys.recordDelimiter, keys.fieldDelimiterCustom,
                                   keys.recordDelimiterCustom, keys.filterStatus, keys.providersName,
                                   keys.providersEnabled}) {
            if (!key.isEmpty())
                CorePreferences::SetPrefsValue(key, QString(), false);
        }
    }
    // Dropping the `WindowExport` dictionary also drops the remembered page, so each sheet opens
    // on row 0 unless a test changes it.
    CorePreferences::SetPrefsDictionaryValue(QStringLiteral("WindowExport"), std::nullopt);
}

// Gives the field rows in list order, with "+" before each checked one. A test can then check
// order and checks with one compare, e.g. {"+E-Mail Address", "Company"}.
QStringList fieldRows(wndExport &sheet)
{
    QStringList rows;
    SidebarListbox *list = sheet.lstTextExportFields();
    for (int row = 0; row < list->ListCount(); ++row)
        rows.append((list->CellCheck(row, 0) ? QStringLiteral("+") : QString()) + list->Cell(row, 0));
    return rows;
}

// Goes through the sheet's own Uncheck All button and row checks, as a user would, so the sheet
// stores the result just as it would for a user. A name that matches no row is ignored; an empty
// `names` leaves every row unchecked.
void checkOnly(wndExport &sheet, const QStringList &names)
{
    sheet.btnExportTextUncheckAll()->Push();
    SidebarListbox *list = sheet.lstTextExportFields();
    for (const QString &name : names) {
        for (int row = 0; row < list->ListCount(); ++row) {
            if (list->Cell(row, 0) == name)
                list->CellCheck(row, 0, true);
        }
    }
}

// A file that cannot be opened reads as "<missing>". A missing file therefore never compares equal
// to an empty one, which `aFailedWriteKeepsTheSheetOpen` relies on.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What the next save dialog was asked, answered with the path (an empty
// one cancels).
struct SaveDialog
{
    // The window title the dialog was given.
    QString title;
    // Bare file names, without folders, of the files the dialog had selected when it opened, i.e.
    // its proposed name such as "Leads Export.csv". Names are appended, so a reused `SaveDialog`
    // gathers them across dialogs.
    QStringList proposed;
    // The dialog's name filters, in the order it lists them.
    QStringList filters;
};

// `seen` is captured by reference, so it must stay alive until the export click that opens the
// dialog; each test keeps it on the stack across that click.
void answerSaveDialog(SaveDialog &seen, const QString &path)
{
    FolderItemExtension::setNextChoiceForTesting([&seen, path](const QFileDialog &dialog) {
        seen.title = dialog.windowTitle();
        seen.filters = dialog.nameFilters();
        // Only the file name is kept, so the proposed name can be compared without knowing the
        // folder the dialog starts in.
        for (const QString &file : dialog.selectedFiles())
            seen.proposed.append(QFileInfo(file).fileName());
        // The answer is a list with the one path, or an empty list when the path is empty.
        return path.isEmpty() ? QStringList() : QStringList{path};
    });
}

} // namespace

// Each test gets a newly opened message window and cleared export options from `init`. `cleanup`
// closes everything again, so no sheet, window or dialog answer carries over into the next test.
class TestExportWindow : public QObject
{
    Q_OBJECT

    wndMessage *m_window = nullptr;
    // One temporary folder serves the whole run, so file names written under it persist from test
    // to test; the link test removes its own subfolder before it starts.
    QTemporaryDir m_dir;

    // Sets the parent window, the mode and both list file types before `ConfigureControls` and
    // `show`. The `.qmal` and `.qmvl` extensions given here are the ones the tests later see in
    // proposed file names. The `unique_ptr` destroys the sheet at the end of its scope, which is
    // why several tests open a sheet in an inner block and open a second one after it.
    std::unique_ptr<wndExport> openSheet(bool addressListMode)
    {
        auto sheet = std::make_unique<wndExport>();
        sheet->wParent = m_window;
        sheet->AddressListMode = addressListMode;
        sheet->AddressListFileType = {QStringLiteral("Quillmarsh Address List"), QStringLiteral(".qmal"), {}, {}};
        sheet->VariableListFileType = {QStringLiteral("Quillmarsh Variable List"), QStringLiteral(".qmvl"), {}, {}};
        sheet->ConfigureControls();
        sheet->show();
        return sheet;
    }

    // Full path of a name inside the run's temporary folder.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // `setUp` runs once for the whole run; every test also needs the temporary folder, so a failed
    // folder stops the run here.
    void initTestCase()
    {
        setUp();
        QVERIFY(m_dir.isValid());
    }

    // Options are cleared before the window opens, so nothing stored by an earlier test reaches
    // the new window or its sheets.
    void init()
    {
        forgetOptions();
        m_window = openNewWindow();
    }

    // The pending dialog answer is replaced with an empty list, so an answer a test set but never
    // used cannot reach the next test's dialog.
    void cleanup()
    {
        FolderItemExtension::setNextChoiceForTesting(QStringList());
        closeAll();
        m_window = nullptr;
    }

    // ---- opening and the options

    void firstOpeningShowsTheDefaults()
    {
        // Two extra fields and no records are enough to check the field list the sheet builds.
        showList(m_window, addressList(QStringLiteral("Leads"), {QStringLiteral("City"), QStringLiteral("Age")}));
        const auto sheet = openSheet(true);
        // The six standard fields come first in a fixed order, followed by the list's extra fields
        // in their own order. On a first opening, no row is checked.
        QCOMPARE(fieldRows(*sheet), QStringList({"Company", "First Name", "Last Name", "Full Name", "E-Mail Address",
                                                 "Status", "City", "Age"}));
        // A standard field's row carries the tag "-1"; an extra field's row carries its own name,
        // as row 6 "City" shows.
        QCOMPARE(sheet->lstTextExportFields()->CellTag(0, 0), QVariant(QStringLiteral("-1")));
        QCOMPARE(sheet->lstTextExportFields()->CellTag(6, 0), QVariant(QStringLiteral("City")));
        QCOMPARE(sheet->popTextFieldDelimiter()->currentText(), QStringLiteral("Comma (CSV)"));
        QCOMPARE(sheet->popTextRecordDelimiter()->currentText(), QStringLiteral("PC Linebreak"));
        // While the field delimiter is "Comma (CSV)", the record delimiter menu is disabled and
        // shows "PC Linebreak".
        QVERIFY(!sheet->popTextRecordDelimiter()->isEnabled());
        QVERIFY(sheet->txtTextFieldDelimiter()->isHidden());
        QVERIFY(sheet->txtTextRecordDelimiter()->isHidden());
        QCOMPARE(sheet->cmbRecordStatus()->Text(), QString());
        QVERIFY(!sheet->chkTextSelectedItemsOnly()->Value());
        QVERIFY(!sheet->chkTextIncludeHeaderRow()->Value());
        QCOMPARE(sheet->lstNavigation()->ListIndex(), 0);
        QCOMPARE(sheet->panMain()->Value(), 0);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Text Export"));
        // Opening stores nothing of the field list.
        QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextProvidersName")), QString());
    }

    void checksAndOrderAreStoredAndComeBack()
    {
        showList(m_window, addressList(QStringLiteral("Leads"), {QStringLiteral("City"), QStringLiteral("Age")}));
        {
            const auto sheet = openSheet(true);
            // Checking fields stores the whole field list at once, with no export and no OK
            // needed.
            checkOnly(*sheet, {QStringLiteral("E-Mail Address")});
            // Names are stored joined by "[TVX-BREAK]" in row order.
            QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextProvidersName")),
                     QStringLiteral("Company[TVX-BREAK]First Name[TVX-BREAK]Last Name[TVX-BREAK]Full Name[TVX-BREAK]"
                                    "E-Mail Address[TVX-BREAK]Status[TVX-BREAK]City[TVX-BREAK]Age"));
            // Checks are stored as "True"/"False" in the same positions; only the fifth, E-Mail
            // Address, is "True".
            QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextProvidersEnabled")),
                     QStringLiteral("False[TVX-BREAK]False[TVX-BREAK]False[TVX-BREAK]False[TVX-BREAK]True[TVX-BREAK]"
                                    "False[TVX-BREAK]False[TVX-BREAK]False"));
            // `btnCancel` takes the page index plus one, as `theSheetRemembersItsPage` shows, so 1
            // is the text page's Cancel.
            sheet->btnCancel(1)->click();
        }
        // Another list: its new field first, the saved order whole after it.
        showList(m_window, addressList(QStringLiteral("Other"), {QStringLiteral("Phone")}));
        // City and Age stay in the list even though "Other" has no such fields, and E-Mail Address
        // keeps its stored check.
        const auto sheet = openSheet(true);
        QCOMPARE(fieldRows(*sheet), QStringList({"Phone", "Company", "First Name", "Last Name", "Full Name",
                                                 "+E-Mail Address", "Status", "City", "Age"}));
    }

    void aDroppedRowStoresTheNewOrder()
    {
        showList(m_window, addressList(QStringLiteral("Leads"), {}));
        const auto sheet = openSheet(true);
        SidebarListbox *list = sheet->lstTextExportFields();
        // With no extra fields, row 4 is "E-Mail Address": Company 0, First Name 1, Last Name 2,
        // Full Name 3.
        list->CellCheck(4, 0, true);
        // "E-Mail Address" dragged to the top, as the platform delivers a
        // drag of the list's own rows.
        list->ListIndex(4);
        // The drop point is 2 pixels below the list's top edge, over the first row. The expected
        // order shows this puts the dragged row first.
        QVERIFY(dragOwnRow(*list, 4, QPoint(10, 2)));

        QCOMPARE(fieldRows(*sheet),
                 QStringList({"+E-Mail Address", "Company", "First Name", "Last Name", "Full Name", "Status"}));
        QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextProvidersName")),
                 QStringLiteral("E-Mail Address[TVX-BREAK]Company[TVX-BREAK]First Name[TVX-BREAK]Last Name[TVX-BREAK]"
                                "Full Name[TVX-BREAK]Status"));
        QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextProvidersEnabled")),
                 QStringLiteral("True[TVX-BREAK]False[TVX-BREAK]False[TVX-BREAK]False[TVX-BREAK]False[TVX-BREAK]False"));
        // The export follows the new order.
        QCOMPARE(sheet->textSettings().fields, QStringList{"E-Mail Address"});
    }

    void csvHoldsTheRecordDelimiterWithoutStoringIt()
    {
        showList(m_window, addressList(QStringLiteral("Leads"), {}));
        {
            const auto sheet = openSheet(true);
            // Leaving CSV enables the record delimiter menu, so a record delimiter can be chosen.
            sheet->popTextFieldDelimiter()->setCurrentText(QStringLiteral("Tab"));
            QVERIFY(sheet->popTextRecordDelimiter()->isEnabled());
            sheet->popTextRecordDelimiter()->setCurrentText(QStringLiteral("Comma"));
            // Going back to CSV shows "PC Linebreak" in the menu and disables it again.
            sheet->popTextFieldDelimiter()->setCurrentText(QStringLiteral("Comma (CSV)"));
            QCOMPARE(sheet->popTextRecordDelimiter()->currentText(), QStringLiteral("PC Linebreak"));
            QVERIFY(!sheet->popTextRecordDelimiter()->isEnabled());
            QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextFieldDelimter")),
                     QStringLiteral("Comma (CSV)"));
            // The stored record delimiter is still the user's "Comma": the forced CSV value is
            // shown but never written.
            QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextRecordDelimter")),
                     QStringLiteral("Comma"));
            sheet->close();
        }
        // A reopened sheet applies the same CSV rule: the stored "Comma" stays stored, but "PC
        // Linebreak" is shown.
        const auto sheet = openSheet(true);
        QCOMPARE(sheet->popTextRecordDelimiter()->currentText(), QStringLiteral("PC Linebreak"));
        QVERIFY(!sheet->popTextRecordDelimiter()->isEnabled());
        QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextRecordDelimter")), QStringLiteral("Comma"));
        // Leaving CSV gives the stored choice back... once the user picks it.
        sheet->popTextFieldDelimiter()->setCurrentText(QStringLiteral("Other:"));
        // Choosing "Other:" shows the text field for a custom field delimiter.
        QVERIFY(sheet->txtTextFieldDelimiter()->isVisible());
        sheet->txtTextFieldDelimiter()->setText(QStringLiteral("|"));
        // The custom delimiter is stored on each text change, under its own key.
        QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextFieldDelimterCustom")),
                 QStringLiteral("|"));
    }

    void optionsAreStoredAtOnceAndReadBack()
    {
        showList(m_window, addressList(QStringLiteral("Leads"), {}));
        {
            const auto sheet = openSheet(true);
            // Three clicks: on, then off, then on again. Each state is stored as soon as it
            // changes, and the box ends up checked.
            sheet->chkTextIncludeHeaderRow()->click();
            QVERIFY(CorePreferences::GetPrefsBoolValue(QStringLiteral("ExportTextIncludeHeaderRow")));
            sheet->chkTextIncludeHeaderRow()->click();
            QVERIFY(!CorePreferences::GetPrefsBoolValue(QStringLiteral("ExportTextIncludeHeaderRow")));
            sheet->chkTextIncludeHeaderRow()->click();
            sheet->chkTextSelectedItemsOnly()->click();
            // The status filter text is stored at once, as typed.
            sheet->cmbRecordStatus()->setText(QStringLiteral("Unsubscribe"));
            QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextFilterStatus")),
                     QStringLiteral("Unsubscribe"));
            sheet->btnExportTextCheckAll()->Push();
            // Check All stores six "True" values, one for each standard field, since this list has
            // no extra fields.
            QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextProvidersEnabled")),
                     QStringLiteral("True[TVX-BREAK]True[TVX-BREAK]True[TVX-BREAK]True[TVX-BREAK]True[TVX-BREAK]True"));
            // Cancel undoes nothing.
            sheet->btnCancel(1)->click();
        }
        const auto sheet = openSheet(true);
        QVERIFY(sheet->chkTextIncludeHeaderRow()->Value());
        QVERIFY(sheet->chkTextSelectedItemsOnly()->Value());
        QCOMPARE(sheet->cmbRecordStatus()->Text(), QStringLiteral("Unsubscribe"));
        // All six rows come back checked after reopening.
        QCOMPARE(fieldRows(*sheet).filter(QStringLiteral("+")).size(), 6);
        // Stored menu texts that name no item fall back.
        sheet->close();
        // "Semicolon" and "Pipe" are stored as plain strings that neither menu lists; the reopened
        // sheet shows each menu's default instead.
        CorePreferences::SetPrefsValue(QStringLiteral("ExportTextFieldDelimter"), QStringLiteral("Semicolon"), false);
        CorePreferences::SetPrefsValue(QStringLiteral("ExportTextRecordDelimter"), QStringLiteral("Pipe"), false);
        const auto again = openSheet(true);
        QCOMPARE(again->popTextFieldDelimiter()->currentText(), QStringLiteral("Comma (CSV)"));
        QCOMPARE(again->popTextRecordDelimiter()->currentText(), QStringLiteral("PC Linebreak"));
    }

    void variableListsHaveOneFieldAndTheirOwnKeys()
    {
        // The stored variable-list field list names Company as well as Value.
        CorePreferences::SetPrefsValue(QStringLiteral("ExportTextVariablesProvidersName"),
                                       QStringLiteral("Company[TVX-BREAK]Value"), false);
        CorePreferences::SetPrefsValue(QStringLiteral("ExportTextVariablesProvidersEnabled"),
                                       QStringLiteral("False[TVX-BREAK]True"), false);
        showList(m_window, variableList(QStringLiteral("Greetings"), {QStringLiteral("Hi")}));
        const auto sheet = openSheet(false);
        // Only Value is shown, checked from its stored "True". Company, which a variable list does
        // not offer, is not listed, unlike City and Age for an address list above.
        QCOMPARE(fieldRows(*sheet), QStringList{"+Value"});
        // The status filter and header row controls are hidden for variable lists.
        QVERIFY(sheet->lblFilter()->isHidden());
        QVERIFY(sheet->cmbRecordStatus()->isHidden());
        QVERIFY(sheet->chkTextIncludeHeaderRow()->isHidden());
        sheet->chkTextSelectedItemsOnly()->click();
        // The selected-only option goes to the variable-list key, and the address-list key stays
        // false.
        QVERIFY(CorePreferences::GetPrefsBoolValue(QStringLiteral("ExportTextVariablesSelectedOnly")));
        QVERIFY(!CorePreferences::GetPrefsBoolValue(QStringLiteral("ExportTextSelectedOnly")));
    }

    void theSheetRemembersItsPage_data()
    {
        // `cancelOn` is both the page chosen and the page whose Cancel closes the sheet.
        QTest::addColumn<int>("cancelOn");
        QTest::newRow("text page") << 0;
        QTest::newRow("list-file page") << 1;
    }
    void theSheetRemembersItsPage()
    {
        QFETCH(int, cancelOn);
        showList(m_window, addressList(QStringLiteral("Leads"), {}));
        {
            const auto sheet = openSheet(true);
            // Choosing a navigation row moves the page panel to the same index.
            sheet->lstNavigation()->ListIndex(cancelOn);
            QCOMPARE(sheet->panMain()->Value(), cancelOn);
            sheet->btnCancel(cancelOn + 1)->click();
            QVERIFY(!sheet->isVisible());
        }
        const std::optional<FWDictionary> stored =
            CorePreferences::GetPrefsDictionaryValue(QStringLiteral("WindowExport"));
        // The dictionary is stored on closing, even when page 0 was the last one shown.
        QVERIFY(stored);
        // Row 0 is the default, stored as no entry at all.
        QCOMPARE(stored->HasKey(QStringLiteral("LastPanel")), cancelOn != 0);
        const auto sheet = openSheet(true);
        // The reopened sheet restores the page. Its title and default button follow the page: page
        // 0 gives "Text Export" with the text export button, and page 1 gives "Quillmarsh Export"
        // with the list file button.
        QCOMPARE(sheet->panMain()->Value(), cancelOn);
        QCOMPARE(sheet->windowTitle(), cancelOn ? QStringLiteral("Quillmarsh Export") : QStringLiteral("Text Export"));
        QCOMPARE(sheet->defaultButton(), cancelOn ? sheet->btnExportQuillmarsh() : sheet->btnExportText());
    }

    void anUnknownPageLeavesTheSidebarAlone()
    {
        showList(m_window, addressList(QStringLiteral("Leads"), {}));
        {
            const auto sheet = openSheet(true);
            // Ending on page 1 stores a `WindowExport` dictionary, so dereferencing the stored
            // value below is valid.
            sheet->lstNavigation()->ListIndex(1);
            sheet->close();
        }
        FWDictionary state = *CorePreferences::GetPrefsDictionaryValue(QStringLiteral("WindowExport"));
        // 7 is a page index beyond the two navigation rows.
        state.setValue(QStringLiteral("LastPanel"), 7);
        CorePreferences::SetPrefsDictionaryValue(QStringLiteral("WindowExport"), state);
        const auto sheet = openSheet(true);
        // For an index with no row, no navigation row is selected, the panel shows page 0 and the
        // title is the plain "Export".
        QCOMPARE(sheet->lstNavigation()->ListIndex(), -1);
        QCOMPARE(sheet->panMain()->Value(), 0);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Export"));
    }

    // ---- the text export

    void theTextExportWritesTheCheckedFields()
    {
        // Only Ann's City value holds a comma; since City stays unchecked, no quoting shows in the
        // output.
        showList(m_window, addressList(QStringLiteral("Leads"), {QStringLiteral("City")},
                                       {{"Ann", "Lee", "ann@x.org", "Ready", "Oslo, Akershus"},
                                        {"Bo", "Chan", "bo@x.org", "Sent", "Bergen"}}));
        const auto sheet = openSheet(true);
        checkOnly(*sheet, {QStringLiteral("First Name"), QStringLiteral("Last Name")});
        sheet->chkTextIncludeHeaderRow()->click();
        SaveDialog seen;
        answerSaveDialog(seen, path("leads.csv"));
        sheet->btnExportText()->click();
        QCOMPARE(seen.title, QStringLiteral("Export List"));
        // The proposed name is the list name, " Export" and, for CSV, ".csv".
        QCOMPARE(seen.proposed, QStringList{"Leads Export.csv"});
        // The header row lists the checked field names. Records are separated by CRLF, the default
        // "PC Linebreak", with none after the last record.
        QCOMPARE(contents(path("leads.csv")), QByteArray("First Name,Last Name\r\nAnn,Lee\r\nBo,Chan"));
        // A successful export closes the sheet.
        QVERIFY(!sheet->isVisible());
    }

    void theStatusFilterAndSelectionChooseTheRecords_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("selectedRows");
        QTest::addColumn<QByteArray>("expected");
        // The four records below have statuses "Ready", "Protocol Error", "READY" and "Protocol
        // Error " (with a trailing space). With "(No Filter)" all four are written, separated by
        // Tab, the record delimiter chosen below.
        QTest::newRow("no filter") << QStringLiteral("(No Filter)") << QList<int>{} << QByteArray("a\tb\tc\td");
        // The lower-case "ready" matches both "Ready" and "READY".
        QTest::newRow("letter case ignored") << QStringLiteral("ready") << QList<int>{} << QByteArray("a\tc");
        // The filter text with a trailing space matches b, whose status has no trailing space, as
        // well as d.
        QTest::newRow("the menu's Protocol Error ")
            << QStringLiteral("Protocol Error ") << QList<int>{} << QByteArray("b\td");
        // Rows 3 and 1 are selected in that order, but the output follows table order: b, then d.
        QTest::newRow("selected rows, table order") << QString() << QList<int>{3, 1} << QByteArray("b\td");
        // The selection and the filter both apply: of rows 0 and 1, only a has status "Ready".
        QTest::newRow("selected and filtered") << QStringLiteral("Ready") << QList<int>{0, 1} << QByteArray("a");
    }
    void theStatusFilterAndSelectionChooseTheRecords()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, selectedRows);
        QFETCH(QByteArray, expected);
        showList(m_window, addressList(QStringLiteral("Leads"), {},
                                       {{"a", "", "", "Ready"},
                                        {"b", "", "", "Protocol Error"},
                                        {"c", "", "", "READY"},
                                        {"d", "", "", "Protocol Error "}}));
        SidebarListbox *table = m_window->lstAddressList_Records();
        QCOMPARE(table->ListCount(), 4);
        // Rows are selected in the window's record table before the sheet opens.
        for (const int row : selectedRows)
            table->Selected(row, true);
        const auto sheet = openSheet(true);
        checkOnly(*sheet, {QStringLiteral("First Name")});
        sheet->popTextFieldDelimiter()->setCurrentText(QStringLiteral("Tab"));
        // The record delimiter menu is enabled here because the field delimiter has just left CSV.
        sheet->popTextRecordDelimiter()->setCurrentText(QStringLiteral("Tab"));
        sheet->cmbRecordStatus()->setText(filter);
        // Selected-only is turned on only in the rows that select records.
        if (!selectedRows.isEmpty())
            sheet->chkTextSelectedItemsOnly()->click();
        SaveDialog seen;
        answerSaveDialog(seen, path("filtered.txt"));
        sheet->btnExportText()->click();
        // With a Tab field delimiter, the proposed extension is ".txt" instead of ".csv".
        QCOMPARE(seen.proposed, QStringList{"Leads Export.txt"});
        QCOMPARE(contents(path("filtered.txt")), expected);
    }

    void refusedExportsWriteNothingAndStayOpen_data()
    {
        QTest::addColumn<bool>("selectedOnly");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        // Selected-only with nothing selected in the table leaves no records to write.
        QTest::newRow("no selected row") << true << QStringList{"Status"}
                                         << QStringLiteral("There are no records to export based on the current "
                                                           "criteria.");
        // With an empty list, `checkOnly` just unchecks every field.
        QTest::newRow("no field") << false << QStringList{}
                                  << QStringLiteral("One field must be selected for export.");
    }
    void refusedExportsWriteNothingAndStayOpen()
    {
        QFETCH(bool, selectedOnly);
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        showList(m_window, addressList(QStringLiteral("Leads"), {}, {{"a", "b", "c", "Ready"}}));
        const auto sheet = openSheet(true);
        checkOnly(*sheet, fields);
        if (selectedOnly)
            sheet->chkTextSelectedItemsOnly()->click();
        // An existing file holding "old" shows that a refused export leaves the target untouched.
        QFile existing(path("kept.csv"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        MessageBoxRecorder boxes;
        SaveDialog seen;
        answerSaveDialog(seen, path("kept.csv"));
        sheet->btnExportText()->click();
        QCOMPARE(boxes.texts.size(), 1);
        // Only the first paragraph of the box's text, up to the first blank line, is compared.
        QCOMPARE(boxes.texts.first().section(QStringLiteral("\n\n"), 0, 0), message);
        QCOMPARE(contents(path("kept.csv")), QByteArray("old"));
        QVERIFY(sheet->isVisible());
        // A cancelled dialog says nothing at all.
        answerSaveDialog(seen, QString());
        sheet->btnExportText()->click();
        // The count is still 1, so the cancelled second export added no box.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(sheet->isVisible());
    }

    void aFailedWriteKeepsTheSheetOpen()
    {
        showList(m_window, addressList(QStringLiteral("Leads"), {}, {{"a", "b", "c", "Ready"}}));
        const auto sheet = openSheet(true);
        checkOnly(*sheet, {QStringLiteral("First Name")});
        // An empty plain file is created, to be used below as if it were a folder.
        QFile blocker(path("plain-file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LogRecorder told;
        SaveDialog seen;
        // A folder that is a plain file: nothing can be written there.
        answerSaveDialog(seen, path("plain-file/out.csv"));
        sheet->btnExportText()->click();
        // The failure is reported as one alert in the log, and its wording names a failed copy of
        // a temporary file.
        QCOMPARE(told.alerts().size(), 1);
        QVERIFY(told.alerts().first().startsWith(QLatin1String("Failed to copy temporary file")));
        QVERIFY(sheet->isVisible());
        // The plain file used as the folder is still empty after the failed export.
        QCOMPARE(contents(path("plain-file")), QByteArray());
    }

    void aVariableListExportsItsValues()
    {
        showList(m_window, variableList(QStringLiteral("Greetings"), {QStringLiteral("Hi, you"), QStringLiteral("Yo")}));
        const auto sheet = openSheet(false);
        checkOnly(*sheet, {QStringLiteral("Value")});
        SaveDialog seen;
        answerSaveDialog(seen, path("greetings.csv"));
        sheet->btnExportText()->click();
        // "Hi, you" holds the field delimiter, so it is quoted; "Yo" is not. The two records are
        // separated by CRLF.
        QCOMPARE(contents(path("greetings.csv")), QByteArray("\"Hi, you\"\r\nYo"));
    }

    // ---- the list file

    void theListFileCarriesTheListToAnotherDocument()
    {
        // The list name, field name and values hold ".", "&", "<", ">" and "%", so the round trip
        // shows that such characters come back unchanged.
        const QMAddressListRef list = addressList(QStringLiteral("Leads 2.0"), {QStringLiteral("Town & Co")},
                                                  {{"Ann", "Lee", "ann@x.org", "Bounced", "<Oslo>"},
                                                   {"Bo", "Chan", "bo@x.org", "Ready", "100%"}});
        // Only the first record carries an address book UUID, so the file must keep it per record.
        list->Records.first()->AddressBookUUID = QStringLiteral("ab:1");
        showList(m_window, list);
        const auto sheet = openSheet(true);
        // Row 1 is the list file page, whose button writes the list file.
        sheet->lstNavigation()->ListIndex(1);
        SaveDialog seen;
        answerSaveDialog(seen, path("leads.qmal"));
        sheet->btnExportQuillmarsh()->click();
        // The list file dialog has its own title, unlike the text export's "Export List".
        QCOMPARE(seen.title, QStringLiteral("Exported List"));
        QCOMPARE(seen.proposed, QStringList{"Leads 2.0 Export.qmal"});
        QVERIFY(seen.filters.first().contains(QLatin1String("*.qmal")));
        QVERIFY(!sheet->isVisible());
        // Exporting a list file does not mark the document as changed.
        QVERIFY(!m_window->ContentsChanged);

        // The second argument is true for this address list file; the variable-list read below
        // passes false.
        const ListFileImport::Outcome read = ListFileImport::read(FolderItem(path("leads.qmal")), true);
        QVERIFY(read.read);
        QCOMPARE(read.addressLists.size(), 1);
        const QMAddressList &copy = *read.addressLists.first();
        QCOMPARE(copy.Name, list->Name);
        QCOMPARE(copy.ExtraFieldNames, list->ExtraFieldNames);
        QCOMPARE(copy.Records.size(), 2);
        // Extra values are looked up by field name in the copy, and each record keeps its own.
        QCOMPARE(copy.Records.at(0)->ExtraFieldValues.value(QStringLiteral("Town & Co")), QStringLiteral("<Oslo>"));
        QCOMPARE(copy.Records.at(0)->AddressBookUUID, QStringLiteral("ab:1"));
        QCOMPARE(copy.Records.at(0)->Status, QStringLiteral("Bounced"));
        QCOMPARE(copy.Records.at(1)->ExtraFieldValues.value(QStringLiteral("Town & Co")), QStringLiteral("100%"));
    }

    void aVariableListFileIsItsOwnKind()
    {
        showList(m_window, variableList(QStringLiteral("Greetings"), {QStringLiteral("Hi")}));
        const auto sheet = openSheet(false);
        SaveDialog seen;
        // The first answer cancels: the dialog still proposes a ".qmvl" name, and the sheet stays
        // open.
        answerSaveDialog(seen, QString());
        sheet->btnExportQuillmarsh()->click();
        QCOMPARE(seen.proposed, QStringList{"Greetings Export.qmvl"});
        QVERIFY(sheet->isVisible());
        // The same `seen` is reused; its proposed names are not checked again.
        answerSaveDialog(seen, path("greetings.qmvl"));
        sheet->btnExportQuillmarsh()->click();
        const ListFileImport::Outcome read = ListFileImport::read(FolderItem(path("greetings.qmvl")), false);
        QCOMPARE(read.variableLists.size(), 1);
        QCOMPARE(read.variableLists.first()->Records.first()->Value, QStringLiteral("Hi"));
    }

    // ---- through a symbolic link

    // Either export through a symbolic link writes the file the link leads
    // to, as it writes a plain file, and leaves the link as it was.
    void anExportThroughALinkWritesTheFileItLeadsTo_data()
    {
        QTest::addColumn<bool>("listFile");
        QTest::newRow("text export") << false;
        QTest::newRow("list file") << true;
    }
    void anExportThroughALinkWritesTheFileItLeadsTo()
    {
        QFETCH(bool, listFile);
        showList(m_window, addressList(QStringLiteral("Leads"), {}, {{"Ann", "Lee", "ann@x.org", "Ready"}}));
        // The canonical path keeps any link in the temporary folder's own path out of the test, so
        // the only link involved is the one made here.
        const QString root = QFileInfo(m_dir.path()).canonicalFilePath() + QLatin1String("/linked");
        // `removeRecursively` also returns true when the folder is absent, so leftovers from an
        // earlier run are cleared without failing a first run.
        QVERIFY(QDir(root).removeRecursively());
        QVERIFY(QDir().mkpath(root + QLatin1String("/links")) && QDir().mkpath(root + QLatin1String("/real")));
        const QString real = root + QLatin1String("/real/leads");
        const QString link = root + QLatin1String("/links/leads");
        QVERIFY(FileTest::writeFile(real, "old"));
        // The link holds a relative target, resolved from the "links" folder to "real/leads".
        QVERIFY(QFile::link(QStringLiteral("../real/leads"), link));
        const QString plain = root + QLatin1String("/plain");
        // The plain file is written first, then the link, each with a newly opened sheet. The
        // plain file shows what a direct export writes, for comparison.
        for (const QString &target : {plain, link}) {
            const auto sheet = openSheet(true);
            SaveDialog seen;
            answerSaveDialog(seen, target);
            if (listFile) {
                sheet->lstNavigation()->ListIndex(1);
                sheet->btnExportQuillmarsh()->click();
            } else {
                checkOnly(*sheet, {QStringLiteral("First Name"), QStringLiteral("Last Name")});
                sheet->btnExportText()->click();
            }
            QVERIFY(!sheet->isVisible());
        }
        QVERIFY(contents(plain).contains("Ann"));
        // The file behind the link ends up with the same bytes as the plain export, so the link
        // was followed rather than replaced.
        QCOMPARE(contents(real), contents(plain));
        // The link keeps its exact target text.
        QCOMPARE(FileTest::linkText(link), QByteArray("../real/leads"));
        // Neither folder holds leftover temporary files after the export through the link.
        QCOMPARE(FileTest::tempNamesIn(root + QLatin1String("/links")), QStringList());
        QCOMPARE(FileTest::tempNamesIn(root + QLatin1String("/real")), QStringList());
    }

    // ---- pictures to look at

    void picturesOfBothPages()
    {
        // QM_SCREENSHOTS names a folder to keep pictures of the sheet in.
        const QString folder = qEnvironmentVariable("QM_SCREENSHOTS");
        // The pictures are taken only on request, so normal runs skip this test.
        if (folder.isEmpty())
            QSKIP("QM_SCREENSHOTS is not set");
        showList(m_window, addressList(QStringLiteral("Leads"), {QStringLiteral("City"), QStringLiteral("Age")}));
        const auto sheet = openSheet(true);
        checkOnly(*sheet, {QStringLiteral("First Name"), QStringLiteral("E-Mail Address"), QStringLiteral("City")});
        sheet->chkTextIncludeHeaderRow()->click();
        sheet->popTextFieldDelimiter()->setCurrentText(QStringLiteral("Other:"));
        sheet->txtTextFieldDelimiter()->setText(QStringLiteral(";"));
        // Index 1 is the entry right after the status menu's first one.
        sheet->cmbRecordStatus()->setCurrentIndex(1);
        QVERIFY(sheet->grab().save(folder + QStringLiteral("/export-text.png")));
        sheet->lstNavigation()->ListIndex(1);
        QVERIFY(sheet->grab().save(folder + QStringLiteral("/export-listfile.png")));
        // The variable list is shown in the same window while the address-list sheet is still
        // open.
        showList(m_window, variableList(QStringLiteral("Greetings"), {QStringLiteral("Hi")}));
        const auto variables = openSheet(false);
        variables->lstNavigation()->ListIndex(0);
        QVERIFY(variables->grab().save(folder + QStringLiteral("/export-variables.png")));
    }

    // ---- the message window opens it

    void theExportButtonOpensTheSheetOverTheShownList()
    {
        // The file types installed here are the same ones `openSheet` gives its sheets.
        ExportWindows::install({QStringLiteral("Quillmarsh Address List"), QStringLiteral(".qmal"), {}, {}},
                               {QStringLiteral("Quillmarsh Variable List"), QStringLiteral(".qmvl"), {}, {}});
        showList(m_window, addressList(QStringLiteral("Leads"), {QStringLiteral("City")}));
        QStringList seen;
        // The hook is given each window that opens modally. Any window other than the export sheet
        // is ignored. For the sheet, it records the mode and field rows, then closes the sheet
        // with the text page's Cancel. The previous hook is returned, so it can be put back.
        const auto previous = WindowTVX::setModalHook([&seen](WindowTVX *window) {
            auto *sheet = qobject_cast<wndExport *>(window);
            if (!sheet)
                return;
            seen = fieldRows(*sheet);
            seen.prepend(sheet->AddressListMode ? QStringLiteral("address") : QStringLiteral("variable"));
            sheet->btnCancel(1)->click();
        });
        // The Export action of the address records table opens the sheet over the shown list, as
        // the expected rows, which include City, show.
        m_window->btnAddressListRecord_Export_Action(nullptr, 0, 0);
        // The previous hook is restored before the compare, so a mismatch cannot leave this hook
        // in place for later tests.
        WindowTVX::setModalHook(previous);
        QCOMPARE(seen, QStringList({"address", "Company", "First Name", "Last Name", "Full Name", "E-Mail Address",
                                    "Status", "City"}));
    }
};

// `QTest` creates the application and runs each private slot as a test. The moc include is needed
// because the `Q_OBJECT` class is declared in this .cpp file.
QTEST_MAIN(TestExportWindow)
#include "tst_exportwindow.moc"
