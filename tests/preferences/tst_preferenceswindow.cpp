// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences window as the Preferences command opens it: its panes,
// toolbar and remembered pane, its option boxes and its account lists.
#include "prefs_helper.h"

#include "core/CorePreferences.h"
#include "core/Startup.h"
#include "platform/gui/Picture.h"
#include "preferences/CoreWhiteLabelPreferences.h"
#include "preferences/ccSoftwareUpdate.h"
#include "preferences/wndPreferences.h"
#include "preferences/wndServerEditInfo.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/layout/PagePanel.h"
#include "ui/services/PictureTVX.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/windows/CrossToolbarTVX.h"
#include "ui/windows/WindowMenu.h"

#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using ServerAccountStore::Kind;

namespace {

// The preference dictionary that holds the window's state, including its LastPanel entry.
const QString kState = QStringLiteral("WindowPreferences");

wndPreferences *openPreferences()
{
    // After the Preferences command, the first wndPreferences in the registry is returned, or
    // nullptr if none was opened.
    CoreWhiteLabel::ShowPreferencesWindow();
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        if (auto *preferences = qobject_cast<wndPreferences *>(window))
            return preferences;
    }
    return nullptr;
}

// Counting the windows shows whether a second request built another one.
int preferencesWindows()
{
    int count = 0;
    for (QWidget *window : fw::WindowRegistry::instance().windows())
        count += qobject_cast<wndPreferences *>(window) ? 1 : 0;
    return count;
}

void closeAndForget(wndPreferences *window)
{
    // Close alone does not delete the window; waiting until the QPointer is null lets the next
    // open build a fresh window after the closing one has stored its state.
    QPointer<wndPreferences> alive(window);
    window->close();
    QTRY_VERIFY(alive.isNull());
}

QSize contentSize(wndPreferences *window)
{
    // Activating the layout first makes the content size match the pane shown right now.
    window->layout()->activate();
    return window->contentArea()->size();
}

QStringList highlighted(wndPreferences *window)
{
    QStringList items;
    for (const CrossToolbarItemPtr &item : window->xToolbar()->xItems()) {
        if (item->Highlighted)
            items.append(item->Identifier);
    }
    return items;
}

QStringList toolbarButtons(wndPreferences *window)
{
    QStringList items;
    // Items with an empty identifier are not buttons and are left out.
    for (const CrossToolbarItemPtr &item : window->xToolbar()->xItems()) {
        if (!item->Identifier.isEmpty())
            items.append(item->Identifier);
    }
    return items;
}

QStringList rows(SidebarListbox *list)
{
    QStringList texts;
    for (int row = 0; row < list->ListCount(); ++row)
        texts.append(list->Cell(row, 0) + QLatin1Char('|') + list->Cell(row, 1));
    return texts;
}

} // namespace

class TestPreferencesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // m_window is passed so every refresh the preferences send also increases its reloads counter.
    void initTestCase() { installPreferences(&m_window); }

    void init()
    {
        forgetAccounts();
        // Removing the state makes each test open on the default pane unless it stores one itself.
        CorePreferences::SetPrefsDictionaryValue(kState, std::nullopt);
        m_window.reloads = 0;
    }

    void cleanup()
    {
        for (QWidget *window : fw::WindowRegistry::instance().windows()) {
            // Every preferences window is closed and awaited, so the next test's openPreferences
            // builds a new one.
            if (auto *preferences = qobject_cast<wndPreferences *>(window))
                closeAndForget(preferences);
        }
        for (wndServerEditInfo *editor : openEditors())
            editor->close();
        // Some tests turn debugging on, so it is turned back off before the next test.
        Startup::CachedDebugMode = false;
    }

    void theFirstOpening()
    {
        // The file is read before opening, so the comparison below can show that opening wrote
        // nothing.
        const QByteArray before = preferenceFile();
        wndPreferences *window = openPreferences();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("General"));
        // The General pane's content is 481 by 100; the other panes keep the width of 481 and
        // change only the height.
        QCOMPARE(contentSize(window), QSize(481, 100));
        QCOMPARE(window->panMain()->Value(), 0);
        QCOMPARE(highlighted(window), QStringList{QStringLiteral("btnGeneral")});
        QVERIFY(window->xToolbar()->Visible());
        QCOMPARE(window->xToolbar()->ViewMode(), 1);
        QCOMPARE(window->xToolbar()->ViewSize(), 1);
        QVERIFY(!window->HasMinimizeBoxTVX() && !window->HasMaximizeBoxTVX() && window->HasCloseBoxTVX());
        // Setting the boxes stored none of their keys.
        QCOMPARE(preferenceFile(), before);
        QVERIFY(window->chkPreferCompanyName()->Value());
        QVERIFY(!window->chkLastResortCompanyName()->Value());
        QVERIFY(window->chkServersIncludeSystemSMTP()->Value());
        // Never in the Window menu.
        CoreBasicUI::WindowMenuCreate();
        // Without a Window menu the check is skipped, and the flag below is still tested.
        if (QMenu *menu = CoreBasicUI::WindowMenu()) {
            for (QAction *action : menu->actions())
                QVERIFY(action->text() != QStringLiteral("General"));
        }
        QVERIFY(!window->IncludeInWindowMenu);
    }

    void theStoredPane_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("highlight");
        // A stored 7 shows the Debug pane, 441 high, with no button highlighted, since with
        // debugging off the toolbar has no Debug button; a stored -2 falls back to General.
        QTest::newRow("beyond the last") << 7 << "Debug" << 441 << QStringList{};
        QTest::newRow("below the first") << -2 << "General" << 100 << QStringList{"btnGeneral"};
        QTest::newRow("Servers") << 1 << "Servers" << 330 << QStringList{"btnServers"};
        QTest::newRow("Software Update") << 2 << "Software Update" << 215 << QStringList{"btnSoftwareUpdate"};
    }
    void theStoredPane()
    {
        QFETCH(int, stored);
        FWDictionary state;
        // LastPanel is stored as a plain int in the state dictionary, as the closed window would
        // leave it.
        state.setValue(QStringLiteral("LastPanel"), stored);
        CorePreferences::SetPrefsDictionaryValue(kState, state);
        wndPreferences *window = openPreferences();
        QTEST(window->windowTitle(), "title");
        QFETCH(int, height);
        QCOMPARE(contentSize(window), QSize(481, height));
        QTEST(highlighted(window), "highlight");
    }

    void closingRemembersThePane()
    {
        wndPreferences *window = openPreferences();
        window->ChangeTitle(wndPreferences::Servers, false);
        // Closing stores the Servers pane, so the next opening starts there at 330 high.
        closeAndForget(window);
        window = openPreferences();
        QCOMPARE(window->windowTitle(), QStringLiteral("Servers"));
        QCOMPARE(contentSize(window), QSize(481, 330));
        window->ChangeTitle(wndPreferences::General, false);
        closeAndForget(window);
        // Going back to General leaves no LastPanel key at all rather than a stored 0.
        QVERIFY(!CorePreferences::GetPrefsDictionaryValue(kState)->HasKey(QStringLiteral("LastPanel")));
        window = openPreferences();
        QCOMPARE(window->windowTitle(), QStringLiteral("General"));
    }

    void theDebugItemNeedsDebugging()
    {
        wndPreferences *window = openPreferences();
        QCOMPARE(toolbarButtons(window),
                 (QStringList{"btnGeneral", "btnServers", "btnSoftwareUpdate"}));
        closeAndForget(window);
        // Debug mode is read when the window is built, so a new window is opened after setting it.
        Startup::CachedDebugMode = true;
        window = openPreferences();
        QCOMPARE(toolbarButtons(window),
                 (QStringList{"btnGeneral", "btnServers", "btnSoftwareUpdate", "btnDebug"}));
        for (const CrossToolbarItemPtr &item : window->xToolbar()->xItems()) {
            if (item->Identifier.isEmpty())
                continue;
            // Every button has a 1x picture 32 wide and a 2x picture 64 wide, both for the plain
            // and the selected icon.
            for (const PictureTVXPtr &pair : {item->Icon, item->SelectedIcon}) {
                QCOMPARE(pair->Pic->width(), 32);
                QCOMPARE(pair->Pic2x->width(), 64);
            }
        }
    }

    void asecondRequestBringsTheSameWindowForward()
    {
        wndPreferences *window = openPreferences();
        window->ChangeTitle(wndPreferences::Servers, false);
        // The preference is changed while the window is open, to show that a second request does
        // not fill the boxes again.
        CorePreferences::SetPrefsValue(QStringLiteral("PreferCompanyName"), false);
        QCOMPARE(openPreferences(), window);
        QCOMPARE(preferencesWindows(), 1);
        QCOMPARE(window->windowTitle(), QStringLiteral("Servers"));
        // Not filled again.
        QVERIFY(window->chkPreferCompanyName()->Value());
        // init does not reset this key, so the test sets it back to true itself.
        CorePreferences::SetPrefsValue(QStringLiteral("PreferCompanyName"), true);
    }

    void theToolbarSwitchesSmoothly()
    {
        wndPreferences *window = openPreferences();
        window->xToolbar()->ButtonPressed(QStringLiteral("btnSoftwareUpdate"));
        // The blank page shows while the window grows.
        QCOMPARE(window->panMain()->Value(), 4);
        QCOMPARE(window->windowTitle(), QStringLiteral("Software Update"));
        QCOMPARE(highlighted(window), QStringList{QStringLiteral("btnSoftwareUpdate")});
        // The blank page gives way to the Software Update page once the window has grown, and the
        // content is then 215 high.
        QTRY_COMPARE(window->panMain()->Value(), 2);
        QCOMPARE(contentSize(window), QSize(481, 215));
        window->xToolbar()->ButtonPressed(QStringLiteral("btnSoftwareUpdate"));
        // Pressing the button of the pane already shown leaves page 2 in place.
        QCOMPARE(window->panMain()->Value(), 2);
        // A second click before the first switch has ended wins.
        window->xToolbar()->ButtonPressed(QStringLiteral("btnServers"));
        window->xToolbar()->ButtonPressed(QStringLiteral("btnGeneral"));
        // Only the last press, General, is left showing; the Servers switch is dropped.
        QTRY_COMPARE(window->panMain()->Value(), 0);
        QTRY_COMPARE(contentSize(window), QSize(481, 100));
        QCOMPARE(window->panMain()->Value(), 0);
        // The shown pane agrees with the page panel once the switch has ended.
        QCOMPARE(window->shownPane(), 0);
    }

    void hidingTheToolbarLastsOnlyUntilClosing()
    {
        wndPreferences *window = openPreferences();
        // handleMenuItem returns true when it handles the item; hiding the toolbar leaves the
        // content size unchanged.
        QVERIFY(window->handleMenuItem(QStringLiteral("ViewHideShowToolbar")));
        QVERIFY(!window->xToolbar()->Visible());
        QCOMPARE(contentSize(window), QSize(481, 100));
        closeAndForget(window);
        window = openPreferences();
        // The hidden toolbar is not stored, so a new window shows it again.
        QVERIFY(window->xToolbar()->Visible());
    }

    void eachBoxStoresItsKey_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("refreshes");
        // Only the two system-server boxes refresh the server lists; the others must leave
        // m_window.reloads unchanged.
        QTest::newRow("company name") << "chkPreferCompanyName" << "PreferCompanyName" << false;
        QTest::newRow("last resort") << "chkLastResortCompanyName" << "LastResortCompanyName" << false;
        QTest::newRow("font previews") << "chkShowFontPreviews" << "ShowFontPreviews" << false;
        QTest::newRow("system POP3") << "chkServersIncludeSystemPOP3" << "IncludeSystemPOP3Servers" << true;
        QTest::newRow("system SMTP") << "chkServersIncludeSystemSMTP" << "IncludeSystemSMTPServers" << true;
    }
    void eachBoxStoresItsKey()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(bool, refreshes);
        wndPreferences *window = openPreferences();
        auto *check = qobject_cast<CheckboxTVX *>(window->_ControlByName(box));
        QVERIFY(check);
        // The pair is built from the value before any click, so a box starting true expects false
        // after the first click and true after the second.
        for (const bool value : {!check->Value(), check->Value()}) {
            const int reloads = m_window.reloads;
            check->click();
            QCOMPARE(check->Value(), value);
            QCOMPARE(CorePreferences::AppGetKeyTVX(QString(), key).toBool(), value);
            // Each click of a refreshing box reloads the lists once, and the others never do.
            QCOMPARE(m_window.reloads - reloads, refreshes ? 1 : 0);
        }
        // Each box writes its own key only.
        static const QStringList keys{"PreferCompanyName", "LastResortCompanyName", "ShowFontPreviews",
                                      "IncludeSystemPOP3Servers", "IncludeSystemSMTPServers"};
        // A key that was never written reads as an invalid variant, which shows the click stored
        // nothing else.
        for (const QString &other : keys) {
            if (other != key)
                QVERIFY2(!CorePreferences::AppGetKeyTVX(QString(), other).isValid(), qPrintable(other));
        }
        CorePreferences::SetPrefsValue(key, false, true);
    }

    void theListKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("editors");
        QTest::addColumn<QStringList>("left");
        // After forgetAccounts the two accounts get ids 1 and 2, so an untouched list reads Work#1
        // then Home#2.
        const QStringList both{"Work#1", "Home#2"};
        // Return and Enter (character 3) open one editor on the selected row; Backspace and Delete
        // (127) remove it; without a selection all four are taken but do nothing, and a letter is
        // not taken.
        QTest::newRow("Return") << "\r" << true << true << 1 << both;
        QTest::newRow("Enter") << QString(QChar(3)) << true << true << 1 << both;
        QTest::newRow("Backspace") << "\b" << true << true << 0 << QStringList{"Home#2"};
        QTest::newRow("Delete") << QString(QChar(127)) << true << true << 0 << QStringList{"Home#2"};
        QTest::newRow("Return, nothing selected") << "\r" << false << true << 0 << both;
        QTest::newRow("Enter, nothing selected") << QString(QChar(3)) << false << true << 0 << both;
        QTest::newRow("Backspace, nothing selected") << "\b" << false << true << 0 << both;
        QTest::newRow("Delete, nothing selected") << QString(QChar(127)) << false << true << 0 << both;
        QTest::newRow("a letter") << "h" << true << false << 0 << both;
    }
    void theListKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, selected);
        ServerAccountStore::append(Kind::SMTP, makeAccount("Work", "smtp.example.org", 25, -1));
        ServerAccountStore::append(Kind::SMTP, makeAccount("Home", "mail.example.net", 587, 3));
        // The accounts are saved before the window opens, so the stored list also holds two
        // entries.
        ServerAccountStore::save(Kind::SMTP);
        wndPreferences *window = openPreferences();
        SidebarListbox *list = window->lstServersSMTP();
        QCOMPARE(rows(list), (QStringList{"Work|smtp.example.org", "Home|mail.example.net"}));
        if (selected)
            list->ListIndex(0);
        // Edit and Remove are enabled exactly when a row is selected.
        QCOMPARE(window->btnServersSMTPEdit()->isEnabled(), selected);
        QCOMPARE(window->btnServersSMTPRemove()->isEnabled(), selected);
        // KeyDown reports whether the list took the key.
        QTEST(list->on.KeyDown(key), "handled");
        QTEST(int(openEditors().size()), "editors");
        if (!openEditors().isEmpty())
            QCOMPARE(openEditors().first()->txtName()->text(), QStringLiteral("Work"));
        QTEST(accountNames(Kind::SMTP), "left");
        QCOMPARE(list->ListCount(), int(ServerAccountStore::accounts(Kind::SMTP).size()));
        // Exactly one account left means the row removed one.
        if (ServerAccountStore::accounts(Kind::SMTP).size() == 1) {
            // Removed at once, stored, and no row left selected.
            QCOMPARE(CorePreferences::GetPrefsDictionariesValue(QStringLiteral("UserSpecifiedSMTPServers")).size(), 1);
            QCOMPARE(list->SelCount(), 0);
            QVERIFY(!window->btnServersSMTPRemove()->isEnabled());
        }
    }

    void typingMovesTheSelection()
    {
        ServerAccountStore::append(Kind::POP3, makeAccount("Work", "pop.example.org", 110, -1));
        // These accounts are not saved; the list shows what is held in memory.
        ServerAccountStore::append(Kind::POP3, makeAccount("Home", "pop.example.net", 110, -1));
        wndPreferences *window = openPreferences();
        // Typing H moves the selection to the row whose name starts with it, Home at index 1.
        QTest::keyClick(window->lstServersPOP3(), Qt::Key_H);
        QCOMPARE(window->lstServersPOP3()->ListIndex(), 1);
        QVERIFY(window->btnServersPOP3Edit()->isEnabled());
    }

    void anAccountAddedFromTheWindowShowsUp()
    {
        wndPreferences *window = openPreferences();
        window->btnServersPOP3Add()->Push();
        QCOMPARE(openEditors().size(), 1);
        wndServerEditInfo *editor = openEditors().first();
        // A new POP3 account starts with port 110 in the editor.
        QCOMPARE(editor->txtPort()->text(), QStringLiteral("110"));
        editor->txtName()->setText(QStringLiteral("Inbox"));
        editor->txtServer()->setText(QStringLiteral("pop.example.org"));
        editor->btnModify()->click();
        // The account stored by Modify appears in the POP3 list, and the SMTP list stays empty.
        QCOMPARE(rows(window->lstServersPOP3()), QStringList{"Inbox|pop.example.org"});
        QCOMPARE(window->lstServersSMTP()->ListCount(), 0);
        // A double click on the row edits it; on no row, nothing opens.
        window->lstServersPOP3()->on.DoubleClick();
        QVERIFY(openEditors().isEmpty());
        window->lstServersPOP3()->ListIndex(0);
        window->lstServersPOP3()->on.DoubleClick();
        QCOMPARE(openEditors().size(), 1);
    }

    void aHeadingSortOutlastsReloads()
    {
        for (const char *name : {"b", "a", "c"})
            ServerAccountStore::append(Kind::SMTP, makeAccount(name, "x", 25, -1));
        wndPreferences *window = openPreferences();
        SidebarListbox *list = window->lstServersSMTP();
        // Before any header is pressed, the rows keep the order the accounts were appended in.
        QCOMPARE(rows(list), (QStringList{"b|x", "a|x", "c|x"}));
        // Pressing header 0 sorts by name, ascending.
        list->PressHeader(0);
        QCOMPARE(rows(list), (QStringList{"a|x", "b|x", "c|x"}));
        // Storing a new account reloads the list, and the sort set above still holds, so "aa"
        // lands between "a" and "b".
        ServerAccountStore::storeEdited(Kind::SMTP, makeAccount("aa", "y", 25, -1));
        QCOMPARE(rows(list), (QStringList{"a|x", "aa|y", "b|x", "c|x"}));
    }

    void theUpdatePaneIsReachedFromOutside()
    {
        // The first call comes before any window exists.
        CoreWhiteLabel::SoftwareUpdateRefreshAutoCheckGUI(true);
        wndPreferences *window = openPreferences();
        CoreWhiteLabel::SoftwareUpdateRefreshAutoCheckGUI(true);
        // Once the window is open, the call sets the check-at-startup box to the value it is
        // given.
        QVERIFY(window->ccSoftwareUpdate1()->chkSUCheckAtStartup()->Value());
        CoreWhiteLabel::SoftwareUpdateRefreshAutoCheckGUI(false);
        QVERIFY(!window->ccSoftwareUpdate1()->chkSUCheckAtStartup()->Value());
        CoreWhiteLabel::SoftwareUpdateProgress(10, 100, true, QStringLiteral("Checking..."));
        // A progress report leaves the update pane at its height of 215.
        QCOMPARE(window->ccSoftwareUpdate1()->height(), 215);
    }

private:
    // The installed window services keep a pointer to m_window, and as a member it lasts as long
    // as the test object.
    ListsWindow m_window;
};

QTEST_MAIN(TestPreferencesWindow)
#include "tst_preferenceswindow.moc"
