// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainMenuBar.h"

#include "app/RecentMenuItem.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/windows/WindowMenu.h"

#include <QMenu>

namespace {

// Every item lives in the one shared dispatcher; this class only fills it.
fw::MenuDispatcher &menus()
{
    return fw::MenuDispatcher::instance();
}

// The parent item is not auto-enabled, so code must enable it, as the application's enabling pass
// does for FileOpenRecent; the submenu takes the item's name as its object name and is returned
// for filling.
QMenu *submenu(QMenu *parent, const QString &name, const QString &text)
{
    auto *item = new fw::MenuItem(name, text, parent);
    item->AutoEnable = false;
    item->setMenu(new QMenu(text, parent));
    item->menu()->setObjectName(name);
    menus().appendItem(parent, item);
    return item->menu();
}

} // namespace

// Built on the first call and never deleted, so the menus outlast every window; later calls return
// the same object.
MainMenuBar &MainMenuBar::instance()
{
    // A function-local static, so construction happens once even when several threads make the
    // first call.
    static MainMenuBar *bar = new MainMenuBar;
    return *bar;
}

// The order of these calls is the order of the menus in the bar.
MainMenuBar::MainMenuBar()
{
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled5();
    Untitled6();
}

// Ctrl, or Ctrl+Shift when shift is set: command(Qt::Key_S, true) gives Ctrl+Shift+S. The key must
// be a Qt::Key value, since it is cast straight to one.
QKeySequence MainMenuBar::command(int key, bool shift)
{
    return QKeySequence(QKeyCombination(shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier,
                                        Qt::Key(key)));
}

void MainMenuBar::addItem(QMenu *menu, const QString &name, const QString &text, const QKeySequence &shortcut,
                          bool autoEnable)
{
    // A "-" text becomes a textless separator item that keeps the given AutoEnable; any other text
    // goes to the dispatcher as a normal item.
    if (text == QLatin1String("-")) {
        auto *separator = new fw::MenuItem(name, QString(), menu);
        separator->setSeparator(true);
        separator->AutoEnable = autoEnable;
        menus().appendItem(menu, separator);
        return;
    }
    menus().addItem(menu, name, text, shortcut, autoEnable);
}

// New, Open and the Open Recent parent are enabled by the application's enabling pass rather than
// automatically, while Quit enables itself.
void MainMenuBar::Untitled0()
{
    QMenu *file = menus().addMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    addItem(file, QStringLiteral("FileNew"), QStringLiteral("New"), command(Qt::Key_N), false);
    addItem(file, QStringLiteral("FileOpen"), QStringLiteral("Open..."), command(Qt::Key_O), false);
    addItem(file, QStringLiteral("UntitledSeparator5"), QStringLiteral("-"), {}, true);
    QMenu *recent = submenu(file, QStringLiteral("FileOpenRecent"), QStringLiteral("Open Recent"));
    // Twelve entries, the count kRecentEntries in AppRecentFiles expects; entry 0 starts as Clear
    // Menu, the same layout clearRecentMenu gives an empty list.
    for (qint32 index = 0; index < 12; ++index) {
        auto *entry = new RecentMenuItem(index, recent);
        entry->setEntryText(index == 0 ? QStringLiteral("Clear Menu") : QString());
        menus().appendItem(recent, entry);
    }
    addItem(file, QStringLiteral("UntitledSeparator4"), QStringLiteral("-"), {}, true);
    addItem(file, QStringLiteral("FileClose"), QStringLiteral("Close"), command(Qt::Key_W), false);
    addItem(file, QStringLiteral("FileSave"), QStringLiteral("Save"), command(Qt::Key_S), false);
    addItem(file, QStringLiteral("FileSaveAs"), QStringLiteral("Save As..."), command(Qt::Key_S, true), false);
    addItem(file, QStringLiteral("UntitledSeparator8"), QStringLiteral("-"), {}, true);
    addItem(file, QStringLiteral("FileDeliverMessage"), QStringLiteral("Deliver Message..."), command(Qt::Key_D),
            false);
    addItem(file, QStringLiteral("UntitledSeparator"), QStringLiteral("-"), {}, false);
    addItem(file, QStringLiteral("FileQuit"), QStringLiteral("&Quit"), command(Qt::Key_Q), true);
}

void MainMenuBar::Untitled1()
{
    // The editing items enable themselves automatically; the Speech submenu's items and
    // Preferences do not.
    QMenu *edit = menus().addMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    addItem(edit, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), command(Qt::Key_Z), true);
    addItem(edit, QStringLiteral("UntitledMenu1"), QStringLiteral("-"), {}, true);
    addItem(edit, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), command(Qt::Key_X), true);
    addItem(edit, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), command(Qt::Key_C), true);
    addItem(edit, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), command(Qt::Key_V), true);
    addItem(edit, QStringLiteral("EditClear"), QStringLiteral("&Delete"), {}, true);
    addItem(edit, QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"), command(Qt::Key_A), true);
    addItem(edit, QStringLiteral("UntitledMenu0"), QStringLiteral("-"), {}, true);
    // Speech is a submenu, so its parent item, like Open Recent, does not enable itself.
    QMenu *speech = submenu(edit, QStringLiteral("EditSpeech"), QStringLiteral("Speech"));
    addItem(speech, QStringLiteral("SpeechStartSpeaking"), QStringLiteral("Start Speaking"), {}, false);
    addItem(speech, QStringLiteral("SpeechStopSpeaking"), QStringLiteral("Stop Speaking"), {}, false);
    addItem(edit, QStringLiteral("UntitledSeparator3"), QStringLiteral("-"), {}, true);
    // Ctrl+Comma; Preferences is among the items App::Event_EnableMenuItems enables, and it is
    // bound to its handler by this name.
    addItem(edit, QStringLiteral("EditPreferences"), QStringLiteral("Preferences..."), command(Qt::Key_Comma), false);
}

void MainMenuBar::Untitled2()
{
    QMenu *view = menus().addMenu(QStringLiteral("ViewMenu"), QStringLiteral("View"));
    addItem(view, QStringLiteral("ViewHideShowToolbar"), QStringLiteral("Show Toolbar"), {}, false);
    // The text ends in the single ellipsis character, unlike the three dots the other items use.
    addItem(view, QStringLiteral("ViewCustomizeToolbar"), QStringLiteral("Customize Toolbar\u2026"), {}, false);
}

// No format item enables itself; they stay disabled until other code turns them on.
void MainMenuBar::Untitled3()
{
    QMenu *format = menus().addMenu(QStringLiteral("FormatMenu"), QStringLiteral("Format"));
    addItem(format, QStringLiteral("FormatShowFonts"), QStringLiteral("Show Fonts"), command(Qt::Key_T), false);
    addItem(format, QStringLiteral("UntitledSeparator11"), QStringLiteral("-"), {}, true);
    addItem(format, QStringLiteral("FormatBold"), QStringLiteral("Bold"), command(Qt::Key_B), false);
    addItem(format, QStringLiteral("FormatItalic"), QStringLiteral("Italic"), command(Qt::Key_I), false);
    addItem(format, QStringLiteral("FormatUnderline"), QStringLiteral("Underline"), command(Qt::Key_U), false);
    addItem(format, QStringLiteral("UntitledSeparator6"), QStringLiteral("-"), {}, true);
    // Bigger and Smaller take Ctrl with the plus and minus keys; Align Left and Right take the
    // brace keys.
    addItem(format, QStringLiteral("FormatBigger"), QStringLiteral("Bigger"), command(Qt::Key_Plus), false);
    addItem(format, QStringLiteral("FormatSmaller"), QStringLiteral("Smaller"), command(Qt::Key_Minus), false);
    addItem(format, QStringLiteral("UntitledSeparator9"), QStringLiteral("-"), {}, true);
    addItem(format, QStringLiteral("FormatAlignLeft"), QStringLiteral("Align Left"), command(Qt::Key_BraceLeft),
            false);
    addItem(format, QStringLiteral("FormatAlignCenter"), QStringLiteral("Align Center"), {}, false);
    addItem(format, QStringLiteral("FormatAlignRight"), QStringLiteral("Align Right"), command(Qt::Key_BraceRight),
            false);
    addItem(format, QStringLiteral("UntitledSeparator7"), QStringLiteral("-"), {}, true);
    addItem(format, QStringLiteral("FormatTextColor"), QStringLiteral("Text Color..."), command(Qt::Key_L), false);
    addItem(format, QStringLiteral("FormatTextSize"), QStringLiteral("Text Size..."), command(Qt::Key_E), false);
    addItem(format, QStringLiteral("UntitledSeparator10"), QStringLiteral("-"), {}, true);
    addItem(format, QStringLiteral("FormatBackgroundColor"), QStringLiteral("Background Color.."), {}, false);

    // Show/Hide Toolbar and Align Center share Ctrl+|: the styled editor's
    // alignment wins while it has the focus (it enables the item).
    menus().shareShortcut(command(Qt::Key_Bar), {menus().item(QStringLiteral("FormatAlignCenter")),
                                                 menus().item(QStringLiteral("ViewHideShowToolbar"))});
}

// The Window menu is built by CoreBasicUI::buildWindowMenu; calling it here places it between
// Format and Help.
void MainMenuBar::Untitled5()
{
    CoreBasicUI::buildWindowMenu();
}

void MainMenuBar::Untitled6()
{
    // Help, Version History, Contact Support, About and Check for Updates reach the application's
    // handlers through these same item names.
    QMenu *help = menus().addMenu(QStringLiteral("HelpMenu"), QStringLiteral("Help"));
    addItem(help, QStringLiteral("HelpHelp"), QStringLiteral("^0 Help"), command(Qt::Key_Question), false);
    addItem(help, QStringLiteral("OfficialHelpDivider"), QStringLiteral("-"), {}, true);
    addItem(help, QStringLiteral("HelpReleaseNotes"), QStringLiteral("Version History"), {}, false);
    addItem(help, QStringLiteral("HelpReportaBug"), QStringLiteral("Contact Support..."), {}, false);
    addItem(help, QStringLiteral("UntitledSeparator2"), QStringLiteral("-"), {}, true);
    addItem(help, QStringLiteral("HelpAbout"), QStringLiteral("About ^0"), {}, false);
    addItem(help, QStringLiteral("menuDividerHelp1"), QStringLiteral("-"), {}, false);
    addItem(help, QStringLiteral("HelpCheckforUpdates"), QStringLiteral("Check for Updates"), {}, false);
    addItem(help, QStringLiteral("OfficialEndHelpDivider"), QStringLiteral("-"), {}, false);
}

// Read from the shared dispatcher rather than kept here, so menus added with Append are counted as
// well.
int MainMenuBar::Count() const
{
    return int(menus().menus().size());
}

QAction *MainMenuBar::Child(const QString &name) const
{
    return menus().item(name);
}

QMenu *MainMenuBar::Append(const QString &name, const QString &text)
{
    return menus().addMenu(name, text);
}
