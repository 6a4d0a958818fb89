// SPDX-License-Identifier: GPL-3.0-or-later
// The sheets that edit one record: the contact record editor, the variable
// list editor and the variable editor, driven with the real widgets.
#include "dialogs_helper.h"

#include "message_dialogs/wndAddressListRecordEdit.h"
#include "message_dialogs/wndVariableListEdit.h"
#include "message_dialogs/wndVariableListRecordEdit.h"
#include "model/QMAddressList.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Picture.h"
#include "ui/services/PictureTVX.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

QMContactEntryRef storedRecord()
{
    QMAddressList list;
    list.ExtraFieldNames = {QStringLiteral("Phone"), QStringLiteral("Fax")};
    auto record = std::make_shared<QMContactEntry>(list);
    record->FirstName = QStringLiteral("Ann");
    record->LastName = QStringLiteral("Lee");
    record->CompanyName = QStringLiteral("Acme & Sons");
    record->EMailAddress = QStringLiteral("ann@example.com;lee@example.com");
    record->Status = QStringLiteral("Unsubscribe");
    record->ExtraFieldValues.insert(QStringLiteral("Phone"), QStringLiteral("555-0100"));
    record->UniqueID = 7;
    return record;
}

// Only Modify is expected to set WasSet; the other three endings, including closing the message
// window under the sheet, leave the record as it was.
enum class Ending { Modify, Cancel, Escape, ParentClosed };

// Shows the sheet within the window and ends it the given way.
void endSheet(DialogWindowTVX *sheet, FakeMessageWindow &window, Ending ending)
{
    // The window is shown first, so the sheet opens within a visible parent; the lambda then ends
    // the sheet by the chosen route.
    window.show();
    showAnswering(sheet, &window, [&] {
        switch (ending) {
        case Ending::Modify:
            sheet->defaultButton()->click();
            break;
        case Ending::Cancel:
            sheet->cancelButton()->click();
            break;
        case Ending::Escape:
            // Escape goes to the content area rather than to a button, so the sheet's own key
            // handling has to end it.
            QTest::keyClick(sheet->contentArea(), Qt::Key_Escape);
            break;
        case Ending::ParentClosed:
            // Closing the parent ends the sheet without any of the sheet's buttons being touched.
            window.close();
            break;
        }
    });
}

// Shared data for the three ending tests; the ending is stored as an int and cast back to Ending
// after QFETCH, and wasSet is true only in the Modify row.
void addEndings()
{
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("wasSet");
    QTest::newRow("Modify") << int(Ending::Modify) << true;
    QTest::newRow("Cancel") << int(Ending::Cancel) << false;
    QTest::newRow("Escape") << int(Ending::Escape) << false;
    QTest::newRow("message window closed") << int(Ending::ParentClosed) << false;
}

// Whether the list's cell painter draws anything for the cell.
bool paintsSomething(SidebarListbox *list, int row, int column)
{
    // Draws the cell into a 200 by 20 transparent image and then looks for any pixel whose alpha
    // is no longer zero.
    QImage image(200, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    Graphics g(&image);
    // A true return from CellTextPaint makes this helper answer false at once, so a true result
    // means the painter returned false and still left at least one non-transparent pixel.
    const bool handled = list->on.CellTextPaint(g, row, column, 2, 14);
    if (handled)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

} // namespace

class TestRecordEditors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The record is assigned before ConfigureControls in every test here, because the controls
    // take their values from TempRecord there.
    void theRecordEditorShowsTheRecordAsItStands()
    {
        wndAddressListRecordEdit sheet;
        sheet.TempRecord = storedRecord();
        sheet.ConfigureControls();
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Edit Record"));
        QCOMPARE(sheet.txtCompany()->text(), QStringLiteral("Acme & Sons"));
        QCOMPARE(sheet.txtEMailAddress()->text(), QStringLiteral("ann@example.com;lee@example.com"));
        // A status outside the rows stands in the box as it is.
        QCOMPARE(sheet.cmbRecordStatus()->Text(), QStringLiteral("Unsubscribe"));
        QCOMPARE(sheet.cmbRecordStatus()->ListCount(), 17);
        QVERIFY(!wndAddressListRecordEdit::statusRows().contains(QStringLiteral("Unsubscribe")));
        SidebarListbox *fields = sheet.lstCustomFields();
        // Rows follow the list's ExtraFieldNames order, Phone then Fax, and Fax still gets a row
        // although the record holds no value for it.
        QCOMPARE(fields->ListCount(), 2);
        QCOMPARE(fields->Cell(0, 0), QStringLiteral("Phone"));
        QCOMPARE(fields->Cell(0, 1), QStringLiteral("555-0100"));
        QCOMPARE(fields->Cell(1, 0), QStringLiteral("Fax"));
        // Only the empty value cell has type 3; the name cell in the same row does not.
        QCOMPARE(fields->CellType(1, 1), 3);
        QVERIFY(fields->CellType(1, 0) != 3);
        // Nothing is selected on opening, which is why the field edit button starts disabled.
        QCOMPARE(fields->SelCount(), 0);
        QVERIFY(!sheet.btnFieldEdit()->isEnabled());
        QCOMPARE(sheet.btnFieldEdit()->ProvideIcons()->Pic2x->width(), 32);
    }

    // Typed text is stored untrimmed, a free status text is kept, and a cell edit that is still
    // open when Modify ends the sheet is taken into the record.
    void modifyWritesEverythingAsTyped()
    {
        FakeMessageWindow window;
        wndAddressListRecordEdit sheet;
        sheet.wParent = &window;
        sheet.TempRecord = storedRecord();
        sheet.ConfigureControls();
        sheet.txtFirstName()->setText(QStringLiteral("  Anne "));
        sheet.cmbRecordStatus()->setText(QStringLiteral("Sent"));
        SidebarListbox *fields = sheet.lstCustomFields();
        bool editing = false;
        window.show();
        showAnswering(&sheet, &window, [&] {
            // Row 1 is Fax; Return on the list opens its value for editing.
            fields->ListIndex(1);
            QTest::keyClick(fields, Qt::Key_Return);
            QLineEdit *editor = fields->activeCellEditor();
            // QVERIFY inside the lambda would only return from the lambda, so whether an editor
            // opened is carried out in this flag and checked after the sheet ends.
            editing = editor != nullptr;
            if (editor)
                editor->setText(QStringLiteral("555-0199"));
            // The edit is still open when Modify is pressed: its text counts.
            QTest::keyClick(sheet.txtCompany(), Qt::Key_Return);
        });
        QVERIFY(editing);
        QVERIFY(sheet.WasSet);
        const QMContactEntry &record = *sheet.TempRecord;
        QCOMPARE(record.FirstName, QStringLiteral("  Anne "));
        QCOMPARE(record.Status, QStringLiteral("Sent"));
        QCOMPARE(record.EMailAddress, QStringLiteral("ann@example.com;lee@example.com"));
        // After the edit the field names keep the order the list gives them.
        QCOMPARE(record.ExtraFieldValues.names(), (QStringList{QStringLiteral("Phone"), QStringLiteral("Fax")}));
        QCOMPARE(record.ExtraFieldValues.value(QStringLiteral("Fax")), QStringLiteral("555-0199"));
        // Modify leaves the record's id unchanged.
        QCOMPARE(record.UniqueID, 7);
    }

    void theRecordEditorEnds_data() { addEndings(); }
    // Each row changes the last name first; the change reaches TempRecord only on Modify, and the
    // sheet is hidden after every ending.
    void theRecordEditorEnds()
    {
        QFETCH(int, ending);
        QFETCH(bool, wasSet);
        FakeMessageWindow window;
        wndAddressListRecordEdit sheet;
        sheet.wParent = &window;
        sheet.TempRecord = storedRecord();
        sheet.ConfigureControls();
        sheet.txtLastName()->setText(QStringLiteral("Changed"));
        endSheet(&sheet, window, Ending(ending));
        QCOMPARE(sheet.WasSet, wasSet);
        QCOMPARE(sheet.TempRecord->LastName, wasSet ? QStringLiteral("Changed") : QStringLiteral("Lee"));
        QVERIFY(!sheet.isVisible());
    }

    // The painter draws for the empty Fax value cell but not for Phone's, which holds a value; the
    // Fax cell text itself stays empty.
    void anEmptyValueShowsNotSpecifiedAndIsStoredEmpty()
    {
        wndAddressListRecordEdit sheet;
        sheet.TempRecord = storedRecord();
        sheet.ConfigureControls();
        SidebarListbox *fields = sheet.lstCustomFields();
        QVERIFY(!paintsSomething(fields, 0, 1));
        QVERIFY(paintsSomething(fields, 1, 1));
        QCOMPARE(fields->Cell(1, 1), QString());
        // Modify is clicked here without the sheet ever being shown.
        sheet.btnModify()->click();
        // The default "absent" tells a missing key from one stored empty, so this shows that Fax
        // is written back as an empty string.
        QCOMPARE(sheet.TempRecord->ExtraFieldValues.value(QStringLiteral("Fax"), QStringLiteral("absent")), QString());
    }

    void theFieldListKeepsItsOrderAndEditsOneRow()
    {
        wndAddressListRecordEdit sheet;
        sheet.TempRecord = storedRecord();
        sheet.ConfigureControls();
        SidebarListbox *fields = sheet.lstCustomFields();
        // A heading click never sorts and leaves no heading highlighted.
        fields->PressHeader(0);
        QCOMPARE(fields->Cell(0, 0), QStringLiteral("Phone"));
        QCOMPARE(fields->SortedColumn(), -1);
        QCOMPARE(fields->HeadingIndex(), -1);

        // With two rows selected, the edit button is disabled.
        fields->Selected(0, true);
        fields->Selected(1, true);
        QVERIFY(!sheet.btnFieldEdit()->isEnabled());
        // Return with two rows is used up and edits nothing.
        QVERIFY(fields->on.KeyDown(QStringLiteral("\r")));
        QVERIFY(!fields->activeCellEditor());
        // A plain letter key is not consumed by the list.
        QVERIFY(!fields->on.KeyDown(QStringLiteral("p")));
        // Selecting a single row enables the button, and pushing it opens the editor on that row's
        // value rather than on its name.
        fields->ListIndex(0);
        QVERIFY(sheet.btnFieldEdit()->isEnabled());
        sheet.btnFieldEdit()->Push();
        QVERIFY(fields->activeCellEditor());
        QCOMPARE(fields->activeCellEditor()->text(), QStringLiteral("555-0100"));
    }

    // A fresh record on a list with one extra field opens with status Ready, one field row and an
    // empty first name.
    void aNewRecordOpensReadyWithItsListsFields()
    {
        QMAddressList list;
        list.ExtraFieldNames = {QStringLiteral("Phone")};
        wndAddressListRecordEdit sheet;
        sheet.TempRecord = std::make_shared<QMContactEntry>(list);
        sheet.ConfigureControls();
        QCOMPARE(sheet.cmbRecordStatus()->Text(), QStringLiteral("Ready"));
        QCOMPARE(sheet.lstCustomFields()->ListCount(), 1);
        QCOMPARE(sheet.txtFirstName()->text(), QString());
    }

    void theVariableListEditorHandsBackTheNameAsTyped_data() { addEndings(); }
    // The name field starts with the window's list name and the caret after its 13 characters,
    // with nothing selected. NewName keeps the typed blanks on Modify and stays empty otherwise,
    // and the sheet never changes the list's own Name.
    void theVariableListEditorHandsBackTheNameAsTyped()
    {
        QFETCH(int, ending);
        QFETCH(bool, wasSet);
        FakeMessageWindow window;
        window.variableList = variableList(QStringLiteral("untitled list"));
        wndVariableListEdit sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        QCOMPARE(sheet.txtVariableListName()->text(), QStringLiteral("untitled list"));
        QCOMPARE(sheet.txtVariableListName()->SelStart(), 13);
        QCOMPARE(sheet.txtVariableListName()->SelLength(), 0);
        sheet.txtVariableListName()->setText(QStringLiteral(" Greetings "));
        endSheet(&sheet, window, Ending(ending));
        QCOMPARE(sheet.WasSet, wasSet);
        QCOMPARE(sheet.NewName, wasSet ? QStringLiteral(" Greetings ") : QString());
        QCOMPARE(window.variableList->Name, QStringLiteral("untitled list"));
    }

    void theVariableEditorKeepsEveryLine_data() { addEndings(); }
    // A multi-line value with leading blanks and trailing empty lines is written back exactly on
    // Modify. The old value stays after the other endings, and the id stays 3 in every case.
    void theVariableEditorKeepsEveryLine()
    {
        QFETCH(int, ending);
        QFETCH(bool, wasSet);
        FakeMessageWindow window;
        wndVariableListRecordEdit sheet;
        sheet.wParent = &window;
        auto value = std::make_shared<QMVariable>();
        value->Value = QStringLiteral("Hello");
        value->UniqueID = 3;
        sheet.TempRecord = value;
        sheet.ConfigureControls();
        QCOMPARE(sheet.txtValue()->Text(), QStringLiteral("Hello"));
        QCOMPARE(sheet.txtValue()->SelLength(), 0);
        const QString lines = QStringLiteral("  Dear friend,\nwelcome.\n\n  ");
        sheet.txtValue()->setText(lines);
        endSheet(&sheet, window, Ending(ending));
        QCOMPARE(sheet.WasSet, wasSet);
        QCOMPARE(value->Value, wasSet ? lines : QStringLiteral("Hello"));
        QCOMPARE(value->UniqueID, 3);
    }
};

// QTEST_MAIN is used because the sheets are real widgets and need a full application object.
QTEST_MAIN(TestRecordEditors)
#include "tst_recordeditors.moc"
