// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/LogRecorder.h"
#include "ui/services/PictureTVX.h"
#include "ui/windows/CrossToolbarTVX.h"
#include "ui/windows/NSToolbarTVX.h"
#include "ui/windows/WindowTVX.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {
// A pair whose 1x picture is red and 2x picture blue, or of the given
// colour at both scales.
PictureTVXPtr pair(const QColor &oneX, const QColor &twoX)
{
    // Builds a square RGB32 image of `side` pixels filled with one colour and wraps it as a
    // Picture. The first picture is 16 pixels and the second 32, so a test can tell which of the
    // pair was chosen by its colour alone.
    auto make = [](int side, const QColor &colour) {
        // The image is made in a lambda that is called at once, so a filled QImage reaches
        // Picture::fromImage in a single expression.
        return Picture::fromImage([&] {
            QImage image(side, side, QImage::Format_RGB32);
            image.fill(colour);
            return image;
        }());
    };
    return std::make_shared<PictureTVX>(make(16, oneX), make(32, twoX));
}

// Reads only the top-left pixel. Every picture here is filled with one colour, so that pixel names
// the whole picture. A null pixmap gives an invalid colour.
QColor colourOf(const QPixmap &pixmap)
{
    return pixmap.toImage().pixelColor(0, 0);
}

// The record's tag is a QVariant holding the identifier. The two trailing flags are the same for
// every button built here, and the highlighted picture is optional.
CrossToolbarItemPtr button(const QString &identifier, const QString &caption, qint32 style,
                           PictureTVXPtr icon = nullptr, PictureTVXPtr selected = nullptr)
{
    return std::make_shared<CrossToolbarItemTVX>(identifier, caption, QVariant(identifier), icon, selected, style,
                                                 true, false);
}

// Maps an identifier to the native item and then to the widget the toolbar made for that action,
// cast to QToolButton. An unknown identifier gives a null item, and the cast then gives null.
QToolButton *toolButton(NSToolbarTVX *toolbar, const QString &identifier)
{
    return qobject_cast<QToolButton *>(toolbar->widgetForAction(toolbar->itemForItemIdentifier(identifier)));
}
} // namespace

// Each test gets a fresh window with a CrossToolbarTVX parented to it, an empty list of recorded
// presses and the same seven item records.
class TestToolbar : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTVX> m_window;
    // Owned by the window as a Qt child, so it is destroyed with the window in cleanup or whenever
    // a test resets m_window.
    CrossToolbarTVX *m_toolbar = nullptr;
    QList<CrossToolbarItemPtr> m_items;
    // Identifiers passed to the toolbar's Action callback, in the order it was called.
    QStringList m_actions;

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<WindowTVX>();
        // Closing must not delete the window, because the unique_ptr already owns it and would
        // delete it a second time.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_toolbar = new CrossToolbarTVX(m_window.get());
        m_actions.clear();
        // A null record is stored as "nil", which is how a press on an unknown identifier shows
        // up.
        m_toolbar->Action = [this](const CrossToolbarItemPtr &item) {
            m_actions.append(item ? item->Identifier : QStringLiteral("nil"));
        };
        // Seven records: two toggle buttons, each with a normal and a selected picture pair, then
        // a separator, a flexible space, a push button without pictures, a drop-down button and a
        // trailing space. The separator sits at index 2.
        m_items = {
            button(QStringLiteral("compose"), QStringLiteral("Compose"), CrossToolbarItemTVX::ToggleButton,
                   pair(Qt::red, Qt::blue), pair(Qt::green, Qt::yellow)),
            button(QStringLiteral("lists"), QStringLiteral("Lists & Records"), CrossToolbarItemTVX::ToggleButton,
                   pair(Qt::red, Qt::blue), pair(Qt::green, Qt::yellow)),
            CrossToolbarItemTVX::spacer(CrossToolbarItemTVX::Separator),
            CrossToolbarItemTVX::spacer(CrossToolbarItemTVX::FlexibleSpace),
            button(QStringLiteral("send"), QStringLiteral("Send"), CrossToolbarItemTVX::PushButton),
            button(QStringLiteral("more"), QStringLiteral("More"), CrossToolbarItemTVX::DropDownButton),
            CrossToolbarItemTVX::spacer(CrossToolbarItemTVX::Space),
        };
    }

    // Destroying the window also takes down the toolbar and the native toolbar built under it.
    void cleanup() { m_window.reset(); }

    // Before CreateToolbar every getter answers zero, false or an empty string, and a setter is a
    // harmless no-op. There is no native toolbar yet.
    void beforeTheToolbarIsBuiltNothingAnswers()
    {
        QCOMPARE(m_toolbar->ViewMode(), 0);
        QCOMPARE(m_toolbar->ViewSize(), 0);
        QCOMPARE(m_toolbar->Visible(), false);
        QCOMPARE(m_toolbar->IsCustomizable(), false);
        QCOMPARE(m_toolbar->GetButtonPushed(QStringLiteral("compose")), false);
        QCOMPARE(m_toolbar->GetButtonCaption(QStringLiteral("compose")), QString());
        m_toolbar->SetButtonEnabled(QStringLiteral("compose"), false);
        QCOMPARE(m_toolbar->xMacToolbar(), nullptr);
    }

    void recordsBecomeItems()
    {
        // The framework toolbar is handed to CreateToolbar, which is expected to close it and have
        // it deleted. The QPointer becomes null once that happens, and QTRY_VERIFY gives a
        // deferred deletion time to run.
        auto *framework = new FWToolbarTVX(m_window.get());
        QPointer<FWToolbarTVX> frameworkGuard(framework);
        // View mode 1 here gives text under the icons, as checked below. In
        // itemsAreSetByIdentifier a first flag of true and a mode of 3 give a customizable toolbar
        // that shows text only.
        m_toolbar->CreateToolbar(framework, QStringLiteral("wndMessage.R1"), false, false, 1, 2, true, m_items);
        QTRY_VERIFY(!frameworkGuard); // closed and gone
        NSToolbarTVX *native = m_toolbar->xMacToolbar();
        QVERIFY(native);
        QCOMPARE(native->objectName(), QStringLiteral("wndMessage.R1"));
        QCOMPARE(m_window->findChild<NSToolbarTVX *>(), native);
        // Order is kept, and the separator and the plain space both become
        // NSToolbarSpaceItemIdentifier. Only the flexible space has an identifier of its own.
        QCOMPARE(native->toolbarAllowedItemIdentifiers(),
                 QStringList({"compose", "lists", NSToolbarSpaceItemIdentifier, NSToolbarFlexibleSpaceItemIdentifier,
                              "send", "more", NSToolbarSpaceItemIdentifier}));
        QCOMPARE(native->toolbarDefaultItemIdentifiers(), native->toolbarAllowedItemIdentifiers());
        // Only the two toggle buttons can be selected. Push buttons, drop-downs and spaces are
        // left out.
        QCOMPARE(native->toolbarSelectableItemIdentifiers(), QStringList({"compose", "lists"}));
        // The records given are kept as the same shared pointers, not copies.
        QCOMPARE(m_toolbar->xItems(), m_items);
        QCOMPARE(m_toolbar->Scaling, 1);
        QCOMPARE(native->iconSize(), QSize(24, 24));
        QCOMPARE(native->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

        // Spaces carry nothing; buttons their caption, picture and target.
        NSToolbarItemTVX *space = native->xItems().at(2);
        QVERIFY(space->label().isEmpty() && space->image().isNull() && !space->ButtonInterface);
        NSToolbarItemTVX *lists = native->itemForItemIdentifier(QStringLiteral("lists"));
        QCOMPARE(lists->label(), QStringLiteral("Lists & Records"));
        QCOMPARE(lists->paletteLabel(), QStringLiteral("Lists & Records"));
        // The tool button shows the ampersand doubled, so Qt draws it as a literal character and
        // not as a mnemonic. The item's label keeps the single ampersand.
        QCOMPARE(toolButton(native, QStringLiteral("lists"))->text(), QStringLiteral("Lists && Records"));
        // Not highlighted and at scale 1, the item shows the 1x picture of its normal pair, which
        // is red.
        QCOMPARE(colourOf(lists->image()), QColor(Qt::red));
        // A button built without pictures has a null image, and an unknown identifier finds no
        // item.
        QVERIFY(native->itemForItemIdentifier(QStringLiteral("send"))->image().isNull());
        QCOMPARE(native->itemForItemIdentifier(QStringLiteral("nothing")), nullptr);
    }

    void pressesRaiseActionWithTheRecord()
    {
        m_toolbar->CreateToolbar(nullptr, QStringLiteral("wndTest"), false, false, 1, 1, true, m_items);
        NSToolbarTVX *native = m_toolbar->xMacToolbar();
        // Triggering a native item calls Action with the matching record. ButtonPressed with an
        // identifier no record has still calls Action, with a null record.
        native->itemForItemIdentifier(QStringLiteral("send"))->trigger();
        native->itemForItemIdentifier(QStringLiteral("lists"))->trigger();
        m_toolbar->ButtonPressed(QStringLiteral("unknown"));
        QCOMPARE(m_actions, QStringList({"send", "lists", "nil"}));
        // A toggle button pressed becomes the selected item, and stays so.
        QVERIFY(m_toolbar->GetButtonPushed(QStringLiteral("lists")));
        native->itemForItemIdentifier(QStringLiteral("lists"))->trigger();
        QVERIFY(native->itemForItemIdentifier(QStringLiteral("lists"))->isChecked());
    }

    void theHolderHasTheLastWordOnTheSelection()
    {
        m_toolbar->CreateToolbar(nullptr, QStringLiteral("wndTest"), false, false, 1, 1, true, m_items);
        m_toolbar->SetButtonPushed(QStringLiteral("compose"), true);
        bool pressedWasSelected = false;
        // The holder refuses the switch and keeps the item it shows.
        m_toolbar->Action = [this, &pressedWasSelected](const CrossToolbarItemPtr &item) {
            // By the time Action runs, the pressed item is already the selected one. The handler
            // then puts the selection back on compose, and that is the state that remains.
            pressedWasSelected = m_toolbar->GetButtonPushed(item->Identifier);
            m_toolbar->SetButtonPushed(QStringLiteral("compose"), true);
        };
        m_toolbar->xMacToolbar()->itemForItemIdentifier(QStringLiteral("lists"))->trigger();
        QVERIFY(pressedWasSelected);
        QVERIFY(m_toolbar->GetButtonPushed(QStringLiteral("compose")));
        QVERIFY(m_toolbar->xMacToolbar()->itemForItemIdentifier(QStringLiteral("compose"))->isChecked());
        QVERIFY(!m_toolbar->xMacToolbar()->itemForItemIdentifier(QStringLiteral("lists"))->isChecked());
    }

    void dropDownButtonsShowTheirMenuInstead()
    {
        m_toolbar->CreateToolbar(nullptr, QStringLiteral("wndTest"), false, false, 1, 1, true, m_items);
        QStringList asked;
        // Called on every drop-down press with the menu the toolbar made. The handler fills it, or
        // may swap in its own menu through the reference.
        m_toolbar->CreateMenuForItem = [&](const CrossToolbarItemPtr &item, QMenu *&menu) {
            asked.append(item->Identifier);
            menu->addAction(QStringLiteral("First"));
            menu->addAction(QStringLiteral("Second"));
        };
        QString chosen;
        m_toolbar->DropDownMenuActionEvent = [&](const CrossToolbarItemPtr &item, QAction *menuItem) {
            chosen = item->Identifier + QLatin1Char(':') + menuItem->text();
        };
        // setPopupHook returns the hook it replaces, so the test can restore it at the end. This
        // hook returns the action at index 1, "Second", as if the user had picked it.
        CrossToolbarTVX::PopupHook previous =
            CrossToolbarTVX::setPopupHook([](QMenu *menu) { return menu->actions().value(1); });
        m_toolbar->ButtonPressed(QStringLiteral("more"));
        QCOMPARE(chosen, QStringLiteral("more:Second"));
        // A hook that returns null stands for a dismissed menu, so no menu event is raised.
        CrossToolbarTVX::setPopupHook([](QMenu *) { return nullptr; });
        chosen.clear();
        m_toolbar->ButtonPressed(QStringLiteral("more"));
        CrossToolbarTVX::setPopupHook(previous);
        // The menu is asked for again on each press, so nothing is cached between presses. Action
        // is never called for a drop-down button.
        QCOMPARE(asked, QStringList({"more", "more"}));
        QVERIFY(chosen.isEmpty());
        QVERIFY(m_actions.isEmpty());
        // Without a framework toolbar nothing comes from it.
        m_toolbar->DropDownMenuAction(QStringLiteral("more"), nullptr);
        QVERIFY(chosen.isEmpty());
    }

    void aMenuPutInPlaceStaysTheHolders()
    {
        m_toolbar->CreateToolbar(nullptr, QStringLiteral("wndTest"), false, false, 1, 1, true, m_items);
        auto *own = new QMenu;
        own->addAction(QStringLiteral("Kept"));
        const QPointer<QMenu> guard(own);
        QPointer<QMenu> offered;
        m_toolbar->CreateMenuForItem = [&](const CrossToolbarItemPtr &, QMenu *&menu) {
            offered = menu;
            // The handler swaps the toolbar's menu for its own through the pointer reference. The
            // toolbar must then use that menu without taking ownership of it.
            menu = own;
        };
        QString chosen;
        m_toolbar->DropDownMenuActionEvent = [&](const CrossToolbarItemPtr &, QAction *menuItem) {
            chosen = menuItem->text();
        };
        const CrossToolbarTVX::PopupHook previous =
            CrossToolbarTVX::setPopupHook([](QMenu *menu) { return menu->actions().value(0); });
        // Pressing twice checks that a swapped-in menu survives one use and can be offered again.
        m_toolbar->ButtonPressed(QStringLiteral("more"));
        m_toolbar->ButtonPressed(QStringLiteral("more"));
        CrossToolbarTVX::setPopupHook(previous);
        // Runs any pending deleteLater calls, so the check below sees the toolbar's own menu gone
        // whether it was deleted at once or deferred.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(chosen, QStringLiteral("Kept"));
        QVERIFY(guard);     // the holder's menu is the holder's
        QVERIFY(!offered);  // the one the toolbar made is gone
        // The test still owns its menu and frees it itself.
        delete own;
    }

    void aToolbarGoneWhileItsMenuIsUpRaisesNothing()
    {
        m_toolbar->CreateToolbar(nullptr, QStringLiteral("wndTest"), false, false, 1, 1, true, m_items);
        m_toolbar->CreateMenuForItem = [](const CrossToolbarItemPtr &, QMenu *&menu) {
            menu->addAction(QStringLiteral("Only"));
        };
        bool raised = false;
        m_toolbar->DropDownMenuActionEvent = [&](const CrossToolbarItemPtr &, QAction *) { raised = true; };
        // The window closes while the menu is up (a quit, a timer).
        const CrossToolbarTVX::PopupHook previous = CrossToolbarTVX::setPopupHook([this](QMenu *menu) {
            // Destroys the window, and the toolbar with it, while the menu is up. The hook still
            // returns an action, so any event would have to come after the choice; none must.
            m_window.reset();
            return menu->actions().value(0);
        });
        m_toolbar->ButtonPressed(QStringLiteral("more"));
        CrossToolbarTVX::setPopupHook(previous);
        QVERIFY(!raised);
    }

    void itemsAreSetByIdentifier()
    {
        // The first flag is true and the view mode is 3, which makes the toolbar customizable and
        // shows text only.
        m_toolbar->CreateToolbar(nullptr, QStringLiteral("wndTest"), true, false, 3, 1, true, m_items);
        NSToolbarTVX *native = m_toolbar->xMacToolbar();
        m_toolbar->SetButtonEnabled(QStringLiteral("send"), false);
        QVERIFY(!native->itemForItemIdentifier(QStringLiteral("send"))->isEnabled());
        m_toolbar->SetButtonCaption(QStringLiteral("send"), QStringLiteral("Send & Log"));
        // A caption change shows in the getter and in the native palette label. The record keeps
        // the caption and the enabled state it was built with.
        QCOMPARE(m_toolbar->GetButtonCaption(QStringLiteral("send")), QStringLiteral("Send & Log"));
        QCOMPARE(native->itemForItemIdentifier(QStringLiteral("send"))->paletteLabel(), QStringLiteral("Send & Log"));
        // The records keep what they were built with.
        const CrossToolbarItemPtr record = m_toolbar->GetToolbarItemCross(QStringLiteral("send"));
        QCOMPARE(record->Caption, QStringLiteral("Send"));
        QVERIFY(record->Enabled);

        m_toolbar->SetButtonPushed(QStringLiteral("compose"), true);
        QVERIFY(m_toolbar->GetButtonPushed(QStringLiteral("compose")));
        QVERIFY(native->itemForItemIdentifier(QStringLiteral("compose"))->isChecked());
        // Selection is exclusive among selectable items, so pushing lists unchecks compose.
        m_toolbar->SetButtonPushed(QStringLiteral("lists"), true);
        QVERIFY(!native->itemForItemIdentifier(QStringLiteral("compose"))->isChecked());

        QVERIFY(m_toolbar->IsCustomizable());
        QCOMPARE(m_toolbar->ViewMode(), 3);
        QCOMPARE(native->toolButtonStyle(), Qt::ToolButtonTextOnly);
        // Setting the view size to 2 leaves the icon size at 24 by 24.
        m_toolbar->setViewSize(2);
        QCOMPARE(native->iconSize(), QSize(24, 24));
        m_toolbar->setVisible(false);
        QVERIFY(!m_toolbar->Visible());
    }

    void highlightingMovesTheSelectedPicture()
    {
        LogRecorder log;
        m_toolbar->CreateToolbar(nullptr, QStringLiteral("wndTest"), false, false, 1, 1, true, m_items);
        NSToolbarTVX *native = m_toolbar->xMacToolbar();
        // Only one item is highlighted at a time: highlighting lists clears the flag on compose.
        // The highlighted item shows the 1x picture of its selected pair (green), and compose goes
        // back to red.
        m_toolbar->SetButtonHighlighted(QStringLiteral("compose"), true);
        m_toolbar->SetButtonHighlighted(QStringLiteral("lists"), true);
        QVERIFY(!m_items.at(0)->Highlighted);
        QVERIFY(m_items.at(1)->Highlighted);
        QCOMPARE(colourOf(native->itemForItemIdentifier(QStringLiteral("compose"))->image()), QColor(Qt::red));
        QCOMPARE(colourOf(native->itemForItemIdentifier(QStringLiteral("lists"))->image()), QColor(Qt::green));
        // An unknown identifier is ignored without a log line while the toolbar has buttons; the
        // next test shows the case that does log.
        m_toolbar->SetButtonHighlighted(QStringLiteral("nothing"), true);
        QVERIFY(log.logLines().isEmpty());
    }

    void highlightingOnlySpacesIsLogged()
    {
        LogRecorder log;
        // With only a space among the records, there is no button to highlight.
        m_toolbar->CreateToolbar(nullptr, QStringLiteral("wndTest"), false, false, 1, 1, true,
                                 {CrossToolbarItemTVX::spacer(CrossToolbarItemTVX::Space)});
        m_toolbar->SetButtonHighlighted(QStringLiteral("compose"), true);
        // The failure is logged with the SetButtonPushed wording and the name asked for.
        QCOMPARE(log.logLines(), QStringList({"Failed to SetButtonPushed with name: compose"}));
    }

    // Each row gives a scale, the highlight flag, whether a normal picture exists, and the colour
    // expected at pixel 0,0. An invalid colour means a null pixmap is expected.
    void imagesForAScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<bool>("withIcon");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("1x") << 1.0 << false << true << QColor(Qt::red);
        QTest::newRow("2x") << 2.0 << false << true << QColor(Qt::blue);
        // A fractional scale of 1.5 still gets the 16-pixel picture. Only the 2.0 rows get the
        // 32-pixel one.
        QTest::newRow("1.5 takes 1x") << 1.5 << false << true << QColor(Qt::red);
        QTest::newRow("highlighted 2x") << 2.0 << true << true << QColor(Qt::yellow);
        // Highlighted, the selected pair is used even when there is no normal picture.
        QTest::newRow("highlighted without icon") << 1.0 << true << false << QColor(Qt::green);
        // Not highlighted and with no normal picture, the result is null even though a selected
        // pair exists.
        QTest::newRow("no icon") << 1.0 << false << false << QColor();
    }

    void imagesForAScale()
    {
        QFETCH(double, scale);
        QFETCH(bool, highlighted);
        QFETCH(bool, withIcon);
        // Built directly, without any toolbar, with an empty tag, to exercise the static
        // CreateImageTVX on its own.
        CrossToolbarItemTVX item(QStringLiteral("x"), QStringLiteral("X"), {},
                                 withIcon ? pair(Qt::red, Qt::blue) : nullptr, pair(Qt::green, Qt::yellow),
                                 CrossToolbarItemTVX::PushButton, true, false);
        item.Highlighted = highlighted;
        const QPixmap image = NSToolbarTVX::CreateImageTVX(scale, item);
        QFETCH(QColor, expected);
        if (!expected.isValid())
            QVERIFY(image.isNull());
        else
            QCOMPARE(colourOf(image), expected);
    }
};

QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
