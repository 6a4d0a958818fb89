// SPDX-License-Identifier: GPL-3.0-or-later
// The address list editor with the real widgets: what it shows and the
// answer it hands back.
#include "dialogs_helper.h"

#include "message_dialogs/wndAddressListEdit.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/TextFieldUndo.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

QMAddressListRef listWithFields(const QStringList &names)
{
    auto list = std::make_shared<QMAddressList>();
    list->Name = QStringLiteral("Customers");
    list->ExtraFieldNames = names;
    return list;
}

// Collects the column 0 text of each row, top to bottom.
QStringList rows(SidebarListbox *list)
{
    QStringList texts;
    for (int row = 0; row < list->ListCount(); ++row)
        texts.append(list->Cell(row, 0));
    return texts;
}

} // namespace

class TestAddressListEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheShownList()
    {
        FakeMessageWindow window;
        window.addressList = listWithFields({QStringLiteral("Phone"), QStringLiteral("Fax")});
        wndAddressListEdit sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Edit Address List"));
        QCOMPARE(sheet.txtAddressListName()->text(), QStringLiteral("Customers"));
        // "Customers" has nine letters, so the caret sits just after the name.
        QCOMPARE(sheet.txtAddressListName()->SelStart(), 9);
        QCOMPARE(rows(sheet.lstAdditionalFields()), (QStringList{QStringLiteral("Phone"), QStringLiteral("Fax")}));
        QCOMPARE(sheet.lstAdditionalFields()->CellType(0, 0), 3);
        QVERIFY(sheet.btnFieldAdd()->isEnabled());
        // Edit and Remove stay disabled until a row is chosen.
        QVERIFY(!sheet.btnFieldEdit()->isEnabled());
        QVERIFY(!sheet.btnFieldRemove()->isEnabled());
    }

    void modifyChecksTheNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("handedBack");
        // Rows: empty names are dropped; names that differ only in letter case count as the same;
        // a repeat is found anywhere in the list; a leading blank makes a different name, so names
        // are not trimmed; an empty list is accepted.
        QTest::newRow("renamed and kept") << QStringList{"Phone", "Fax"} << true << QStringList{"Phone", "Fax"};
        QTest::newRow("empty rows add nothing") << QStringList{"", "Fax", ""} << true << QStringList{"Fax"};
        QTest::newRow("letter case makes no other name") << QStringList{"Phone", "PHONE"} << false << QStringList{};
        QTest::newRow("repeated further down") << QStringList{"Phone", "Fax", "Phone"} << false << QStringList{};
        QTest::newRow("a blank makes another name") << QStringList{"Phone", " Phone"} << true
                                                     << QStringList{"Phone", " Phone"};
        QTest::newRow("no fields") << QStringList{} << true << QStringList{};
    }
    void modifyChecksTheNames()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, accepted);
        QFETCH(QStringList, handedBack);
        FakeMessageWindow window;
        window.addressList = listWithFields({});
        wndAddressListEdit sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        SidebarListbox *list = sheet.lstAdditionalFields();
        for (const QString &name : names)
            list->AddRow({name});
        // The blanks are kept, as the last check shows: the name is handed back as typed.
        sheet.txtAddressListName()->setText(QStringLiteral(" New name "));
        // Made before the click, so a refusal's message box is recorded and dismissed and the
        // click returns.
        MessageBoxes boxes;
        sheet.btnModify()->click();
        QCOMPARE(sheet.WasSet, accepted);
        QCOMPARE(boxes.texts, accepted ? QStringList() : QStringList{QStringLiteral("Field names must be unique.")});
        QCOMPARE(sheet.NewFieldNames, handedBack);
        // A refusal leaves NewName empty.
        QCOMPARE(sheet.NewName, accepted ? QStringLiteral(" New name ") : QString());
    }

    void aRefusedSheetStaysOpenUntilTheNamesDiffer()
    {
        FakeMessageWindow window;
        // The list opens with a repeated name, so the first Modify is refused.
        window.addressList = listWithFields({QStringLiteral("Phone"), QStringLiteral("Fax"), QStringLiteral("Phone")});
        window.show();
        wndAddressListEdit sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        MessageBoxes boxes;
        bool openAfterRefusal = false;
        // Both clicks run inside the sheet's modal loop, so whether the sheet is still shown after
        // the refusal can be checked there.
        showAnswering(&sheet, &window, [&] {
            sheet.btnModify()->click();
            openAfterRefusal = sheet.isVisible() && !sheet.WasSet;
            // Renaming the second "Phone" makes every name unique, so the second Modify is
            // accepted.
            sheet.lstAdditionalFields()->Cell(2, 0, QStringLiteral("Mobile"));
            sheet.btnModify()->click();
        });
        QVERIFY(openAfterRefusal);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(sheet.WasSet);
        QCOMPARE(sheet.NewFieldNames,
                 (QStringList{QStringLiteral("Phone"), QStringLiteral("Fax"), QStringLiteral("Mobile")}));
        // OriginalFieldNames keeps the names the list opened with, repeat included.
        QCOMPARE(sheet.OriginalFieldNames,
                 (QStringList{QStringLiteral("Phone"), QStringLiteral("Fax"), QStringLiteral("Phone")}));
    }

    void theListKeys()
    {
        FakeMessageWindow window;
        window.addressList = listWithFields({"A", "B", "C", "D", "E"});
        wndAddressListEdit sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        SidebarListbox *list = sheet.lstAdditionalFields();
        list->Selected(1, true);
        // With two rows (B and C) selected, Edit and Remove are disabled.
        list->Selected(2, true);
        QVERIFY(!sheet.btnFieldEdit()->isEnabled());
        QVERIFY(!sheet.btnFieldRemove()->isEnabled());
        // Return is used up but opens no cell editor while more than one row is selected.
        QVERIFY(list->on.KeyDown(QStringLiteral("\r")));
        QVERIFY(!list->activeCellEditor());
        // A plain letter is not taken by the list.
        QVERIFY(!list->on.KeyDown(QStringLiteral("d")));
        // Backspace removes both selected rows, B and C.
        QVERIFY(list->on.KeyDown(QStringLiteral("\b")));
        QCOMPARE(rows(list), (QStringList{"A", "D", "E"}));
        // With nothing selected Delete removes nothing, and is used up.
        QCOMPARE(list->SelCount(), 0);
        QVERIFY(list->on.KeyDown(QString(QChar(127))));
        QCOMPARE(list->ListCount(), 3);
        // Selects "D", now at row 1, which enables Remove.
        list->ListIndex(1);
        QVERIFY(sheet.btnFieldRemove()->isEnabled());
        // This key opens the cell editor on the selected row, holding its text.
        QVERIFY(list->on.KeyDown(QString(QChar(3))));
        QVERIFY(list->activeCellEditor());
        QCOMPARE(list->activeCellEditor()->text(), QStringLiteral("D"));
    }

    void anAddedRowLeftEmptyAddsNoField()
    {
        FakeMessageWindow window;
        window.addressList = listWithFields({QStringLiteral("Phone")});
        window.show();
        wndAddressListEdit sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        bool editing = false;
        showAnswering(&sheet, &window, [&] {
            // Add appends a row and starts editing it; Modify is clicked while the row is still
            // empty.
            sheet.btnFieldAdd()->Push();
            editing = sheet.lstAdditionalFields()->activeCellEditor() != nullptr;
            sheet.btnModify()->click();
        });
        QVERIFY(editing);
        // The empty row stays in the list, but no field is handed back for it.
        QCOMPARE(sheet.lstAdditionalFields()->ListCount(), 2);
        QCOMPARE(sheet.NewFieldNames, QStringList{QStringLiteral("Phone")});
    }

    void closingTheMessageWindowHandsBackNothing()
    {
        FakeMessageWindow window;
        window.addressList = listWithFields({QStringLiteral("Phone")});
        window.show();
        wndAddressListEdit sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        // Closing the message window ends the sheet without an answer.
        showAnswering(&sheet, &window, [&] { window.close(); });
        QVERIFY(!sheet.WasSet);
        QVERIFY(sheet.NewFieldNames.isEmpty());
        // The window is closed but not deleted, so it can still be queried here.
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestAddressListEdit)
#include "tst_addresslistedit.moc"
