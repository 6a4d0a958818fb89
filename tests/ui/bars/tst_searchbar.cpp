// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferences.h"
#include "platform/gui/Timer.h"
#include "ui/bars/BlueSearchBar.h"
#include "ui/bars/BluebarTVX.h"
#include "ui/text/TextFieldUndo.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// Drives the search bar through typing, Return, cancelling and the scope menu, and watches
// SearchBegin and the search timer.
class TestSearchBar : public QObject
{
    Q_OBJECT

    QStringList searches(const QSignalSpy &spy)
    {
        // Collects the first argument of each recorded SearchBegin call, which is the search text,
        // in the order the calls came.
        QStringList texts;
        for (const QList<QVariant> &call : spy)
            texts.append(call.at(0).toString());
        return texts;
    }

private Q_SLOTS:
    // The preferences are loaded once before any test, because whether typing starts the timer
    // depends on the EnableLiveSearch preference.
    void initTestCase() { CorePreferences::Load(); }

    void aBurstOfTypingSearchesOnce()
    {
        BlueSearchBar bar;
        QSignalSpy begun(&bar, &BlueSearchBar::SearchBegin);
        // Typing starts the timer instead of searching on each key; QTRY_COMPARE waits until it
        // fires once with the full text.
        QTest::keyClicks(bar.txtSearch(), QStringLiteral("smith"));
        QVERIFY(bar.tmSearch()->isRunning());
        QCOMPARE(begun.size(), 0);
        QTRY_COMPARE(begun.size(), 1);
        QCOMPARE(searches(begun), QStringList{"smith"});
        // A non-empty search sets the cancel button's SearchActive, and the timer is stopped after
        // it fires.
        QVERIFY(bar.cvsCancel()->SearchActive);
        QVERIFY(!bar.tmSearch()->isRunning());

        // Deleting the text by typing searches for nothing and hides the
        // cancel button.
        bar.txtSearch()->selectAll();
        // The deletion goes through the same timer, so the test has to wait again.
        QTest::keyClick(bar.txtSearch(), Qt::Key_Backspace);
        QTRY_COMPARE(begun.size(), 2);
        QCOMPARE(searches(begun).last(), QString());
        QVERIFY(!bar.cvsCancel()->SearchActive);
    }

    void returnSearchesAtOnce_data()
    {
        // The timer runs only when the preference is on and the bar's DisableLiveSearch is off,
        // but in every row Return searches at once.
        QTest::addColumn<bool>("livePreference");
        QTest::addColumn<bool>("disabledByHolder");
        QTest::newRow("live search on") << true << false;
        QTest::newRow("live search off") << false << false;
        QTest::newRow("off for this bar") << true << true;
    }

    void returnSearchesAtOnce()
    {
        QFETCH(bool, livePreference);
        QFETCH(bool, disabledByHolder);
        // The preference is global, so the test sets it back to true at the end.
        CorePreferences::SetPrefsValue(QStringLiteral("EnableLiveSearch"), livePreference);
        BlueSearchBar bar;
        bar.DisableLiveSearch = disabledByHolder;
        QSignalSpy begun(&bar, &BlueSearchBar::SearchBegin);
        QTest::keyClicks(bar.txtSearch(), QStringLiteral("ann"));
        QCOMPARE(bar.tmSearch()->isRunning(), livePreference && !disabledByHolder);
        QTest::keyClick(bar.txtSearch(), Qt::Key_Return);
        // The pending search is dropped and Return is not typed.
        QVERIFY(!bar.tmSearch()->isRunning());
        QCOMPARE(searches(begun), QStringList{"ann"});
        QCOMPARE(bar.txtSearch()->text(), QStringLiteral("ann"));
        QVERIFY(bar.cvsCancel()->SearchActive);
        CorePreferences::SetPrefsValue(QStringLiteral("EnableLiveSearch"), true);
    }

    void returnInAnEmptyFieldSearchesForNothing()
    {
        BlueSearchBar bar;
        QSignalSpy begun(&bar, &BlueSearchBar::SearchBegin);
        // An empty field still gives one SearchBegin, with an empty string, and leaves the cancel
        // button inactive.
        QTest::keyClick(bar.txtSearch(), Qt::Key_Enter);
        QCOMPARE(searches(begun), QStringList{QString()});
        QVERIFY(!bar.cvsCancel()->SearchActive);
    }

    void cancellingEmptiesTheField()
    {
        BlueSearchBar bar;
        // The bar gets a size before cancel is clicked, because the cancel button acts only on a
        // release inside its bounds.
        bar.resize(450, 31);
        QSignalSpy begun(&bar, &BlueSearchBar::SearchBegin);
        QTest::keyClicks(bar.txtSearch(), QStringLiteral("x"));
        QTest::keyClick(bar.txtSearch(), Qt::Key_Return);
        QTest::mousePress(bar.cvsCancel(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(bar.cvsCancel(), Qt::LeftButton, {}, QPoint(10, 10));
        // Cancelling gives a second SearchBegin with an empty string, clears the field and leaves
        // no search pending.
        QCOMPARE(searches(begun), (QStringList{"x", QString()}));
        QCOMPARE(bar.txtSearch()->text(), QString());
        QVERIFY(!bar.cvsCancel()->SearchActive);
        QVERIFY(!bar.tmSearch()->isRunning());
    }

    void aScopeIsChosenFromTheMenu()
    {
        BlueSearchBar bar;
        bar.HasSearchMenu = true;
        // raiseOpen, called after HasSearchMenu is set, passes the flag on to the drop canvas.
        bar.raiseOpen();
        QVERIFY(bar.cvsDrop()->HasSearchMenu());
        // The holder fills the menu with three scopes, two of whose tags differ only in case;
        // returning false lets the bar go on to show the menu.
        bar.PopulateDropDown = [](QMenu *&menu) {
            for (const QString &scope : {QStringLiteral("All"), QStringLiteral("EMail"), QStringLiteral("email")})
                menu->addAction(scope)->setData(scope);
            return false;
        };
        QStringList checked;
        QString pick = QStringLiteral("EMail");
        // setMenuChooser installs the function the bar calls with the filled menu and returns the
        // old one, which is put back at the end; this one records the checked items and returns
        // the item tagged pick, or null if there is none.
        const BlueSearchBar::MenuChooser previous = BlueSearchBar::setMenuChooser([&](QMenu *menu, const QPoint &) {
            checked.clear();
            QAction *chosen = nullptr;
            for (QAction *item : menu->actions()) {
                if (item->isChecked())
                    checked.append(item->data().toString());
                if (item->data().toString() == pick)
                    chosen = item;
            }
            return chosen;
        });
        QSignalSpy begun(&bar, &BlueSearchBar::SearchBegin);
        QTest::mousePress(bar.cvsDrop(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(bar.cvsDrop(), Qt::LeftButton, {}, QPoint(5, 5));
        // Choosing a scope sets CurrentSearchProvider and searches again with the field's text,
        // which is empty; no item was checked the first time.
        QCOMPARE(bar.CurrentSearchProvider, QStringLiteral("EMail"));
        QCOMPARE(searches(begun), QStringList{QString()});
        QVERIFY(checked.isEmpty());
        // Every item with an equal tag carries the mark next time.
        pick.clear();
        QTest::mousePress(bar.cvsDrop(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(bar.cvsDrop(), Qt::LeftButton, {}, QPoint(5, 5));
        // Both EMail and email are checked, so the mark is matched without regard to case;
        // returning null picks nothing, so no new search follows.
        QCOMPARE(checked, (QStringList{"EMail", "email"}));
        QCOMPARE(begun.size(), 1);
        BlueSearchBar::setMenuChooser(previous);
    }

    void theHolderMayKeepTheMenuBack_data()
    {
        QTest::addColumn<bool>("hasMenu");
        QTest::addColumn<int>("answer");
        // Answer 1 makes PopulateDropDown return true, and answer 2 deletes the menu and nulls it;
        // in neither case is the chooser called. Without a scope menu, PopulateDropDown is never
        // asked.
        QTest::newRow("holder answers true") << true << 1;
        QTest::newRow("holder takes the menu away") << true << 2;
        QTest::newRow("no scope menu") << false << 0;
    }

    void theHolderMayKeepTheMenuBack()
    {
        QFETCH(bool, hasMenu);
        QFETCH(int, answer);
        BlueSearchBar bar;
        bar.HasSearchMenu = hasMenu;
        bar.raiseOpen();
        int asked = 0;
        bar.PopulateDropDown = [&](QMenu *&menu) {
            ++asked;
            if (answer == 2) {
                delete menu;
                menu = nullptr;
            }
            return answer == 1;
        };
        int shown = 0;
        const BlueSearchBar::MenuChooser previous = BlueSearchBar::setMenuChooser([&](QMenu *, const QPoint &) {
            ++shown;
            return nullptr;
        });
        QSignalSpy begun(&bar, &BlueSearchBar::SearchBegin);
        QTest::mousePress(bar.cvsDrop(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(bar.cvsDrop(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(asked, hasMenu ? 1 : 0);
        QCOMPARE(shown, 0);
        QCOMPARE(begun.size(), 0);
        BlueSearchBar::setMenuChooser(previous);
    }

    void aWiderBarWidensTheCaption()
    {
        BlueSearchBar bar;
        bar.resize(488, 31);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // At width 488 the caption piece spans 0 to 258, the drop canvas starts at 258 and the
        // field at 281 is 185 wide, so it ends exactly where the cancel canvas starts, at 281 +
        // 185 = 466.
        QCOMPARE(bar.cvsSearchLeftEmpty()->geometry(), QRect(0, 0, 258, 31));
        QCOMPARE(bar.cvsDrop()->x(), 258);
        QCOMPARE(bar.txtSearch()->geometry(), QRect(281, 7, 185, 16));
        QCOMPARE(bar.cvsCancel()->x(), 466);
        QCOMPARE(bar.cvsSearchLeftEmpty()->GetCaption(), QStringLiteral("Search"));
        // setCustomSearchCaption reaches the caption piece, which returns it on its next
        // GetCaption.
        bar.setCustomSearchCaption(QStringLiteral("Find"));
        QCOMPARE(bar.cvsSearchLeftEmpty()->GetCaption(), QStringLiteral("Find"));
        // The style is passed to the drop canvas, and the bar reports it back.
        bar.setGraphicalStyle(1);
        QCOMPARE(bar.cvsDrop()->GraphicalStyle(), 1);
        QCOMPARE(bar.GraphicalStyle(), 1);
    }
};

QTEST_MAIN(TestSearchBar)
#include "tst_searchbar.moc"
