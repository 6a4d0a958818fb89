// SPDX-License-Identifier: GPL-3.0-or-later
// Selection in the sidebar list: header rows are never selected, the arrow
// keys pass over them, and typing selects by the first letters.
#include "sidebartest_helper.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

namespace {

// Rows 0 and 3 are headers.
const QList<QStringList> kSections = {{"Lists"}, {"Brian"}, {"bruno"}, {"Servers"}, {"Carla"}, {"Dora"}};

struct Fixture
{
    explicit Fixture(bool fromSource)
    {
        // Row height 20 fixes where each row is drawn: row n spans y from 20n to 20n+19. The mouse
        // clicks in changeStripsHeaderRows depend on this.
        list.DefaultRowHeight(20);
        list.resize(200, 200);
        // The holder is kept so that tests can change the texts on the source side.
        holder = fillSidebar(list, kSections, fromSource);
        list.RowIsHeader(0, true);
        list.RowIsHeader(3, true);
        // Tests reset this counter just before the step they measure, so it counts only the Change
        // events from that step.
        list.on.Change = [this] { ++changes; };
        // Every key passed on to this handler is recorded. Tests check that arrow keys never
        // arrive here, and that Left and Right arrive only when nothing is selected.
        list.on.KeyDown = [this](const QString &key) {
            keysSeen << key;
            return false;
        };
    }
    SidebarListbox list;
    HolderRowsPtr holder;
    int changes = 0;
    QStringList keysSeen;
};

// Texts that begin alike, in other letter cases and scripts; the rows with
// a "*" are header rows.
const QStringList kNames = {"Zoë",   "zoe",    "Åsa",   "*åse",  "Ärlig", "apple",  "Apricot", "ápice", "Øst",
                            "øre",   "*Bobby", "Bob",   "bobby", "BOBBY", "Σοφία",  "σοφός",   "Иван",  "иванов",
                            "Ölig",  "",       "ab",    "abc",   "Abd",   "ÉCOLE",  "école",   "ecole", "b",
                            "𐐀dam", "*𐐨da",  "𐐨do"};

// Types one key as the keyboard would, with the text it types.
void typeKey(SidebarListbox &list, const QString &text)
{
    // The key code is 0, so the list sees only the text. This lets a letter outside Latin-1, or a
    // surrogate pair, arrive as a single key.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&list, &press);
}

// The row type-ahead is to choose: the first row, header rows passed
// over, whose text begins with the letters in any case.
int firstRowBeginning(SidebarListbox &list, const QString &typed)
{
    // A plain linear scan of every row serves as the reference that type-ahead results are
    // compared against. It gives -1 when no ordinary row begins with the letters.
    for (int row = 0; row < list.ListCount(); ++row) {
        if (!list.RowIsHeader(row) && list.Cell(row, 0).startsWith(typed, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

} // namespace

// Each data-driven case runs twice: once with rows handed to fillSidebar directly ("rows") and
// once through its source form ("source").
class TestSidebarSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every case starts with row 1 selected. Refused rows keep it and fire no Change, while -1
    // clears it and fires one. Selecting row 1 again still fires one Change.
    void listIndexRefusesHeadersAndStrangers_data()
    {
        QTest::addColumn<bool>("fromSource");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("changes");
        for (bool fromSource : {false, true}) {
            const char *form = fromSource ? "source" : "rows";
            QTest::addRow("%s: ordinary row", form) << fromSource << 4 << 4 << 1;
            QTest::addRow("%s: the same row again", form) << fromSource << 1 << 1 << 1;
            QTest::addRow("%s: header row", form) << fromSource << 3 << 1 << 0;
            QTest::addRow("%s: past the end", form) << fromSource << 6 << 1 << 0;
            QTest::addRow("%s: below -1", form) << fromSource << -2 << 1 << 0;
            QTest::addRow("%s: none", form) << fromSource << -1 << -1 << 1;
        }
    }
    void listIndexRefusesHeadersAndStrangers()
    {
        QFETCH(bool, fromSource);
        QFETCH(int, row);
        QFETCH(int, selected);
        QFETCH(int, changes);
        Fixture f(fromSource);
        // Row 1 is selected first, so a refused index shows up as the selection staying at 1.
        f.list.ListIndex(1);
        // The counter is zeroed here so the Change fired by the setup call is not counted.
        f.changes = 0;
        f.list.ListIndex(row);
        QCOMPARE(f.list.ListIndex(), selected);
        QCOMPARE(f.changes, changes);
        QCOMPARE(f.list.LastListIndex(), -1); // set by the Change handling only
    }

    void changeStripsHeaderRows_data() { addBothForms(); }
    // With SelectionType 1, several rows can be selected (the shift cases below show this). Asking
    // for rows 1 and 3 keeps only row 1, because header row 3 is dropped.
    void changeStripsHeaderRows()
    {
        QFETCH(bool, fromSource);
        Fixture f(fromSource);
        f.list.SelectionType(1);
        f.list.Selected(1, true);
        f.list.Selected(3, true);
        QCOMPARE(f.list.selectedRows(), QList<int>({1}));
        QCOMPARE(f.list.LastListIndex(), 1);

        // A click on a header alone leaves nothing selected.
        f.list.show();
        // Clicks need the widget shown and exposed so the viewport has real geometry to hit.
        QVERIFY(QTest::qWaitForWindowExposed(&f.list));
        f.changes = 0;
        // The click lands at y = 3*20+10 = 70, the middle of header row 3.
        QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, QPoint(50, 3 * 20 + 10));
        QCOMPARE(f.list.ListIndex(), -1);
        QCOMPARE(f.list.SelCount(), 0);
        QVERIFY(f.changes >= 1);
        // The click lands at y = 4*20+10 = 90, inside ordinary row 4, which becomes both the index
        // and the last index.
        QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, QPoint(50, 4 * 20 + 10));
        QCOMPARE(f.list.ListIndex(), 4);
        QCOMPARE(f.list.LastListIndex(), 4);
    }

    // Each case selects start, presses one arrow key (with or without Shift) and lists the rows
    // selected afterwards. With rows 0 and 3 as headers, a move from 2 or 4 skips row 3.
    void arrowsPassOverHeaders_data()
    {
        QTest::addColumn<bool>("fromSource");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QList<int>>("selected");
        for (bool fromSource : {false, true}) {
            const char *form = fromSource ? "source" : "rows";
            QTest::addRow("%s: down over a header", form) << fromSource << 2 << int(Qt::Key_Down) << false
                                                          << QList<int>{4};
            QTest::addRow("%s: up over a header", form) << fromSource << 4 << int(Qt::Key_Up) << false
                                                        << QList<int>{2};
            QTest::addRow("%s: up below the first header stays", form) << fromSource << 1 << int(Qt::Key_Up)
                                                                       << false << QList<int>{1};
            QTest::addRow("%s: down at the end stays", form) << fromSource << 5 << int(Qt::Key_Down) << false
                                                             << QList<int>{5};
            // A start of -1 means nothing is selected, and Down selects nothing either.
            QTest::addRow("%s: down with nothing selected", form) << fromSource << -1 << int(Qt::Key_Down)
                                                                  << false << QList<int>{};
            // Shift+Down from row 2 skips header 3 and adds row 4, giving {2, 4}. Shift+Up adds
            // row 1, giving {1, 2}.
            QTest::addRow("%s: shift down extends", form) << fromSource << 2 << int(Qt::Key_Down) << true
                                                          << QList<int>{2, 4};
            QTest::addRow("%s: shift up extends", form) << fromSource << 2 << int(Qt::Key_Up) << true
                                                        << QList<int>{1, 2};
        }
    }
    void arrowsPassOverHeaders()
    {
        QFETCH(bool, fromSource);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(QList<int>, selected);
        Fixture f(fromSource);
        f.list.SelectionType(1);
        f.list.ListIndex(start);
        // The held modifiers last until the end of the test, so the key click below sees Shift
        // whenever shift is set.
        const HeldKeys keys(shift ? Qt::ShiftModifier : Qt::NoModifier);
        QTest::keyClick(&f.list, Qt::Key(key));
        QCOMPARE(f.list.selectedRows(), selected);
        // Arrow keys are handled by the list and never reach the KeyDown handler.
        QVERIFY(f.keysSeen.isEmpty());
    }

    // With rows 1 and 2 selected, Shift+Down extends below row 2, the last selected row. It passes
    // header 3 and gives {1, 2, 4}.
    void shiftDownExtendsBelowTheLastSelectedRow()
    {
        Fixture f(false);
        f.list.SelectionType(1);
        f.list.ListIndex(1);
        f.list.Selected(2, true);
        const HeldKeys keys(Qt::ShiftModifier);
        QTest::keyClick(&f.list, Qt::Key_Down);
        QCOMPARE(f.list.selectedRows(), QList<int>({1, 2, 4}));
    }

    // With nothing selected, Left and Right reach the handler as characters 28 and 29. Once row 1
    // is selected, Left is kept by the list, and neither the handler nor the selection sees it.
    void leftAndRightReachTheHolderOnlyWithoutASelection()
    {
        Fixture f(false);
        QTest::keyClick(&f.list, Qt::Key_Left);
        QTest::keyClick(&f.list, Qt::Key_Right);
        QCOMPARE(f.keysSeen, QStringList({QString(QChar(28)), QString(QChar(29))}));
        f.list.ListIndex(1);
        QTest::keyClick(&f.list, Qt::Key_Left);
        QCOMPARE(f.keysSeen.size(), 2);
        QCOMPARE(f.list.ListIndex(), 1);
    }

    // The case names place a second at 60 ticks. The traces run as follows: "b" then "R" searches
    // "br" and selects Brian (1). "bru" selects bruno (2). A repeated "d" within 19 ticks leaves
    // "do" for Dora (5). "cc" and "bd" match nothing (-1). "d" after 60 ticks starts again and
    // selects Dora. "s" finds only the header Servers (-1).
    void typeAhead_data()
    {
        QTest::addColumn<bool>("fromSource");
        // Keys typed, each after the given ticks: "key@ticks", the key a
        // character or the name of a key that types none.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("selected");
        for (bool fromSource : {false, true}) {
            const char *form = fromSource ? "source" : "rows";
            QTest::addRow("%s: two letters within a second", form)
                << fromSource << QStringList{"b@100", "R@30"} << 0 << 1;
            QTest::addRow("%s: three letters", form) << fromSource << QStringList{"b@100", "r@30", "u@30"} << 0 << 2;
            QTest::addRow("%s: a repeat within 20 ticks counts once", form)
                << fromSource << QStringList{"d@100", "d@19", "o@10"} << 0 << 5;
            QTest::addRow("%s: the same letter after 20 ticks counts", form)
                << fromSource << QStringList{"c@100", "c@20"} << 0 << -1;
            QTest::addRow("%s: a second's pause starts again", form)
                << fromSource << QStringList{"b@100", "d@60"} << 0 << 5;
            QTest::addRow("%s: just under a second goes on", form)
                << fromSource << QStringList{"b@100", "d@59"} << 0 << -1;
            QTest::addRow("%s: headers are passed over", form) << fromSource << QStringList{"s@100"} << 0 << -1;
            // With Control or Alt held the letter is ignored, and Carla (row 4) stays selected.
            QTest::addRow("%s: with Command held nothing happens", form)
                << fromSource << QStringList{"b@100"} << int(Qt::ControlModifier) << 4;
            QTest::addRow("%s: with Option held nothing happens", form)
                << fromSource << QStringList{"b@100"} << int(Qt::AltModifier) << 4;
            // Keys that type nothing are no search, however long the pause.
            QTest::addRow("%s: Shift alone keeps the selection", form)
                << fromSource << QStringList{"Shift@100"} << 0 << 4;
            // Page Down moves to the last row, 5, as the list itself would.
            QTest::addRow("%s: Page Down moves as the list does", form)
                << fromSource << QStringList{"PageDown@100"} << 0 << 5;
        }
    }
    void typeAhead()
    {
        QFETCH(bool, fromSource);
        QFETCH(QStringList, typed);
        QFETCH(int, modifiers);
        QFETCH(int, selected);
        Fixture f(fromSource);
        // SearchOnKeydown turns type-ahead on.
        f.list.SearchOnKeydown = true;
        // The test starts on Carla (row 4), so a case that does nothing is seen as 4.
        f.list.ListIndex(4);
        // This clock's ticks are advanced by hand below, so the gaps between keys are exact.
        ManualClock clock;
        const HeldKeys keys{Qt::KeyboardModifiers(modifiers)};
        for (const QString &entry : std::as_const(typed)) {
            const QStringList parts = entry.split('@');
            // Each entry's ticks pass before its key is pressed.
            clock.advanceTicks(parts.at(1).toDouble());
            const QString key = parts.at(0);
            if (key == QLatin1String("Shift"))
                QTest::keyClick(&f.list, Qt::Key_Shift);
            else if (key == QLatin1String("PageDown"))
                QTest::keyClick(&f.list, Qt::Key_PageDown);
            else
                QTest::keyClick(&f.list, key.at(0).toLatin1());
        }
        QCOMPARE(f.list.ListIndex(), selected);
    }

    void typeAheadChoosesItsColumn_data() { addBothForms(); }
    // There are two rows of three columns. With search column 1, "a" finds alpha and selects row
    // 1. Column 9 is past the end and falls back to the last column, where "m" finds mango in row
    // 0. After sorting on column 0, the row holding "zoo" is compared by text, because the sort
    // can move it.
    void typeAheadChoosesItsColumn()
    {
        QFETCH(bool, fromSource);
        SidebarListbox list;
        fillSidebar(list, {{"apple", "zeta", "mango"}, {"zoo", "alpha", "kiwi"}}, fromSource);
        list.SearchOnKeydown = true;
        ManualClock clock;
        list.DefaultSearchColumn = 1;
        clock.advanceTicks(100);
        // Each letter follows 100 ticks of quiet (more than the 60-tick second), so it starts a
        // new search.
        QTest::keyClick(&list, 'a');
        QCOMPARE(list.ListIndex(), 1);
        // Past the last column: the last one.
        list.DefaultSearchColumn = 9;
        clock.advanceTicks(100);
        QTest::keyClick(&list, 'm');
        QCOMPARE(list.ListIndex(), 0);
        // A sort column wins over the default column.
        list.SortedColumn(0);
        clock.advanceTicks(100);
        QTest::keyClick(&list, 'z');
        QCOMPARE(list.Cell(list.ListIndex(), 0), QStringLiteral("zoo"));
        // Control keys never reach the search; no match clears the
        // selection unless one is required.
        clock.advanceTicks(100);
        // Backspace types a control character, which the search ignores, so the selection stays.
        QTest::keyClick(&list, Qt::Key_Backspace);
        QVERIFY(list.ListIndex() != -1);
        list.RequiresSelection(true);
        clock.advanceTicks(100);
        // "q" matches no row. RequiresSelection keeps the current row, and after it is turned off
        // the same miss clears the selection to -1.
        QTest::keyClick(&list, 'q');
        QVERIFY(list.ListIndex() != -1);
        list.RequiresSelection(false);
        clock.advanceTicks(100);
        QTest::keyClick(&list, 'q');
        QCOMPARE(list.ListIndex(), -1);
    }

    // Every combination of fill form and sort direction (none, ascending, descending) gets its own
    // case.
    void typeAheadFindsTheFirstRowBeginningAlike_data()
    {
        QTest::addColumn<bool>("fromSource");
        // 0 the rows as added, 1 sorted ascending, -1 descending.
        QTest::addColumn<int>("sorted");
        for (bool fromSource : {false, true}) {
            for (int sorted : {0, 1, -1})
                QTest::addRow("%s, %s", fromSource ? "source" : "rows",
                              sorted == 0 ? "as added" : (sorted == 1 ? "ascending" : "descending"))
                    << fromSource << sorted;
        }
    }
    void typeAheadFindsTheFirstRowBeginningAlike()
    {
        QFETCH(bool, fromSource);
        QFETCH(int, sorted);
        QList<QStringList> rows;
        for (const QString &name : kNames)
            rows.append({name.startsWith('*') ? name.mid(1) : name});
        SidebarListbox list;
        list.resize(200, 200);
        fillSidebar(list, rows, fromSource);
        // Header flags are set by the position each name was added at, before any sort.
        for (int row = 0; row < list.ListCount(); ++row)
            list.RowIsHeader(row, kNames.at(row).startsWith('*'));
        if (sorted != 0) {
            // ColumnSortDirection takes the case's 1 or -1 for column 0, and the rows are then
            // sorted on that column.
            list.ColumnSortDirection(0, sorted);
            list.SortedColumn(0);
            list.Sort();
        }
        list.SearchOnKeydown = true;
        ManualClock clock;
        // Each word typed letter by letter, the letters 25 ticks apart (no
        // repeat), the words a second apart: every longer beginning lands
        // where the plain search of every row would.
        const QStringList words = {"z",  "zoë", "ZOE", "ås", "år", "apr", "APX", "áp", "bobby", "BOBBYX", "b",
                                   "σοφ", "ΣΟΦΌ", "ив", "ÖL", "Ø",  "ÉC",  "eco", "ab", "abd",   "qz",     "x",
                                   "𐐨d", "𐐀DO"};
        for (const QString &word : words) {
            // Each word follows 100 ticks, more than the 60-tick second, so every word starts a
            // fresh search.
            clock.advanceTicks(100);
            for (qsizetype i = 0; i < word.size(); ++i) {
                // A letter beyond the first plane is one key of two units.
                const qsizetype units = word.at(i).isHighSurrogate() ? 2 : 1;
                // Letters are 25 ticks apart: over the 20-tick repeat window, so the "bb" in
                // "bobby" counts twice, and under a second, so the word goes on.
                clock.advanceTicks(25);
                typeKey(list, word.mid(i, units));
                i += units - 1;
                // For a pair, i has already been moved onto the low unit, so left(i + 1) holds the
                // whole letter. The list's own header flags, after any sort, feed the reference
                // too.
                QCOMPARE(list.ListIndex(), firstRowBeginning(list, word.left(i + 1)));
            }
        }
    }

    void typeAheadSeesRowsThatChangedBetweenKeys_data() { addBothForms(); }
    void typeAheadSeesRowsThatChangedBetweenKeys()
    {
        QFETCH(bool, fromSource);
        SidebarListbox list;
        list.resize(200, 200);
        // The rows are alpha, Cleo, Boris (a header), bob and beta. Typing "b" passes the header
        // and selects bob in row 3.
        HolderRowsPtr holder = fillSidebar(list, {{"alpha"}, {"Cleo"}, {"Boris"}, {"bob"}, {"beta"}}, fromSource);
        list.RowIsHeader(2, true);
        list.SearchOnKeydown = true;
        ManualClock clock;
        clock.advanceTicks(100);
        typeKey(list, QStringLiteral("b"));
        QCOMPARE(list.ListIndex(), 3);
        // Rows before the one found that begin alike by the next letter:
        // a header row that became an ordinary one, a text that changed.
        list.RowIsHeader(2, false);
        clock.advanceTicks(5);
        typeKey(list, QStringLiteral("o"));
        QCOMPARE(list.ListIndex(), 2);
        // Row 0 becomes "Boa", either through the source followed by rowSourceChanged or by
        // setting the cell. The search "boa" must then find row 0.
        if (fromSource) {
            holder->texts[0][0] = QStringLiteral("Boa");
            list.rowSourceChanged();
        } else {
            list.Cell(0, 0, QStringLiteral("Boa"));
        }
        clock.advanceTicks(5);
        typeKey(list, QStringLiteral("a"));
        QCOMPARE(list.ListIndex(), 0);

        // Sorted rows are searched by halving only while they stand sorted;
        // a text set since breaks the order.
        list.SortedColumn(0);
        list.Sort(); // beta Boa bob Boris Cleo
        // After 100 ticks "c" starts a new search, and in the sorted order it finds Cleo at row 4.
        clock.advanceTicks(100);
        typeKey(list, QStringLiteral("c"));
        QCOMPARE(list.ListIndex(), 4);
        if (!fromSource) {
            // Setting "cab" into row 0 breaks the sorted order. A fresh "c" must still reach row
            // 0, which a search by halving over the old order would pass by.
            list.Cell(0, 0, QStringLiteral("cab"));
            clock.advanceTicks(100);
            typeKey(list, QStringLiteral("c"));
            QCOMPARE(list.ListIndex(), 0);
        }
    }

    // As the checks show, tag "t4" selects row 4 and "t5" row 5. The first tag is tried, then the
    // second, then the row given last.
    void selectionByTag()
    {
        Fixture f(false);
        f.list.SetListboxSelection(QStringLiteral("t4"), QStringLiteral("t1"), 2);
        QCOMPARE(f.list.ListIndex(), 4);
        f.list.SetListboxSelection(QStringLiteral("none"), QStringLiteral("t5"), 2);
        QCOMPARE(f.list.ListIndex(), 5);
        f.list.SetListboxSelection(QStringLiteral("none"), QStringLiteral("none"), 2);
        QCOMPARE(f.list.ListIndex(), 2);
        // A header's tag is refused, and the second tag is not tried.
        f.list.SetListboxSelection(QStringLiteral("t3"), QStringLiteral("t5"), 1);
        QCOMPARE(f.list.ListIndex(), 2);
        // With both tags unknown, a fallback of -1 clears the selection.
        f.list.SetListboxSelection(QStringLiteral("none"), QStringLiteral("none"), -1);
        QCOMPARE(f.list.ListIndex(), -1);
    }

    // Releasing Return reaches the KeyUp handler as character 13 and runs one scrollbar update.
    void keyUpReachesTheHolder()
    {
        Fixture f(false);
        QStringList released;
        int updates = 0;
        f.list.on.KeyUp = [&](const QString &key) { released << key; };
        f.list.on.UpdateScrollbar = [&] { ++updates; };
        QTest::keyRelease(&f.list, Qt::Key_Return);
        QCOMPARE(released, QStringList{QString(QChar(13))});
        QCOMPARE(updates, 1);
    }
};

QTEST_MAIN(TestSidebarSelection)
#include "tst_sidebarselection.moc"
