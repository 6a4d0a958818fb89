// SPDX-License-Identifier: GPL-3.0-or-later
#include "apptest_helper.h"

#include "app/MainMenuBar.h"
#include "app/RecentMenuItem.h"
#include "core/CorePreferences.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/WebBrowser.h"
#include "platform/gui/WindowRegistry.h"
#include "preferences/wndPreferences.h"
#include "support/LogRecorder.h"
#include "ui/dialogs/ccDebugSettings.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/services/MenuItems.h"
#include "ui/window_services/AboutWindow.h"
#include "ui/windows/WindowMenu.h"
#include "ui/windows/WindowTVX.h"
#include "update/CoreWhiteLabel.h"

#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace {

// Every test reaches menus and items through the one dispatcher.
fw::MenuDispatcher &menus()
{
    return fw::MenuDispatcher::instance();
}

QAction *item(const QString &name)
{
    return menus().item(name);
}

// A document window whose focused editor would take the alignment items.
class EditorWindow : public WindowTVX
{
public:
    // This decides whether the enabling pass turns on the center-alignment item as well as the
    // toolbar item.
    bool editorHasFocus = false;
    // The names of the items this window handled, in the order the keys reached it.
    QStringList handled;

protected:
    // Both items share Ctrl+|, so which of them is enabled here decides which one receives the
    // key.
    void onEnableMenuItems() override
    {
        if (editorHasFocus)
            item(QStringLiteral("FormatAlignCenter"))->setEnabled(true);
        item(QStringLiteral("ViewHideShowToolbar"))->setEnabled(true);
    }
    // Any other item falls through to the base window's handling.
    bool handleMenuItem(const QString &name) override
    {
        if (name == QLatin1String("FormatAlignCenter") || name == QLatin1String("ViewHideShowToolbar")) {
            handled.append(name);
            return true;
        }
        return WindowTVX::handleMenuItem(name);
    }
};

} // namespace

class TestMenuBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The bar must exist and the application's handlers must be bound before any test looks up an
    // item or sends a command.
    void initTestCase()
    {
        MainMenuBar::instance();
        App::instance()->bindMenuHandlers();
    }

    void oneBarForEveryCall()
    {
        MainMenuBar &first = MainMenuBar::instance();
        QCOMPARE(&MainMenuBar::instance(), &first);
        QStringList titles;
        // Each entry is written as object name and title, in the bar's order, so the comparison
        // checks names, titles and order together.
        for (QMenu *menu : menus().menus())
            titles.append(menu->objectName() + QLatin1Char('=') + menu->title());
        QCOMPARE(titles, (QStringList{"FileMenu=&File", "EditMenu=&Edit", "ViewMenu=View", "FormatMenu=Format",
                                      "WindowMenu=Window", "HelpMenu=Help"}));
        // Count is the number of top-level menus, matching the six titles above.
        QCOMPARE(MainMenuBar::instance().Count(), 6);
    }

    // A 1 in the last column means the item has AutoEnable set. Separator names come from the bar
    // and are compared as they stand.
    void itemsStandAsTabled_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("rows");
        // name|text|shortcut|auto; "-" is a separator.
        QTest::newRow("File") << "FileMenu"
                              << QStringList{"FileNew|New|Ctrl+N|0",
                                             "FileOpen|Open...|Ctrl+O|0",
                                             "UntitledSeparator5|-||1",
                                             "FileOpenRecent|Open Recent||0",
                                             "UntitledSeparator4|-||1",
                                             "FileClose|Close|Ctrl+W|0",
                                             "FileSave|Save|Ctrl+S|0",
                                             "FileSaveAs|Save As...|Ctrl+Shift+S|0",
                                             "UntitledSeparator8|-||1",
                                             "FileDeliverMessage|Deliver Message...|Ctrl+D|0",
                                             "UntitledSeparator|-||0",
                                             "FileQuit|&Quit|Ctrl+Q|1"};
        QTest::newRow("Edit") << "EditMenu"
                              << QStringList{"EditUndo|&Undo|Ctrl+Z|1",
                                             "UntitledMenu1|-||1",
                                             "EditCut|Cu&t|Ctrl+X|1",
                                             "EditCopy|&Copy|Ctrl+C|1",
                                             "EditPaste|&Paste|Ctrl+V|1",
                                             "EditClear|&Delete||1",
                                             "EditSelectAll|Select &All|Ctrl+A|1",
                                             "UntitledMenu0|-||1",
                                             "EditSpeech|Speech||0",
                                             "UntitledSeparator3|-||1",
                                             "EditPreferences|Preferences...|Ctrl+,|0"};
        QTest::newRow("Speech") << "EditSpeech"
                                << QStringList{"SpeechStartSpeaking|Start Speaking||0",
                                               "SpeechStopSpeaking|Stop Speaking||0"};
        QTest::newRow("View") << "ViewMenu"
                              << QStringList{"ViewHideShowToolbar|Show Toolbar|Ctrl+||0",
                                             QStringLiteral("ViewCustomizeToolbar|Customize Toolbar\u2026||0")};
        QTest::newRow("Format") << "FormatMenu"
                                << QStringList{"FormatShowFonts|Show Fonts|Ctrl+T|0",
                                               "UntitledSeparator11|-||1",
                                               "FormatBold|Bold|Ctrl+B|0",
                                               "FormatItalic|Italic|Ctrl+I|0",
                                               "FormatUnderline|Underline|Ctrl+U|0",
                                               "UntitledSeparator6|-||1",
                                               "FormatBigger|Bigger|Ctrl++|0",
                                               "FormatSmaller|Smaller|Ctrl+-|0",
                                               "UntitledSeparator9|-||1",
                                               "FormatAlignLeft|Align Left|Ctrl+{|0",
                                               "FormatAlignCenter|Align Center|Ctrl+||0",
                                               "FormatAlignRight|Align Right|Ctrl+}|0",
                                               "UntitledSeparator7|-||1",
                                               "FormatTextColor|Text Color...|Ctrl+L|0",
                                               "FormatTextSize|Text Size...|Ctrl+E|0",
                                               "UntitledSeparator10|-||1",
                                               "FormatBackgroundColor|Background Color..||0"};
        QTest::newRow("Window") << "WindowMenu"
                                << QStringList{"WindowMinimize|Minimize|Ctrl+M|0",
                                               "WindowZoom|Zoom||0",
                                               "UntitledSeparator0|-||0",
                                               "WindowBringAlltoFront|Bring All to Front||0",
                                               "UntitledSeparator1|-||0"};
        QTest::newRow("Help") << "HelpMenu"
                              << QStringList{"HelpHelp|^0 Help|Ctrl+?|0",
                                             "OfficialHelpDivider|-||1",
                                             "HelpReleaseNotes|Version History||0",
                                             "HelpReportaBug|Contact Support...||0",
                                             "UntitledSeparator2|-||1",
                                             "HelpAbout|About ^0||0",
                                             "menuDividerHelp1|-||0",
                                             "HelpCheckforUpdates|Check for Updates||0",
                                             "OfficialEndHelpDivider|-||0"};
    }

    // A submenu such as Speech is not a top-level menu, so it is reached through the item that
    // carries it.
    void itemsStandAsTabled()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, rows);
        QMenu *shown = menus().menu(menu);
        if (!shown)
            shown = item(menu)->menu();
        QVERIFY(shown);
        QStringList actual;
        for (QAction *action : shown->actions()) {
            auto *own = qobject_cast<fw::MenuItem *>(action);
            // The Window menu's built-in separators are plain actions, never
            // enabled by a pass.
            const bool autoEnable = own ? own->AutoEnable : false;
            const QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
            // PortableText gives a fixed spelling such as "Ctrl+Shift+S", so the rows do not
            // depend on the platform's key names.
            actual.append(action->objectName() + QLatin1Char('|') + text + QLatin1Char('|')
                          + action->shortcut().toString(QKeySequence::PortableText) + QLatin1Char('|')
                          + (autoEnable ? QLatin1Char('1') : QLatin1Char('0')));
        }
        QCOMPARE(actual, rows);
    }

    // All twelve entries share the name RecentArray and differ only by index. The index lookup and
    // the per-entry index must agree, and index 12 lies past the end.
    void openRecentHoldsTwelveEntries()
    {
        QMenu *recent = item(QStringLiteral("FileOpenRecent"))->menu();
        QCOMPARE(recent->actions().size(), 12);
        for (qint32 index = 0; index < 12; ++index) {
            auto *entry = qobject_cast<RecentMenuItem *>(recent->actions().at(index));
            QVERIFY(entry);
            QCOMPARE(entry->objectName(), QStringLiteral("RecentArray"));
            QCOMPARE(fw::MenuDispatcher::indexOf(entry), index);
            QCOMPARE(menus().item(QStringLiteral("RecentArray"), index), entry);
            // Only the first entry has text, Clear Menu. The rest stay blank until there are
            // recent documents to show.
            QCOMPARE(entry->entryText(), index == 0 ? QStringLiteral("Clear Menu") : QString());
            QVERIFY(!entry->AutoEnable);
        }
        QCOMPARE(menus().item(QStringLiteral("RecentArray"), 12), nullptr);
    }

    void theApplicationEnablesItsItemsWithoutAWindow()
    {
        // With every window closed, no window's enabling hook takes part, so the pass shows what
        // the application enables by itself.
        closeAllWindows();
        // Before the pass the text still holds the ^0 placeholder. Afterwards "About ^0" reads
        // "About Quillmarsh" and "^0 Help" reads "Quillmarsh Help", as checked at the end.
        QVERIFY(item(QStringLiteral("HelpAbout"))->text().contains(QLatin1String("^0")));
        menus().runEnablingPass();
        const QStringList enabled{"FileNew",          "FileOpen",         "FileOpenRecent", "EditPreferences",
                                  "WindowBringAlltoFront", "HelpHelp",     "HelpReleaseNotes", "HelpReportaBug",
                                  "HelpAbout",        "HelpCheckforUpdates", "FileQuit"};
        for (const QString &name : enabled)
            QVERIFY2(item(name)->isEnabled(), qPrintable(name));
        const QStringList disabled{"FileSave", "FileSaveAs", "FileClose", "WindowMinimize", "WindowZoom",
                                   "FileDeliverMessage", "FormatBold", "ViewHideShowToolbar"};
        for (const QString &name : disabled)
            QVERIFY2(!item(name)->isEnabled(), qPrintable(name));
        // The lone Clear Menu of an empty list stays disabled.
        QVERIFY(!menus().item(QStringLiteral("RecentArray"), 0)->isEnabled());
        QCOMPARE(item(QStringLiteral("HelpAbout"))->text(), QStringLiteral("About Quillmarsh"));
        QCOMPARE(item(QStringLiteral("HelpHelp"))->text(), QStringLiteral("Quillmarsh Help"));
    }

    void theSharedShortcutGoesToTheEnabledItem_data()
    {
        QTest::addColumn<bool>("editorHasFocus");
        QTest::addColumn<QString>("receiver");
        QTest::newRow("styled editor focused") << true << "FormatAlignCenter";
        QTest::newRow("anything else") << false << "ViewHideShowToolbar";
    }

    void theSharedShortcutGoesToTheEnabledItem()
    {
        QFETCH(bool, editorHasFocus);
        QFETCH(QString, receiver);
        EditorWindow window;
        // The window lives on the stack, so closing it must not delete it.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.editorHasFocus = editorHasFocus;
        window.show();
        window.activateWindow();
        // The key only reaches the menus through an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Bar, Qt::ControlModifier);
        // Exactly one item received the key: the alignment item when the editor has focus, and the
        // toolbar item otherwise.
        QCOMPARE(window.handled, QStringList{receiver});
        // Both items show the key in their menus.
        QCOMPARE(item(QStringLiteral("FormatAlignCenter"))->shortcut(), MainMenuBar::command(Qt::Key_Bar));
        QCOMPARE(item(QStringLiteral("ViewHideShowToolbar"))->shortcut(), MainMenuBar::command(Qt::Key_Bar));
        window.close();
    }

    // The About window is opened and then expected to close on Ctrl+W, even though it shows no
    // usable menu bar of its own.
    void windowsWithoutABarAnswerTheShortcuts()
    {
        CoreBasicUI::ShowAboutWindow();
        auto *about = qobject_cast<wndAbout *>(fw::WindowRegistry::instance().window(0));
        QVERIFY(about);
        QVERIFY(!about->menuBar()->isVisible() || about->menuBar()->actions().isEmpty());
        about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(about));
        // Closing may delete the window, and the guard becomes null when it does.
        const QPointer<wndAbout> guard(about);
        QTest::keyClick(about, Qt::Key_W, Qt::ControlModifier);
        // The close may happen after the key event returns, so the check is retried.
        QTRY_VERIFY(!guard || !guard->isVisible());
    }

    void theAboutWindowNamesTheProduct()
    {
        // Closing everything first leaves the new About window as the only open window.
        closeAllWindows();
        App::instance()->installServices();
        App::instance()->handleMenuItem(QStringLiteral("HelpAbout"));
        auto *about = qobject_cast<wndAbout *>(fw::WindowRegistry::instance().window(0));
        QVERIFY(about);
        // The window keeps an empty title; the product is named only in the labels.
        QVERIFY(about->windowTitle().isEmpty());
        const auto text = [about](const char *name) {
            return about->findChild<QLabel *>(QLatin1String(name))->text();
        };
        QCOMPARE(text("lblAppName"), QStringLiteral("Quillmarsh"));
        QCOMPARE(text("lblAppVersion"), QStringLiteral("Version ") + QCoreApplication::applicationVersion());
        QCOMPARE(text("lblAppInfo"), QStringLiteral("Send out fully customized newsletters, invitations, and other "
                                                    "announcements with great ease."));
        // The year is today's year at the time the test runs.
        QCOMPARE(text("lblCopyright"), QStringLiteral("Copyright \u00A9 %1 Tavrel Software, Inc. All rights reserved.")
                                           .arg(QDate::currentDate().toString(QStringLiteral("yyyy"))));
        about->close();
    }

    // Each accessor must return the item registered under that name, so renaming an item in the
    // bar breaks its accessor here.
    void everyNamedItemHasItsAccessor()
    {
        const QList<std::pair<QAction *, QString>> accessors{
            {MenuItems::OfficialEndHelpDivider(), "OfficialEndHelpDivider"},
            {MenuItems::HelpCheckforUpdates(), "HelpCheckforUpdates"},
            {MenuItems::HelpAbout(), "HelpAbout"},
            {MenuItems::HelpReportaBug(), "HelpReportaBug"},
            {MenuItems::HelpReleaseNotes(), "HelpReleaseNotes"},
            {MenuItems::OfficialHelpDivider(), "OfficialHelpDivider"},
            {MenuItems::HelpHelp(), "HelpHelp"},
            {MenuItems::WindowBringAlltoFront(), "WindowBringAlltoFront"},
            {MenuItems::WindowZoom(), "WindowZoom"},
            {MenuItems::WindowMinimize(), "WindowMinimize"},
            {MenuItems::ViewCustomizeToolbar(), "ViewCustomizeToolbar"},
            {MenuItems::ViewHideShowToolbar(), "ViewHideShowToolbar"},
            {MenuItems::EditPreferences(), "EditPreferences"},
            {MenuItems::SpeechStopSpeaking(), "SpeechStopSpeaking"},
            {MenuItems::SpeechStartSpeaking(), "SpeechStartSpeaking"},
            {MenuItems::EditSelectAll(), "EditSelectAll"},
            {MenuItems::EditUndo(), "EditUndo"},
            {MenuItems::FileClose(), "FileClose"},
            {MenuItems::FileOpenRecent(), "FileOpenRecent"},
            {MenuItems::FileOpen(), "FileOpen"},
            {MenuItems::FileNew(), "FileNew"},
        };
        for (const auto &[action, name] : accessors) {
            QVERIFY2(action, qPrintable(name));
            QCOMPARE(action->objectName(), name);
        }
        QCOMPARE(MenuItems::WindowMenu()->menu()->objectName(), QStringLiteral("WindowMenu"));
        QCOMPARE(MenuItems::RecentArray(11), menus().item(QStringLiteral("RecentArray"), 11));
        // Index 12 lies past the twelve recent entries.
        QCOMPARE(MenuItems::RecentArray(12), nullptr);
    }

    void thePreferencesWindowOpensOnce()
    {
        App::instance()->handleMenuItem(QStringLiteral("EditPreferences"));
        auto *preferences = qobject_cast<wndPreferences *>(fw::WindowRegistry::instance().window(0));
        QVERIFY(preferences);
        // The window opens on its General pane, and the window title follows that pane.
        QCOMPARE(preferences->windowTitle(), QStringLiteral("General"));
        QVERIFY(preferences->ccDebugSettings1());
        // Never listed in the Window menu.
        CoreBasicUI::WindowMenuCreate();
        QVERIFY(MenuItems::WindowMenu()->menu());
        for (const QAction *item : MenuItems::WindowMenu()->menu()->actions())
            QVERIFY(item->text() != QStringLiteral("General"));
        // A second request must reuse the open window, which the count below confirms.
        App::instance()->handleMenuItem(QStringLiteral("EditPreferences"));
        int open = 0;
        for (QWidget *window : fw::WindowRegistry::instance().windows())
            open += qobject_cast<wndPreferences *>(window) ? 1 : 0;
        QCOMPARE(open, 1);
        preferences->close();
    }

    void aMissingVersionHistoryIsReported()
    {
        // The box is answered and its text recorded, so the test neither blocks nor needs a user.
        MessageBoxes boxes;
        // handleMenuItem returns true because the item was handled, even though the history could
        // not be found.
        QVERIFY(App::instance()->handleMenuItem(QStringLiteral("HelpReleaseNotes")));
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.first().startsWith(QLatin1String("Failed to locate the version history for this product.")));
    }

    // Help without a web browser says so; with one, nothing more is said.
    void helpWithoutABrowserSaysSo()
    {
        const QUrl page(QStringLiteral("https://help.example/q"));
        // Preferences are loaded before the address is set, so the value is not lost to a later
        // load.
        CorePreferences::Load();
        CorePreferences::SetPrefsValue(QStringLiteral("OnlineHelpAddress"), page.toString());
        QList<QUrl> asked;
        bool started = false;
        // The hook records each address it is asked to open and reports started as whether a
        // browser started. The previous hook is put back at the end.
        const fw::BrowserHook previous = fw::setBrowserHook([&](const QUrl &url) {
            asked.append(url);
            return started;
        });
        // The recorder captures the alerts the program raises, in place of showing them.
        LogRecorder log;
        QVERIFY(App::instance()->handleMenuItem(QStringLiteral("HelpHelp")));
        QCOMPARE(log.alerts(), QStringList{QStringLiteral(
                                   "Quillmarsh Help could not be opened.\n\nNo web browser could be started to show "
                                   "the help pages at https://help.example/q. Please install a web browser or choose "
                                   "a default one, and try again.")});
        started = true;
        log.clear();
        QVERIFY(App::instance()->handleMenuItem(QStringLiteral("HelpHelp")));
        QVERIFY(log.alerts().isEmpty());
        // Both calls asked for the address in the preference, so Help opens whatever
        // OnlineHelpAddress holds.
        QCOMPARE(asked, (QList<QUrl>{page, page}));
        fw::setBrowserHook(previous);
    }

    // A closed item must vanish from name lookup, and the enabling pass that follows must still
    // run without it.
    void aClosedItemIsGone()
    {
        fw::MenuDispatcher &dispatcher = menus();
        QMenu *scratch = dispatcher.addMenu(QStringLiteral("ScratchMenu"), QStringLiteral("Scratch"));
        dispatcher.addItem(scratch, QStringLiteral("ScratchItem"), QStringLiteral("Scratch"),
                           MainMenuBar::command(Qt::Key_J), false);
        QAction *scratchItem = item(QStringLiteral("ScratchItem"));
        QVERIFY(scratchItem);
        dispatcher.closeItem(scratchItem);
        QCOMPARE(item(QStringLiteral("ScratchItem")), nullptr);
        dispatcher.runEnablingPass();
    }
};

// App is the application object, and quitting on the last window is turned off, so closeAllWindows
// does not end the run.
QM_APP_TEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"
