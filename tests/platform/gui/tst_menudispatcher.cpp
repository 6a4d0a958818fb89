// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/MenuDispatcher.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

using fw::MenuDispatcher;

namespace {
// Who was asked, in order, and what each answers.
QStringList g_asked;

// A target that logs every question it gets into g_asked under its own name, turns on the items
// named in enables when a pass asks it, and accepts a choice only if the item's name is in
// handles.
class Target : public fw::MenuTarget
{
public:
    explicit Target(QString name)
        : m_name(std::move(name))
    {
    }
    // Item names this target accepts; an empty list declines every item, so the tests expect the
    // choice to move on to the next target.
    QStringList handles;
    // Item names this target enables during a pass; tests clear it after use so later passes start
    // without it.
    QStringList enables;

    void enableMenuItems() override
    {
        // The ":enable" entries let the tests check the order in which targets are asked during a
        // pass.
        g_asked.append(m_name + QStringLiteral(":enable"));
        for (const QString &item : enables)
            MenuDispatcher::instance().item(item)->setEnabled(true);
    }
    bool handleMenuItem(const QString &name) override
    {
        // Logged as "name:item", for example "field:EditMark", matching the lists in the data
        // tables.
        g_asked.append(m_name + QLatin1Char(':') + name);
        return handles.contains(name);
    }

private:
    QString m_name;
};

// A main window that is also a target; the tests expect it to be asked after the focused field and
// before the application.
class TargetWindow : public QMainWindow, public Target
{
public:
    TargetWindow()
        : Target(QStringLiteral("window"))
    {
    }
};

// The window's central field, which holds the focus, so the tests expect it to be the first target
// asked after the item itself.
class TargetField : public QLineEdit, public Target
{
public:
    explicit TargetField(QWidget *parent)
        : QLineEdit(parent)
        , Target(QStringLiteral("field"))
    {
    }
};

// A menu item with its own action handler, which the tests expect to be asked before any target;
// answers decides whether it takes the choice.
class OwnItem : public fw::MenuItem
{
public:
    using fw::MenuItem::MenuItem;
    bool answers = false;
    bool Event_Action() override
    {
        g_asked.append(QStringLiteral("item"));
        return answers;
    }
};
// An item that records its own enabling event.
class EnablingItem : public fw::MenuItem
{
public:
    using fw::MenuItem::MenuItem;
    // Set only by the item's own enabling event, so a test can tell that the pass reached this
    // exact item object.
    bool enabledByItself = false;
    void Event_EnableMenu() override { enabledByItself = true; }
};
} // namespace

// All tests share one dispatcher, one window with a focused field, and m_application as the
// application target; each test restores what it changes so the next one starts from this state.
class TestMenuDispatcher : public QObject
{
    Q_OBJECT

    Target m_application{QStringLiteral("app")};
    TargetWindow *m_window = nullptr;
    TargetField *m_field = nullptr;
    QMenu *m_menu = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        MenuDispatcher &menus = MenuDispatcher::instance();
        menus.setApplicationTarget(&m_application);
        m_menu = menus.addMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
        // The trailing false makes an enabling pass leave EditMark disabled unless a target
        // enables it, as enablingPassStartsFromAutoEnable checks; EditAlways, added without that
        // argument, comes out enabled.
        menus.addItem(m_menu, QStringLiteral("EditMark"), QStringLiteral("Mark"), QKeySequence(Qt::CTRL | Qt::Key_M),
                      false);
        menus.addItem(m_menu, QStringLiteral("EditAlways"), QStringLiteral("Always"));
        menus.addItem(m_menu, QStringLiteral("EditSelectAll"), QStringLiteral("Select All"),
                      QKeySequence(Qt::CTRL | Qt::Key_A));

        m_window = new TargetWindow;
        m_window->setMenuBar(menus.createMenuBar(m_window));
        m_field = new TargetField(m_window);
        m_window->setCentralWidget(m_field);
        m_window->show();
        m_window->activateWindow();
        // Waiting for activation and focus matters because dispatch and key clicks start from the
        // focused widget.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_field);
    }

    void cleanupTestCase() { delete m_window; }

    // Clearing the log before each test function and each data row keeps the expected lists exact.
    void init() { g_asked.clear(); }

    // Each row names the single handler that accepts EditMark; asked lists the log, which stops at
    // that handler, and "nobody" expects every target to be asked.
    void choiceGoesFromItemOutwardsToTheApplication_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("the item itself") << "item" << QStringList{"item"};
        QTest::newRow("the focused field") << "field" << QStringList{"item", "field:EditMark"};
        QTest::newRow("its window") << "window" << QStringList{"item", "field:EditMark", "window:EditMark"};
        QTest::newRow("the application")
            << "app" << QStringList{"item", "field:EditMark", "window:EditMark", "app:EditMark"};
        QTest::newRow("nobody") << "" << QStringList{"item", "field:EditMark", "window:EditMark", "app:EditMark"};
    }

    void choiceGoesFromItemOutwardsToTheApplication()
    {
        QFETCH(QString, handler);
        QFETCH(QStringList, asked);
        OwnItem item(QStringLiteral("EditMark"), QStringLiteral("Mark"));
        // Only the chosen handler accepts; the others get empty lists, which also clears what a
        // previous row set.
        item.answers = handler == QLatin1String("item");
        m_field->handles = handler == QLatin1String("field") ? QStringList{"EditMark"} : QStringList();
        m_window->handles = handler == QLatin1String("window") ? QStringList{"EditMark"} : QStringList();
        m_application.handles = handler == QLatin1String("app") ? QStringList{"EditMark"} : QStringList();

        // dispatch returns true exactly when something took the choice, so the empty "nobody" row
        // expects false.
        QCOMPARE(MenuDispatcher::instance().dispatch(&item), !handler.isEmpty());
        QCOMPARE(g_asked, asked);
    }

    void enablingPassStartsFromAutoEnable()
    {
        QAction *copy = MenuDispatcher::instance().item(QStringLiteral("EditMark"));
        QAction *always = MenuDispatcher::instance().item(QStringLiteral("EditAlways"));
        // Setting both opposite to the expected outcome shows that the pass itself changed them.
        copy->setEnabled(true);
        always->setEnabled(false);
        m_window->enables.clear();
        // Emitting aboutToShow stands for opening the menu, which the test expects to start a
        // pass.
        Q_EMIT m_menu->aboutToShow();
        QVERIFY(!copy->isEnabled());
        QVERIFY(always->isEnabled());
        // The application first, the focused control last.
        QCOMPARE(g_asked, QStringList({"app:enable", "window:enable", "field:enable"}));

        // With the window now enabling EditMark, the same pass turns it back on.
        m_window->enables = {QStringLiteral("EditMark")};
        Q_EMIT m_menu->aboutToShow();
        QVERIFY(copy->isEnabled());
        m_window->enables.clear();
    }

    void itemsRebuiltDuringThePassAreTakenAsTheyAreNow()
    {
        // An application that rebuilds a list of entries (recent files, say)
        // while it enables them.
        class Rebuilding : public fw::MenuTarget
        {
        public:
            QMenu *menu = nullptr;
            void enableMenuItems() override
            {
                // Deletes every entry in the menu, including the three old ones, while the pass is
                // running.
                qDeleteAll(menu->actions());
                auto *entry = new EnablingItem(QStringLiteral("RecentEntry"), QStringLiteral("Letter"));
                MenuDispatcher::instance().appendItem(menu, entry);
            }
        };
        MenuDispatcher &menus = MenuDispatcher::instance();
        QMenu *recent = menus.addMenu(QStringLiteral("RecentMenu"), QStringLiteral("Recent"));
        for (int i = 0; i < 3; ++i)
            menus.appendItem(recent, new EnablingItem(QStringLiteral("RecentEntry"), QStringLiteral("Old")));
        Rebuilding application;
        application.menu = recent;
        menus.setApplicationTarget(&application);
        // The application target is restored before the checks, so a failing QCOMPARE cannot leave
        // the local Rebuilding object set after it is destroyed.
        menus.runEnablingPass();
        menus.setApplicationTarget(&m_application);
        // Only the rebuilt entry remains, and it got its own enabling event, so the pass worked on
        // the menu's entries as they stood after the rebuild.
        QCOMPARE(recent->actions().size(), 1);
        QVERIFY(static_cast<EnablingItem *>(recent->actions().first())->enabledByItself);
        delete recent;
    }

    void shortcutFiresOnlyWhenItsItemIsEnabledNow()
    {
        QAction *copy = MenuDispatcher::instance().item(QStringLiteral("EditMark"));
        m_window->handles = {QStringLiteral("EditMark")};
        m_field->handles.clear();

        // Enabled by a stale pass, refused by the pass before the shortcut.
        copy->setEnabled(true);
        m_window->enables.clear();
        // Ctrl+M on the field: nobody enables EditMark, so the window is asked to enable but never
        // asked to handle, despite the stale enabled state.
        QTest::keyClick(m_field, Qt::Key_M, Qt::ControlModifier);
        QVERIFY(!g_asked.contains(QStringLiteral("window:EditMark")));
        QVERIFY(g_asked.contains(QStringLiteral("window:enable")));

        // Disabled by a stale pass, enabled by the pass before the shortcut.
        g_asked.clear();
        copy->setEnabled(false);
        m_window->enables = {QStringLiteral("EditMark")};
        // Now the window enables EditMark during the pass that runs before the shortcut, so the
        // choice reaches it.
        QTest::keyClick(m_field, Qt::Key_M, Qt::ControlModifier);
        QVERIFY(g_asked.contains(QStringLiteral("window:EditMark")));
        m_window->enables.clear();
        m_window->handles.clear();
    }

    // Each row closes the Edit menu with Escape and then sends Select All either by dispatching
    // the item or by its shortcut.
    void commandsAfterEscapeFromAMenuGoToTheField_data()
    {
        QTest::addColumn<bool>("byShortcut");
        QTest::newRow("menu item") << false;
        QTest::newRow("shortcut") << true;
    }
    void commandsAfterEscapeFromAMenuGoToTheField()
    {
        QFETCH(bool, byShortcut);
        m_field->setText(QStringLiteral("hello"));
        m_field->deselect();
        QMenuBar *bar = m_window->menuBar();
        // Clicking the centre of the Edit title in the bar opens the menu.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(m_menu->menuAction()).center());
        QTRY_VERIFY(m_menu->isVisible());
        QTest::keyClick(m_menu, Qt::Key_Escape);
        QTRY_VERIFY(!m_menu->isVisible());
        // The toolkit leaves the focus on the bar.
        QTRY_COMPARE(QApplication::focusWidget(), bar);

        MenuDispatcher &menus = MenuDispatcher::instance();
        QAction *selectAll = menus.item(QStringLiteral("EditSelectAll"));
        menus.runEnablingPass();
        // Select All is expected to be enabled even though the focus is on the bar, not the field.
        QVERIFY(selectAll->isEnabled());
        if (byShortcut)
            QTest::keyClick(bar, Qt::Key_A, Qt::ControlModifier);
        else
            menus.dispatch(selectAll);
        // Both paths select the field's whole text, so the command reached the field rather than
        // the bar that holds the focus.
        QCOMPARE(m_field->selectedText(), QStringLiteral("hello"));
        // Other commands start at the field too.
        g_asked.clear();
        menus.dispatch(menus.item(QStringLiteral("EditMark")));
        // The first target asked is the field, so the search skips the bar.
        QCOMPARE(g_asked.value(0), QStringLiteral("field:EditMark"));

        // Gives the focus back to the field, which later tests assume.
        m_field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_field);
    }

    void everyWindowBarHoldsTheSameMenus()
    {
        MenuDispatcher &menus = MenuDispatcher::instance();
        QMainWindow other;
        QMenuBar *bar = menus.createMenuBar(&other);
        QMenu *later = menus.addMenu(QStringLiteral("LaterMenu"), QStringLiteral("Later"));
        // Adding a menu under a name already in use returns the existing menu, and no second menu
        // is added.
        QCOMPARE(menus.addMenu(QStringLiteral("LaterMenu"), QStringLiteral("Again")), later);
        const QList<QAction *> mine = m_window->menuBar()->actions();
        QCOMPARE(bar->actions(), mine);
        // Two menus: Edit and Later; RecentMenu was deleted at the end of its own test.
        QCOMPARE(mine.size(), 2);
        QCOMPARE(mine.at(0)->menu(), m_menu);
        QCOMPARE(mine.at(1)->menu(), later);
    }

    void textsShowAmpersands()
    {
        // A single & is doubled so the menu shows it as text instead of treating it as a mnemonic
        // mark.
        QCOMPARE(fw::escapedMnemonicText(QStringLiteral("Save & Send")), QStringLiteral("Save && Send"));
        QCOMPARE(fw::escapedMnemonicText(QStringLiteral("Plain")), QStringLiteral("Plain"));
    }
};

QTEST_MAIN(TestMenuDispatcher)
#include "tst_menudispatcher.moc"
