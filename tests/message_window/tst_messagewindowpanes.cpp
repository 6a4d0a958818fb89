// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar and the panes it switches: each pane's size rule, the smooth
// resize with its blank page, the Preferences item, the View menu, and the
// window's limits while the toolbar shows or hides.
#include "messagewindow_helper.h"

#include "ui/layout/WindowContentSize.h"
#include "ui/window_services/AKCore.h"

#include <QTest>

using namespace MessageWindowTest;

namespace {

QSize contentOf(wndMessage *window)
{
    return WindowContentSize::of(window)->contentSize();
}

// What the application answers for Preferences.
class ApplicationProbe : public fw::MenuTarget
{
public:
    QStringList commands;
    bool handleMenuItem(const QString &name) override
    {
        commands.append(name);
        return true;
    }
};

} // namespace

class TestMessageWindowPanes : public QObject
{
    Q_OBJECT

    wndMessage *m_window = nullptr;

    // A click on the toolbar item, and the resize it starts run to its end.
    void choose(const char *item)
    {
        m_window->xToolbar()->ButtonPressed(QString::fromLatin1(item));
        finishAnimations();
    }

private Q_SLOTS:
    void initTestCase() { setUp(); }
    void init()
    {
        startClock();
        m_window = openNewWindow();
    }
    void cleanup()
    {
        closeAll();
        stopClock();
    }

    void aNewWindowOpensOnTheDesignPane()
    {
        QCOMPARE(m_window->panMain()->Value(), 0);
        QVERIFY(m_window->xToolbar()->GetButtonPushed(QStringLiteral("btnDesign")));
        QCOMPARE(contentOf(m_window), QSize(656, 643));
        const QStringList captions = {"Design",        "Attachments",    "Advanced",   "Deliver",
                                      "Address Lists", "Variable Lists", "Preferences"};
        for (const char *identifier : {"btnDesign", "btnAttachments", "btnAdvanced", "btnDeliver", "btnAddressLists",
                                       "btnVariableLists", "btnPreferences"}) {
            QVERIFY(captions.contains(m_window->xToolbar()->GetButtonCaption(QString::fromLatin1(identifier))));
        }
    }

    void eachPaneShowsItsPage_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("page");
        QTest::newRow("Attachments") << "btnAttachments" << 1;
        QTest::newRow("Advanced") << "btnAdvanced" << 2;
        QTest::newRow("Deliver") << "btnDeliver" << 3;
        QTest::newRow("Address Lists") << "btnAddressLists" << 4;
        QTest::newRow("Variable Lists") << "btnVariableLists" << 5;
    }

    void eachPaneShowsItsPage()
    {
        QFETCH(QString, item);
        QFETCH(int, page);
        choose(qPrintable(item));
        QCOMPARE(m_window->panMain()->Value(), page);
        QVERIFY(m_window->xToolbar()->GetButtonPushed(item));
    }

    // Deliver fixes the window to the pane panel's extent; Design afterwards
    // gives the least height, not the height before.
    void deliverFixesTheWindow()
    {
        choose("btnDeliver");
        QCOMPARE(contentOf(m_window), QSize(656, 370));
        QCOMPARE(WindowContentSize::of(m_window)->contentMinimum(), QSize(656, 370));
        QCOMPARE(WindowContentSize::of(m_window)->contentMaximum(), QSize(656, 370));
        QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
        choose("btnDesign");
        QCOMPARE(contentOf(m_window), QSize(656, 450));
        QCOMPARE(WindowContentSize::of(m_window)->contentMaximum(), QSize(32000, 32000));
        QCOMPARE(m_window->panMain()->Value(), 0);
    }

    void advancedNeedsTheWholeNotice_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("expected");
        QTest::newRow("600 stays") << 600 << 600;
        QTest::newRow("450 grows") << 450 << 463;
    }

    void advancedNeedsTheWholeNotice()
    {
        QFETCH(int, height);
        QFETCH(int, expected);
        WindowContentSize::of(m_window)->setContentHeight(height);
        choose("btnAdvanced");
        QCOMPARE(contentOf(m_window).height(), expected);
        QCOMPARE(WindowContentSize::of(m_window)->contentMinimum().height(), 463);
    }

    // While the window changes size it shows the blank page, and the pane
    // only once the resize has ended, the top-left corner kept.
    void theBlankPageShowsWhileTheWindowResizes()
    {
        const QPoint corner(m_window->Left(), m_window->Top());
        m_window->xToolbar()->ButtonPressed(QStringLiteral("btnDeliver"));
        QCOMPARE(m_window->panMain()->Value(), 6);
        QTest::qWait(50);
        QCOMPARE(m_window->panMain()->Value(), 6);
        finishAnimations();
        QCOMPARE(m_window->panMain()->Value(), 3);
        QCOMPARE(QPoint(m_window->Left(), m_window->Top()), corner);
        // Without a change of size the page shows at once.
        choose("btnDesign");
        WindowContentSize::of(m_window)->setContentHeight(500);
        m_window->xToolbar()->ButtonPressed(QStringLiteral("btnAddressLists"));
        QCOMPARE(m_window->panMain()->Value(), 4);
        QVERIFY(AKCore::Tasks().isEmpty());
    }

    // A switch that comes while a resize runs wins.
    void theLastSwitchWins()
    {
        m_window->xToolbar()->ButtonPressed(QStringLiteral("btnDeliver"));
        m_window->xToolbar()->ButtonPressed(QStringLiteral("btnVariableLists"));
        finishAnimations();
        QCOMPARE(m_window->panMain()->Value(), 5);
        QCOMPARE(contentOf(m_window), QSize(656, 643));
    }

    void theCurrentPaneIsKept()
    {
        WindowContentSize::of(m_window)->setContentHeight(520);
        choose("btnDesign");
        QCOMPARE(contentOf(m_window), QSize(656, 520));
        QCOMPARE(m_window->panMain()->Value(), 0);
    }

    void preferencesKeepsThePane()
    {
        ApplicationProbe application;
        fw::MenuDispatcher::instance().setApplicationTarget(&application);
        choose("btnAttachments");
        choose("btnPreferences");
        QCOMPARE(m_window->panMain()->Value(), 1);
        QVERIFY(m_window->xToolbar()->GetButtonPushed(QStringLiteral("btnAttachments")));
        QVERIFY(!m_window->xToolbar()->GetButtonPushed(QStringLiteral("btnPreferences")));
        QCOMPARE(application.commands, QStringList{"EditPreferences"});
        fw::MenuDispatcher::instance().setApplicationTarget(nullptr);
    }

    void anUnknownItemBeeps()
    {
        beeps();
        m_window->xToolbar()->Action(std::make_shared<CrossToolbarItemTVX>(QStringLiteral("btnElsewhere"), QString(),
                                                                           QVariant(), nullptr, 2, true, false));
        QCOMPARE(beeps(), 1);
        QCOMPARE(m_window->panMain()->Value(), 0);
    }

    // The View menu follows the toolbar; the window's limits count the
    // toolbar's height when it shows and not when it is hidden.
    void theToolbarShowsAndHides()
    {
        fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
        QAction *item = menus.item(QStringLiteral("ViewHideShowToolbar"));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        menus.runEnablingPass();
        QCOMPARE(item->text(), QStringLiteral("Hide Toolbar"));
        QVERIFY(item->isEnabled());
        const int withToolbar = m_window->minimumHeight();
        QVERIFY(m_window->handleMenuItem(QStringLiteral("ViewHideShowToolbar")));
        menus.runEnablingPass();
        QCOMPARE(item->text(), QStringLiteral("Show Toolbar"));
        QVERIFY(m_window->minimumHeight() < withToolbar);
        QCOMPARE(contentOf(m_window), QSize(656, 643));
        QCOMPARE(m_window->minimumHeight(), 450 + WindowContentSize::of(m_window)->chromeHeight());
        QVERIFY(!menus.item(QStringLiteral("ViewCustomizeToolbar"))->isEnabled());

        // Shown again with icons only, the toolbar is lower: the limits
        // follow.
        QVERIFY(m_window->handleMenuItem(QStringLiteral("ViewHideShowToolbar")));
        QCOMPARE(m_window->minimumHeight(), withToolbar);
        m_window->xToolbar()->setViewMode(2);
        QTRY_VERIFY(m_window->minimumHeight() < withToolbar);
        QCOMPARE(m_window->minimumHeight(), 450 + WindowContentSize::of(m_window)->chromeHeight());
    }

    // The pane-change timer waits for the size it was given.
    void thePaneChangeTimer()
    {
        TimerChangePaneCheck *timer = m_window->tmrChangePaneCheck();
        timer->FinalWidth = 656;
        timer->FinalHeight = 600;
        timer->DestinationPanel = 2;
        timer->setMode(Timer::ModeMultiple);
        m_window->tmrChangePaneCheck_Action(timer);
        QCOMPARE(m_window->panMain()->Value(), 0);
        timer->FinalHeight = 643;
        m_window->tmrChangePaneCheck_Action(timer);
        QCOMPARE(m_window->panMain()->Value(), 2);
        QCOMPARE(timer->mode(), 0);
    }
};

QTEST_MAIN(TestMessageWindowPanes)
#include "tst_messagewindowpanes.moc"
