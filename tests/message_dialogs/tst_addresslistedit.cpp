// SPDX-License-Identifier: GPL-3.0-or-later
// The address list editor with the real widgets, and what its opener makes
// of a confirmed answer: the records' custom values follow their fields.
#include "dialogs_helper.h"

#include "message_dialogs/AddressListFieldEdit.h"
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
        QCOMPARE(sheet.txtAddressListName()->SelStart(), 9);
        QCOMPARE(rows(sheet.lstAdditionalFields()), (QStringList{QStringLiteral("Phone"), QStringLiteral("Fax")}));
        QCOMPARE(sheet.lstAdditionalFields()->CellType(0, 0), 3);
        QVERIFY(sheet.btnFieldAdd()->isEnabled());
        QVERIFY(!sheet.btnFieldEdit()->isEnabled());
        QVERIFY(!sheet.btnFieldRemove()->isEnabled());
    }

    void modifyChecksTheNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("handedBack");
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
        sheet.txtAddressListName()->setText(QStringLiteral(" New name "));
        MessageBoxes boxes;
        sheet.btnModify()->click();
        QCOMPARE(sheet.WasSet, accepted);
        QCOMPARE(boxes.texts, accepted ? QStringList() : QStringList{QStringLiteral("Field names must be unique.")});
        QCOMPARE(sheet.NewFieldNames, handedBack);
        QCOMPARE(sheet.NewName, accepted ? QStringLiteral(" New name ") : QString());
    }

    void aRefusedSheetStaysOpenUntilTheNamesDiffer()
    {
        FakeMessageWindow window;
        window.addressList = listWithFields({QStringLiteral("Phone"), QStringLiteral("Fax"), QStringLiteral("Phone")});
        window.show();
        wndAddressListEdit sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        MessageBoxes boxes;
        bool openAfterRefusal = false;
        showAnswering(&sheet, &window, [&] {
            sheet.btnModify()->click();
            openAfterRefusal = sheet.isVisible() && !sheet.WasSet;
            sheet.lstAdditionalFields()->Cell(2, 0, QStringLiteral("Mobile"));
            sheet.btnModify()->click();
        });
        QVERIFY(openAfterRefusal);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(sheet.WasSet);
        QCOMPARE(sheet.NewFieldNames,
                 (QStringList{QStringLiteral("Phone"), QStringLiteral("Fax"), QStringLiteral("Mobile")}));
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
        list->Selected(2, true);
        QVERIFY(!sheet.btnFieldEdit()->isEnabled());
        QVERIFY(!sheet.btnFieldRemove()->isEnabled());
        QVERIFY(list->on.KeyDown(QStringLiteral("\r")));
        QVERIFY(!list->activeCellEditor());
        QVERIFY(!list->on.KeyDown(QStringLiteral("d")));
        QVERIFY(list->on.KeyDown(QStringLiteral("\b")));
        QCOMPARE(rows(list), (QStringList{"A", "D", "E"}));
        // With nothing selected Delete removes nothing, and is used up.
        QCOMPARE(list->SelCount(), 0);
        QVERIFY(list->on.KeyDown(QString(QChar(127))));
        QCOMPARE(list->ListCount(), 3);
        list->ListIndex(1);
        QVERIFY(sheet.btnFieldRemove()->isEnabled());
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
            sheet.btnFieldAdd()->Push();
            editing = sheet.lstAdditionalFields()->activeCellEditor() != nullptr;
            sheet.btnModify()->click();
        });
        QVERIFY(editing);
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
        showAnswering(&sheet, &window, [&] { window.close(); });
        QVERIFY(!sheet.WasSet);
        QVERIFY(sheet.NewFieldNames.isEmpty());
        QVERIFY(!window.isVisible());
    }

    void theRecordsFollowTheirFields_data()
    {
        QTest::addColumn<QStringList>("newNames");
        QTest::addColumn<QStringList>("originals");
        QTest::addColumn<QStringList>("values"); // of the first record, by new name
        // The list had Phone = 555 and Fax = 777.
        QTest::newRow("unchanged") << QStringList{"Phone", "Fax"} << QStringList{"Phone", "Fax"}
                                   << QStringList{"555", "777"};
        QTest::newRow("renamed in letter case") << QStringList{"PHONE", "Fax"} << QStringList{"Phone", "Fax"}
                                                << QStringList{"555", "777"};
        QTest::newRow("renamed and reordered") << QStringList{"Fax", "Mobile"} << QStringList{"Fax", "Phone"}
                                               << QStringList{"777", "555"};
        QTest::newRow("names swapped") << QStringList{"Fax", "Phone"} << QStringList{"Phone", "Fax"}
                                       << QStringList{"555", "777"};
        QTest::newRow("removed and one added") << QStringList{"Phone", "Web"} << QStringList{"Phone", ""}
                                               << QStringList{"555", ""};
        QTest::newRow("removed, then added again by name") << QStringList{"Fax"} << QStringList{""}
                                                           << QStringList{"777"};
        QTest::newRow("added under a name a kept field had") << QStringList{"Mobile", "Phone"}
                                                             << QStringList{"Phone", ""} << QStringList{"555", ""};
    }
    void theRecordsFollowTheirFields()
    {
        QFETCH(QStringList, newNames);
        QFETCH(QStringList, originals);
        QFETCH(QStringList, values);
        const QMAddressListRef list = listWithFields({QStringLiteral("Phone"), QStringLiteral("Fax")});
        auto record = std::make_shared<QMContactEntry>(*list);
        record->ExtraFieldValues.insert(QStringLiteral("Phone"), QStringLiteral("555"));
        record->ExtraFieldValues.insert(QStringLiteral("Fax"), QStringLiteral("777"));
        auto other = std::make_shared<QMContactEntry>(*list);
        list->appendNewRecords({record, other});

        AddressListFieldEdit::apply(*list, QStringLiteral("Renamed"), newNames, originals);
        QCOMPARE(list->Name, QStringLiteral("Renamed"));
        QCOMPARE(list->ExtraFieldNames, newNames);
        QCOMPARE(record->ExtraFieldValues.names(), newNames);
        QStringList actual;
        for (const QString &name : newNames)
            actual.append(record->ExtraFieldValues.value(name));
        QCOMPARE(actual, values);
        QCOMPARE(other->ExtraFieldValues.names(), newNames);
    }
};

QTEST_MAIN(TestAddressListEdit)
#include "tst_addresslistedit.moc"
