// SPDX-License-Identifier: GPL-3.0-or-later
// The combo box, the popup menu and the checkbox.
#include "platform/system/FWErrors.h"
#include "texttest_helper.h"
#include "ui/services/PictureTVX.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/windows/ControlList.h"
#include "ui/windows/WindowTVX.h"

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// One TextTestWindow serves every test. Each test adds its controls, and cleanup deletes them, so
// tests share the menus, the speech backend and the clock.
class TestChoiceControls : public QObject
{
    Q_OBJECT

    TextTestWindow *m_window = nullptr;

private Q_SLOTS:
    void initTestCase() { m_window = new TextTestWindow; }
    void cleanupTestCase() { delete m_window; }
    void init()
    {
        m_window->speech->calls.clear();
        // Clearing both records and the clipboard means a test sees only its own speech calls and
        // copies.
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { m_window->clear(); }

    // ---- combo box

    void comboContextMenuEditsTheText_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("spoken");
        // All rows start from "abcd" with "bc" selected and "XY" on the clipboard. Cut leaves
        // "ad", the caret at 1 and "bc" copied. Paste turns the text into "aXYd" with the caret
        // after the pasted text, at 3. Delete removes "bc" without touching the clipboard. A caret
        // of -1 means it is not checked. Speaking first stops, then says the selection.
        QTest::newRow("cut") << "Cut" << "ad" << 1 << "bc" << QStringList{};
        QTest::newRow("copy") << "Copy" << "abcd" << -1 << "bc" << QStringList{};
        QTest::newRow("paste") << "Paste" << "aXYd" << 3 << "XY" << QStringList{};
        QTest::newRow("delete") << "Delete" << "ad" << 1 << "XY" << QStringList{};
        QTest::newRow("speak") << "Start Speaking" << "abcd" << -1 << "XY" << QStringList{"stop", "say:bc"};
    }
    void comboContextMenuEditsTheText()
    {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, clipboard);
        QFETCH(QStringList, spoken);
        auto *combo = m_window->add(new ComboBoxUndo);
        QVERIFY(focusOn(combo));
        combo->setText(QStringLiteral("abcd"));
        // Starts at position 1 and takes two characters, selecting "bc".
        combo->lineEdit()->setSelection(1, 2);
        QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
        const ContextMenuSeen seen = openContextMenu(combo->lineEdit(), command);
        QCOMPARE(seen.entries, (QStringList{"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All", "-",
                                            "Speech/Start Speaking", "Speech/Stop Speaking"}));
        QCOMPARE(combo->Text(), text);
        if (caret >= 0)
            QCOMPARE(combo->lineEdit()->cursorPosition(), caret);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(m_window->speech->calls, spoken);
    }

    void comboHistoryIsRecordedWhenTheFocusLeaves()
    {
        auto *combo = m_window->add(new ComboBoxUndo);
        int changes = 0;
        combo->on.TextChanged = [&changes] { ++changes; };
        QVERIFY(focusOn(combo));
        // Two keystrokes give two TextChanged calls, one each, while the history keeps only the
        // starting empty text.
        QTest::keyClicks(combo, QStringLiteral("ab"));
        // Typing is seen as it happens and adds nothing to the history.
        QCOMPARE(changes, 2);
        QCOMPARE(combo->UndoHistory(), QStringList{QString()});
        auto *other = m_window->add(new QLineEdit);
        QVERIFY(focusOn(other));
        QCOMPARE(changes, 2);
        QCOMPARE(combo->UndoHistory(), QStringList{QString()});

        // A change no handler saw is found when the focus leaves.
        QVERIFY(focusOn(combo));
        {
            // The blocker keeps the change from every handler, so only the combo's own check on
            // losing focus can record "AB" and raise the third TextChanged.
            const QSignalBlocker quiet(combo);
            combo->setText(QStringLiteral("AB"));
        }
        QVERIFY(focusOn(other));
        QCOMPARE(combo->UndoHistory(), (QStringList{"", "AB"}));
        QCOMPARE(changes, 3);
    }

    void comboUndoStepsBack()
    {
        auto *combo = m_window->add(new ComboBoxUndo);
        QVERIFY(focusOn(combo));
        for (const QString &text : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            const QSignalBlocker quiet(combo);
            combo->setText(text);
            // Stands in for losing focus: the blocked change is checked at once and added to the
            // history.
            combo->ForceCheckTextChanged();
        }
        QCOMPARE(combo->UndoHistory(), (QStringList{"", "A", "B", "C"}));
        // The history restarts from the current text "C". Entering B and then C gives [C, B, C],
        // with the duplicate C at the start kept.
        combo->ResetHistory();
        for (const QString &text : {QStringLiteral("B"), QStringLiteral("C")}) {
            const QSignalBlocker quiet(combo);
            combo->setText(text);
            combo->ForceCheckTextChanged();
        }
        QCOMPARE(combo->UndoHistory(), (QStringList{"C", "B", "C"}));
        // From "C", Undo goes to "B" with the caret at its end (1). A second Undo reaches the
        // first entry "C", and after that the context menu no longer enables Undo.
        openContextMenu(combo->lineEdit(), QStringLiteral("Undo"));
        QCOMPARE(combo->Text(), QStringLiteral("B"));
        QCOMPARE(combo->lineEdit()->cursorPosition(), 1);
        openContextMenu(combo->lineEdit(), QStringLiteral("Undo"));
        QCOMPARE(combo->Text(), QStringLiteral("C"));
        const ContextMenuSeen last = openContextMenu(combo->lineEdit());
        QVERIFY(!last.enabled.contains(QStringLiteral("Undo")));
    }

    void aWindowResetLeavesOneEntry()
    {
        auto *combo = m_window->add(new ComboBoxUndo);
        int changes = 0;
        combo->on.TextChanged = [&changes] { ++changes; };
        {
            const QSignalBlocker quiet(combo);
            combo->setText(QStringLiteral("T"));
        }
        // The blocked "T" was never seen. The reset leaves exactly one entry and brings changes to
        // 1, so the reset itself raises TextChanged once.
        ControlList::resetUndo({combo});
        // Never [T, T]: the first Undo would change nothing.
        QCOMPARE(combo->UndoHistory(), QStringList{"T"});
        QCOMPARE(changes, 1);
        // A change of letter case alone is a change.
        {
            const QSignalBlocker quiet(combo);
            combo->setText(QStringLiteral("t"));
        }
        // "T" to "t" differs only in case, yet it adds an entry and a TextChanged, so the
        // comparison keeps case.
        combo->ForceCheckTextChanged();
        QCOMPARE(combo->UndoHistory(), (QStringList{"T", "t"}));
        QCOMPARE(changes, 2);
    }

    void aWindowResetReachesEveryTextControl()
    {
        // A separate WindowTVX, not the test window, so ResetUndo is checked on its content area.
        // The field, changed twice, and the combo, changed silently, each end with only their
        // current text.
        WindowTVX window(nullptr, fw::FrameType::Document, false);
        auto *field = new TextFieldUndo(window.contentArea());
        auto *combo = new ComboBoxUndo(window.contentArea());
        field->setText(QStringLiteral("a"));
        field->setText(QStringLiteral("b"));
        {
            const QSignalBlocker quiet(combo);
            combo->setText(QStringLiteral("T"));
        }
        window.ResetUndo();
        QCOMPARE(field->UndoHistory(), QStringList{"b"});
        QCOMPARE(combo->UndoHistory(), QStringList{"T"});
    }

    void comboContextualPressTakesTheFocusNotTheHolder()
    {
        auto *combo = m_window->add(new ComboBoxUndo);
        auto *other = m_window->add(new QLineEdit);
        QVERIFY(focusOn(other));
        int presses = 0;
        combo->on.MouseDown = [&presses](qint32, qint32) {
            ++presses;
            return false;
        };
        // A right click at (5, 5) on the line edit while another control is focused. The combo
        // gains focus without calling its MouseDown handler, and all 11 entries of the full menu
        // are offered. The later left click shows that the handler is still attached.
        const ContextMenuSeen seen = openContextMenu(combo->lineEdit(), QString(), true);
        QVERIFY(combo->hasFocus());
        QCOMPARE(presses, 0);
        QCOMPARE(seen.entries.size(), 11);
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    void comboRowsCarryTags()
    {
        auto *combo = m_window->add(new ComboBoxUndo);
        combo->setText(QStringLiteral("typed.example.net"));
        int changes = 0;
        combo->on.TextChanged = [&changes] { ++changes; };
        combo->AddRowWithTagTVX(QStringLiteral("smtp.example.com"), 7);
        // The tag may be a string as well as a number. itemText returns the text exactly as
        // passed, doubled ampersand included.
        combo->AddRowWithTagTVX(QStringLiteral("A && B"), QStringLiteral("x"));
        // Rows are offered, not chosen: the text stays as it was.
        QCOMPARE(combo->Text(), QStringLiteral("typed.example.net"));
        QCOMPARE(combo->ListIndex(), -1);
        QCOMPARE(changes, 0);
        QCOMPARE(combo->ListCount(), 2);
        QCOMPARE(combo->RowTag(0), QVariant(7));
        QCOMPARE(combo->itemText(1), QStringLiteral("A && B"));
        // Adding rows installs no completer; auto-completion starts off.
        QVERIFY(combo->completer() == nullptr);
    }

    // The rows a layout gives, one a line, follow the rows there are and
    // are offered, not chosen.
    void initialValueRows()
    {
        auto *popup = m_window->add(new PopupMenuTVX);
        auto *combo = m_window->add(new ComboBoxUndo);
        combo->setText(QStringLiteral("typed.example.com"));
        QSignalSpy popupChanges(popup, &QComboBox::currentIndexChanged);
        // The popup already holds "None". "A\rB\r" adds A and B, and the trailing \r adds no empty
        // row, giving three rows. The combo's "\r\n" and "\n" both end lines, which also gives
        // three. Rows from an initial value carry no tag, so RowTag(2) is an invalid QVariant.
        popup->AddRowWithTagTVX(QStringLiteral("None"), -1, nullptr, false);
        popup->setInitialValue(QStringLiteral("A\rB\r"));
        combo->setInitialValue(QStringLiteral("Ready\r\nBounced\nSent"));
        QCOMPARE(popup->ListCount(), 3);
        QCOMPARE(popup->List(2), QStringLiteral("B"));
        QCOMPARE(popup->RowTag(2), QVariant());
        QCOMPARE(popup->ListIndex(), -1);
        QCOMPARE(popupChanges.count(), 0);
        QCOMPARE(combo->ListCount(), 3);
        QCOMPARE(combo->itemText(2), QStringLiteral("Sent"));
        QCOMPARE(combo->ListIndex(), -1);
        QCOMPARE(combo->Text(), QStringLiteral("typed.example.com"));
        // InitialValue returns the raw string, line breaks unchanged, not the rows made from it.
        QCOMPARE(combo->InitialValue(), QStringLiteral("Ready\r\nBounced\nSent"));
    }

    void comboAutoCompletion()
    {
        auto *combo = m_window->add(new ComboBoxUndo);
        QVERIFY(!combo->AutoComplete());
        combo->setAutoComplete(true);
        QVERIFY(combo->AutoComplete());
        // Turning auto-completion on installs a completer that ignores case; turning it off
        // removes it, leaving no completer.
        QCOMPARE(combo->completer()->caseSensitivity(), Qt::CaseInsensitive);
        combo->setAutoComplete(false);
        QVERIFY(combo->completer() == nullptr);
    }

    // ---- popup menu

    void popupSelection_data()
    {
        QTest::addColumn<QVariantList>("tags");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("byTag");
        QTest::addColumn<QVariant>("fallback");
        QTest::addColumn<bool>("searchFallback");
        QTest::addColumn<int>("selected");
        const QVariantList numbers{-1, 0, 1, 2, 3};
        const QStringList numberTexts{"None", "SSL 2", "SSL 3 with 2", "SSL 3", "TLS"};
        const QVariantList words{"", "bulk", "first-class"};
        const QStringList wordTexts{"(none)", "Bulk", "First Class"};
        const QStringList breaks{"Mac Linebreak", "PC Linebreak", "Unix Linebreak"};
        const QVariantList noTags{QVariant(), QVariant(), QVariant()};
        // Tags run from -1, so tag 2 sits at row 3. The string "2" finds the same row, so tags are
        // compared across types.
        QTest::newRow("tag 2") << numbers << numberTexts << QVariant(2) << true << QVariant(0) << false << 3;
        QTest::newRow("tag as text") << numbers << numberTexts << QVariant("2") << true << QVariant(0) << false << 3;
        // Tag 7 exists nowhere. With searchFallback, the fallback -1 is looked up as a tag and
        // found at row 0. Without it, the fallback 0 is used directly as a row index.
        QTest::newRow("missing tag, fallback searched")
            << numbers << numberTexts << QVariant(7) << true << QVariant(-1) << true << 0;
        QTest::newRow("missing tag, fallback row") << numbers << numberTexts << QVariant(7) << true << QVariant(0)
                                                   << false << 0;
        QTest::newRow("word tag") << words << wordTexts << QVariant("bulk") << true << QVariant(0) << false << 1;
        // Word tags match regardless of case, so "BULK" finds "bulk" at row 1.
        QTest::newRow("word tag, other case") << words << wordTexts << QVariant("BULK") << true << QVariant(0) << false
                                              << 1;
        QTest::newRow("by text") << noTags << breaks << QVariant("PC Linebreak") << false << QVariant(0) << false << 1;
        // When matching by text, "CR" is missing. A fallback of 0 picks row 0, while -1 and -2
        // both leave no row selected.
        QTest::newRow("missing text, row 0") << noTags << breaks << QVariant("CR") << false << QVariant(0) << false
                                             << 0;
        QTest::newRow("fallback -2 selects none") << noTags << breaks << QVariant("CR") << false << QVariant(-2)
                                                  << false << -1;
        QTest::newRow("fallback -1 selects none") << noTags << breaks << QVariant("CR") << false << QVariant(-1)
                                                  << false << -1;
        // "junk" matches no tag, and the searched fallback "list" matches none either, so the
        // selection becomes -1.
        QTest::newRow("nothing found twice") << words << wordTexts << QVariant("junk") << true << QVariant("list")
                                             << true << -1;
        // When two rows carry tag 1, the lower index wins.
        QTest::newRow("lower index wins") << QVariantList{1, 1} << QStringList{"a", "b"} << QVariant(1) << true
                                          << QVariant(0) << false << 0;
    }
    void popupSelection()
    {
        QFETCH(QVariantList, tags);
        QFETCH(QStringList, texts);
        QFETCH(QVariant, value);
        QFETCH(bool, byTag);
        QFETCH(QVariant, fallback);
        QFETCH(bool, searchFallback);
        QFETCH(int, selected);
        auto *popup = m_window->add(new PopupMenuTVX);
        for (qsizetype i = 0; i < tags.size(); ++i)
            popup->AddRowWithTagTVX(texts.at(i), tags.at(i), nullptr, false);
        // Starting on the last row makes a result of 0 or -1 show that the call really moved the
        // selection.
        popup->setListIndex(tags.size() - 1);
        popup->SetPopupSelectionTVX(value, byTag, fallback, searchFallback);
        QCOMPARE(popup->ListIndex(), selected);
    }

    void popupRowsAndIcons()
    {
        auto *popup = m_window->add(new PopupMenuTVX);
        QSignalSpy changes(popup, &QComboBox::currentIndexChanged);
        // The two rows differ only in their last argument. List shows the first with its ampersand
        // doubled and the second as given.
        popup->AddRowWithTagTVX(QStringLiteral("Tom & Jerry"), 1, nullptr, true);
        popup->AddRowWithTagTVX(QStringLiteral("Tom & Jerry"), 2, nullptr, false);
        // Filling the menu chooses nothing and changes nothing.
        QCOMPARE(popup->ListIndex(), -1);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(popup->List(0), QStringLiteral("Tom && Jerry"));
        QCOMPARE(popup->List(1), QStringLiteral("Tom & Jerry"));
        QVERIFY(popup->itemIcon(0).isNull());

        QImage small(16, 16, QImage::Format_ARGB32);
        small.fill(Qt::red);
        QImage large(32, 32, QImage::Format_ARGB32);
        large.fill(Qt::blue);
        // A picture pair: a 16 by 16 red image and a 32 by 32 blue one.
        auto icon = std::make_shared<PictureTVX>(Picture::fromImage(small), Picture::fromImage(large));
        popup->AddRowWithTagTVX(QStringLiteral("Pictured"), 3, icon, false);
        // This screen has scale 1: the 1x picture, at 16 by 16.
        const QPixmap shown = popup->itemIcon(2).pixmap(QSize(16, 16));
        // A red centre pixel at 16 by 16 shows that the small picture was used and not the
        // scaled-down large one.
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32).pixelColor(8, 8), QColor(Qt::red));

        popup->PopMenuIconTVX(0, large);
        QVERIFY(!popup->itemIcon(0).isNull());
        // Row 3 is past the three rows 0 to 2 and throws OutOfBoundsException. A null image throws
        // NilObjectException.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, popup->PopMenuIconTVX(3, large));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, popup->PopMenuIconTVX(1, QImage()));
    }

    // ---- checkbox

    void checkboxRaisesOneActionPerChange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("value");
        // States are 0 unchecked, 1 checked and 2 indeterminate. Each row expects exactly one
        // Action, even when checking a box that is already checked. Value is true only in state 1.
        QTest::newRow("check") << 0 << "value true" << 1 << true;
        QTest::newRow("check a checked box") << 1 << "value true" << 1 << true;
        QTest::newRow("uncheck") << 1 << "value false" << 0 << false;
        QTest::newRow("indeterminate") << 0 << "indeterminate" << 2 << false;
        QTest::newRow("state 1") << 2 << "state 1" << 1 << true;
    }
    void checkboxRaisesOneActionPerChange()
    {
        QFETCH(int, start);
        QFETCH(QString, change);
        QFETCH(int, state);
        QFETCH(bool, value);
        auto *box = m_window->add(new CheckboxTVX(QStringLiteral("Option")));
        box->setState(start);
        int actions = 0;
        box->on.Action = [&actions] { ++actions; };
        if (change == QLatin1String("value true"))
            box->setValue(true);
        else if (change == QLatin1String("value false"))
            box->setValue(false);
        else if (change == QLatin1String("indeterminate"))
            box->SetIndeterminate();
        else
            box->setState(1);
        QCOMPARE(actions, 1);
        QCOMPARE(box->State(), state);
        QCOMPARE(box->Value(), value);
    }

    void checkboxClicksAndNestedChanges()
    {
        auto *box = m_window->add(new CheckboxTVX(QStringLiteral("Option")));
        box->SetIndeterminate();
        QStringList actions;
        box->on.Action = [box, &actions] {
            actions.append(QString::number(box->State()));
            // The holder answers a click by changing the box from code.
            if (actions.size() == 1)
                box->setValue(false);
        };
        // A click leaves the indeterminate state for checked, never back.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
        // The click moves from indeterminate to 1. The handler's setValue(false) inside it raises
        // a nested Action with 0.
        QCOMPARE(actions, (QStringList{"1", "0"}));
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
        // The handler changes the box only on its first call, so these two clicks just toggle 1
        // and then 0.
        QCOMPARE(actions, (QStringList{"1", "0", "1", "0"}));

        // A change from code inside another raises its own Action, and
        // neither leaves the box deaf to later clicks.
        actions.clear();
        box->on.Action = [box, &actions] {
            actions.append(QString::number(box->State()));
            if (actions.size() == 1)
                box->setValue(true);
        };
        // SetIndeterminate raises Action with 2, and the nested setValue(true) raises another with
        // 1. The following click still raises a third Action.
        box->SetIndeterminate();
        QCOMPARE(actions, (QStringList{"2", "1"}));
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
        QCOMPARE(actions.size(), 3);
    }
};

// Supplies main and the QApplication that the widgets and clipboard need.
QTEST_MAIN(TestChoiceControls)
#include "tst_choicecontrols.moc"
