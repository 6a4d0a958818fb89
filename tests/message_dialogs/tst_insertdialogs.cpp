// SPDX-License-Identifier: GPL-3.0-or-later
// The insert sheets (variable, link, image, text size) with the real
// widgets, and the markup their openers build from the answers.
#include "dialogs_helper.h"

#include "files/SmartFolderItemTVX.h"
#include "message_dialogs/InsertMarkup.h"
#include "message_dialogs/wndInsertImage.h"
#include "message_dialogs/wndInsertURL.h"
#include "message_dialogs/wndInsertVariable.h"
#include "message_dialogs/wndSetTextSize.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/TextFieldUndo.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void endWith(DialogWindowTVX *sheet, FakeMessageWindow &window, const QString &how)
{
    // The message window must be shown for the sheet to attach to it.
    window.show();
    showAnswering(sheet, &window, [&] {
        // Any other value, such as "Cancel", sends no key and falls through to the Cancel click
        // below.
        if (how == QLatin1String("Return"))
            QTest::keyClick(sheet->contentArea(), Qt::Key_Return);
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(sheet->contentArea(), Qt::Key_Escape);
        else if (how == QLatin1String("closed"))
            window.close();
        // A Return the disabled default button does not take leaves the
        // sheet open; Cancel ends it then.
        if (sheet->isVisible())
            sheet->cancelButton()->click();
    });
}

} // namespace

class TestInsertDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theVariableListsOpenWithNothingChosen()
    {
        FakeMessageWindow window;
        // A repeated name gets its own row; the lists are listed in the given order.
        window.lists = {variableList(QStringLiteral("Greetings")), variableList(QStringLiteral("Closings")),
                        variableList(QStringLiteral("Greetings"))};
        wndInsertVariable sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Insert a Variable"));
        SidebarListbox *lists = sheet.lstVariableLists();
        QCOMPARE(lists->ListCount(), 3);
        QCOMPARE(lists->Cell(2, 0), QStringLiteral("Greetings"));
        QCOMPARE(lists->Cell(0, 1), QString());
        QCOMPARE(lists->SelCount(), 0);
        QVERIFY(!sheet.btnInsert()->isEnabled());
        QVERIFY(sheet.radVariableMode(0)->isChecked());
        lists->ListIndex(1);
        QVERIFY(sheet.btnInsert()->isEnabled());
        // -1 clears the choice, which disables Insert again.
        lists->ListIndex(-1);
        QVERIFY(!sheet.btnInsert()->isEnabled());
        // Typing the start of a name selects its row.
        QTest::keyClick(lists, Qt::Key_C);
        QCOMPARE(lists->ListIndex(), 1);
        QVERIFY(sheet.btnInsert()->isEnabled());
    }

    void theVariableAnswer_data()
    {
        QTest::addColumn<int>("row");        // -1: none chosen
        QTest::addColumn<bool>("sequential"); // "Use variables sequentially" chosen
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("wasSet");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("random");
        QTest::newRow("Insert, random") << 0 << false << "Insert" << true << "Greetings" << true;
        QTest::newRow("Return, sequential") << 1 << true << "Return" << true << "Closings" << false;
        // Insert is disabled with nothing chosen, so Return leaves the sheet open and endWith
        // cancels it.
        QTest::newRow("Return with nothing chosen") << -1 << false << "Return" << false << "" << false;
        // Cancelling discards a choice already made.
        QTest::newRow("Cancel after choosing") << 0 << true << "Cancel" << false << "" << false;
        QTest::newRow("Escape") << 0 << false << "Escape" << false << "" << false;
        QTest::newRow("message window closed") << 0 << false << "closed" << false << "" << false;
    }
    void theVariableAnswer()
    {
        QFETCH(int, row);
        QFETCH(bool, sequential);
        QFETCH(QString, how);
        FakeMessageWindow window;
        window.lists = {variableList(QStringLiteral("Greetings")), variableList(QStringLiteral("Closings"))};
        wndInsertVariable sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        sheet.lstVariableLists()->ListIndex(row);
        // Mode 1 is sequential, so InsertionModeRandom is false for it.
        sheet.radVariableMode(sequential ? 1 : 0)->setChecked(true);
        if (how == QLatin1String("Insert")) {
            sheet.btnInsert()->click();
        } else {
            endWith(&sheet, window, how);
        }
        QTEST(sheet.WasSet, "wasSet");
        QTEST(sheet.SelectedVariableListName, "name");
        QTEST(sheet.InsertionModeRandom, "random");
    }

    void theLinkIsHandedBackAsTyped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("wasSet");
        QTest::newRow("Insert") << "Insert" << true;
        QTest::newRow("Return") << "Return" << true;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("message window closed") << "closed" << false;
    }
    void theLinkIsHandedBackAsTyped()
    {
        QFETCH(QString, how);
        QFETCH(bool, wasSet);
        FakeMessageWindow window;
        wndInsertURL sheet;
        sheet.wParent = &window;
        QCOMPARE(sheet.txtWebURL()->text(), QString());
        // Insert is enabled even while the link is empty.
        QVERIFY(sheet.btnInsert()->isEnabled());
        // The blanks, the bar and the brackets are handed back unchanged; the sheet neither trims
        // nor escapes.
        sheet.txtWebURL()->setText(QStringLiteral(" example.com/a|b "));
        sheet.txtLinkText()->setText(QStringLiteral("Our [offer] | now"));
        if (how == QLatin1String("Insert"))
            sheet.btnInsert()->click();
        else
            endWith(&sheet, window, how);
        QCOMPARE(sheet.WasSet, wasSet);
        QCOMPARE(sheet.FinalURL, wasSet ? QStringLiteral(" example.com/a|b ") : QString());
        QCOMPARE(sheet.FinalLinkText, wasSet ? QStringLiteral("Our [offer] | now") : QString());
    }

    void theImageSourceDecidesInsert()
    {
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("logo.png"));
        const QString gone = dir.filePath(QStringLiteral("banner.jpg"));
        // Opening for writing creates each file empty.
        for (const QString &path : {kept, gone}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        FakeMessageWindow window;
        SidebarListbox *attachments = window.attachmentList();
        for (const QString &path : {kept, gone}) {
            attachments->AddRow({QFileInfo(path).fileName()});
            // Each row's tag holds the file item for its path, which the sheet reads.
            attachments->RowTag(attachments->LastIndex(),
                                QVariant::fromValue(SmartFolderItemTVX::Create(FolderItem(path))));
        }
        // Removed after listing, so the attachment list still names a file that is gone.
        QFile::remove(gone);

        wndInsertImage sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        SidebarListbox *list = sheet.lstAttachments();
        QCOMPARE(list->ListCount(), 2);
        QCOMPARE(list->Cell(0, 0), QStringLiteral("logo.png"));
        // A file no longer there keeps its name and gets the generic icon.
        QCOMPARE(list->Cell(1, 0), QStringLiteral("banner.jpg"));
        const PictureTVXPtr generic = PictureAssets::Pair(QStringLiteral("picIconSmallFile"));
        QVERIFY(PictureAssets::Exists(QStringLiteral("picIconSmallFile@2x")));
        // The generic icon is 16 wide and has an @2x counterpart.
        QCOMPARE(generic->Pic->width(), 16);
        QCOMPARE(list->RowPictureRetina(1, false)->Pic->composedImage(), generic->Pic->composedImage());
        // The sheet opens in the remote source: row 0 is preselected, but the list is disabled and
        // Insert waits for a URL.
        QCOMPARE(list->ListIndex(), 0);
        QVERIFY(!list->isEnabled());
        QVERIFY(sheet.txtRemoteHostURL()->isEnabled());
        QVERIFY(!sheet.btnInsertImage()->isEnabled());

        // A single blank is enough to enable Insert; only an empty field disables it.
        sheet.txtRemoteHostURL()->setText(QStringLiteral(" "));
        QVERIFY(sheet.btnInsertImage()->isEnabled());
        sheet.txtRemoteHostURL()->setText(QString());
        QVERIFY(!sheet.btnInsertImage()->isEnabled());
        sheet.txtRemoteHostURL()->setText(QStringLiteral("https://example.com/a.png"));

        // The attachment source enables the list, disables the URL field and needs a chosen row.
        sheet.radIncludeMode(1)->setChecked(true);
        QVERIFY(sheet.btnInsertImage()->isEnabled());
        QVERIFY(list->isEnabled());
        QVERIFY(!sheet.txtRemoteHostURL()->isEnabled());
        list->ListIndex(-1);
        QVERIFY(!sheet.btnInsertImage()->isEnabled());
        list->ListIndex(1);

        sheet.radIncludeMode(0)->setChecked(true);
        // Switching sources keeps the URL typed before.
        QCOMPARE(sheet.txtRemoteHostURL()->text(), QStringLiteral("https://example.com/a.png"));
        QVERIFY(sheet.btnInsertImage()->isEnabled());
        sheet.radIncludeMode(1)->setChecked(true);
        sheet.txtDescriptionAltTag()->setText(QStringLiteral("Our | banner]"));
        sheet.btnInsertImage()->click();
        QVERIFY(sheet.WasSet);
        QVERIFY(!sheet.UseRemoteURL);
        // Row 1 was chosen, so its name is handed back and the alt text is kept as typed.
        QCOMPARE(sheet.AttachmentName, QStringLiteral("banner.jpg"));
        QCOMPARE(sheet.ImageAltTag, QStringLiteral("Our | banner]"));
    }

    void theImageAnswerByHowItEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("wasSet");
        QTest::newRow("Return") << "Return" << true;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("message window closed") << "closed" << false;
    }
    void theImageAnswerByHowItEnds()
    {
        QFETCH(QString, how);
        QFETCH(bool, wasSet);
        FakeMessageWindow window;
        wndInsertImage sheet;
        sheet.wParent = &window;
        sheet.ConfigureControls();
        // Without attachments the attachment source can never insert.
        sheet.radIncludeMode(1)->setChecked(true);
        QVERIFY(!sheet.btnInsertImage()->isEnabled());
        sheet.radIncludeMode(0)->setChecked(true);
        sheet.txtRemoteHostURL()->setText(QStringLiteral("example.com/x.png"));
        endWith(&sheet, window, how);
        QCOMPARE(sheet.WasSet, wasSet);
        QCOMPARE(sheet.UseRemoteURL, wasSet);
        // For a remote image the URL is handed back in AttachmentName.
        QCOMPARE(sheet.AttachmentName, wasSet ? QStringLiteral("example.com/x.png") : QString());
    }

    void theTextSize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint32>("size");
        // The field opens as "14"; letters are refused and at most three digits are kept, so
        // "1a2b34" gives "123"; leading zeros stay in the field but "007" reads as 7.
        QTest::newRow("untouched") << QString() << "14" << 14;
        QTest::newRow("leading zeros") << "007" << "007" << 7;
        QTest::newRow("the largest") << "999" << "999" << 999;
        QTest::newRow("letters and a fourth digit refused") << "1a2b34" << "123" << 123;
    }
    void theTextSize()
    {
        QFETCH(QString, typed);
        wndSetTextSize sheet;
        QCOMPARE(sheet.txtNewSize()->text(), QStringLiteral("14"));
        // Both digits of "14" are selected, so the first key typed replaces them.
        QCOMPARE(sheet.txtNewSize()->SelLength(), 2);
        if (!typed.isEmpty())
            QTest::keyClicks(sheet.txtNewSize(), typed);
        QTEST(sheet.txtNewSize()->text(), "field");
        sheet.btnSet()->click();
        QVERIFY(sheet.WasSet);
        QTEST(sheet.FinalSize, "size");
    }

    void theTextSizeOpenersText()
    {
        FakeMessageWindow window;
        wndSetTextSize sheet;
        sheet.wParent = &window;
        // What the visual editor's opener does before showing the sheet.
        sheet.txtNewSize()->setText(QStringLiteral("12"));
        // The caret goes after "12", so nothing is selected when the sheet shows.
        sheet.txtNewSize()->setSelStart(2);
        window.show();
        qint32 selectedWhileShown = -1;
        showAnswering(&sheet, &window, [&] {
            selectedWhileShown = sheet.txtNewSize()->SelLength();
            // An emptied field is still accepted, as size 0.
            sheet.txtNewSize()->setText(QString());
            QTest::keyClick(sheet.txtNewSize(), Qt::Key_Return);
        });
        QCOMPARE(selectedWhileShown, 0);
        QVERIFY(sheet.WasSet);
        QCOMPARE(sheet.FinalSize, 0);

        for (const QString &how : {QStringLiteral("Escape"), QStringLiteral("closed")}) {
            wndSetTextSize cancelled;
            // "30" replaces the selected "14", yet cancelling leaves FinalSize at 0.
            QTest::keyClicks(cancelled.txtNewSize(), QStringLiteral("30"));
            endWith(&cancelled, window, how);
            QVERIFY(!cancelled.WasSet);
            QCOMPARE(cancelled.FinalSize, 0);
        }
    }

    void theMarkupEscapesWhatWasTyped()
    {
        QCOMPARE(InsertMarkup::fontFamilySpan(QStringLiteral("Arial"), QStringLiteral("<b>Hello</b>")),
                 QStringLiteral("<span style='font-family: \"Arial\";'><b>Hello</b></span>"));
        // The single quote becomes &#39; and the double quote &quot; inside the family name.
        QCOMPARE(InsertMarkup::fontFamilySpan(QStringLiteral("O'Neil\""), QString()),
                 QStringLiteral("<span style='font-family: \"O&#39;Neil&quot;\";'></span>"));
        // 0 maps to 1, while 999 passes through unchanged.
        QCOMPARE(InsertMarkup::visualTextSize(0), 1);
        QCOMPARE(InsertMarkup::visualTextSize(999), 999);
    }
};

QTEST_MAIN(TestInsertDialogs)
#include "tst_insertdialogs.moc"
