// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagewindow_helper.h"

#include "core/CorePreferences.h"
#include "model/LocalPreferences.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Clock.h"
#include "platform/gui/WindowRegistry.h"
#include "ui/window_services/AKCore.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace MessageWindowTest {

namespace {

// Counts beeps from the hook; beeps() returns the count and sets it back to zero.
int s_beeps = 0;
// Text of the item the next pop-up menu picks; the chooser clears it after every menu, so one
// answer serves one menu only.
QString s_answer;
QStringList s_lastMenu;
// The hand-driven clock in microseconds, read by the clock source once startClock has run;
// advanceClock and finishAnimations move it forward.
double s_now = 1e9;

} // namespace

// Must run before any window is opened, since it installs the hooks and menu items the windows
// use.
void setUp()
{
    LocalPreferences::install();
    CorePreferences::Load();
    // Every beep goes to the counter that beeps() reads.
    fw::setBeepHook([] { ++s_beeps; });
    // The refresh of the server lists finds the open windows as the
    // application's window services list them.
    Engine::setWindowServices({
        [] {
            QList<QObject *> windows;
            for (QWidget *window : fw::WindowRegistry::instance().windows())
                windows.append(window);
            return windows;
        },
        {},
    });
    // Stands in for showing a pop-up menu: it records each item and returns the one whose text
    // equals s_answer, or null when none does. A checked "Bold", a separator and "Italic" are kept
    // as {"*Bold", "-", "Italic"}.
    wndMessage::setMenuChooser([](QMenu *menu, const QPoint &) -> QAction * {
        s_lastMenu.clear();
        QAction *chosen = nullptr;
        for (QAction *item : menu->actions()) {
            s_lastMenu.append(item->isSeparator()
                                  ? QStringLiteral("-")
                                  : (item->isChecked() ? QStringLiteral("*") : QString()) + item->text());
            // With two items of the same text, the later one wins because chosen is overwritten.
            if (!item->isSeparator() && item->text() == s_answer)
                chosen = item;
        }
        // A menu shown without a new answerNextMenu call gets no item.
        s_answer.clear();
        return chosen;
    });
    fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
    QMenu *file = menus.addMenu(QStringLiteral("FileMenu"), QStringLiteral("File"));
    QMenu *view = menus.addMenu(QStringLiteral("ViewMenu"), QStringLiteral("View"));
    QMenu *format = menus.addMenu(QStringLiteral("FormatMenu"), QStringLiteral("Format"));
    QMenu *window = menus.addMenu(QStringLiteral("WindowMenu"), QStringLiteral("Window"));
    for (const char *name : {"FileSave", "FileSaveAs", "FileDeliverMessage", "FileClose", "DebugLineBreakAnalysis"})
        menus.addItem(file, QString::fromLatin1(name), QString::fromLatin1(name), {}, false);
    for (const char *name : {"ViewHideShowToolbar", "ViewCustomizeToolbar"})
        menus.addItem(view, QString::fromLatin1(name), QString::fromLatin1(name), {}, false);
    for (const char *name : {"FormatBold", "FormatItalic", "FormatUnderline", "FormatBigger", "FormatSmaller",
                             "FormatAlignLeft", "FormatAlignCenter", "FormatAlignRight", "FormatTextColor",
                             "FormatTextSize", "FormatBackgroundColor", "FormatShowFonts"}) {
        // The format items are checkable, so their check marks can appear in lastMenu.
        menus.addItem(format, QString::fromLatin1(name), QString::fromLatin1(name), {}, false)->setCheckable(true);
    }
    for (const char *name : {"WindowMinimize", "WindowZoom"})
        menus.addItem(window, QString::fromLatin1(name), QString::fromLatin1(name), {}, false);
}

wndMessage *openWindow(const FolderItem &file)
{
    // Built in the same order as the application: toolbar, configuration from the file, open, and
    // then a wait for placement to end.
    auto *window = new wndMessage;
    window->SetupToolbar();
    window->ConfigureControls(file);
    window->ensureOpened();
    // If the wait times out, the window is still returned, with only a warning.
    if (!QTest::qWaitFor([window] { return !window->isBeingPlaced(); }))
        qWarning("The message window was not placed.");
    return window;
}

wndMessage *openNewWindow()
{
    return openWindow(FolderItem());
}

wndMessage *openDocumentWindow(const MessageDocument &document, const FolderItem &file)
{
    // The document is copied into the reader. The reader is swapped only around this one open, and
    // the earlier reader is put back, so later windows read their files as usual.
    const auto previous = wndMessage::setDocumentReader([document](const FolderItem &) { return document; });
    wndMessage *window = openWindow(file);
    wndMessage::setDocumentReader(previous);
    return window;
}

void closeAll()
{
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        if (auto *message = qobject_cast<wndMessage *>(window)) {
            // Turned off so that the window is deleted here, at once, rather than later through
            // the event loop.
            message->setAttribute(Qt::WA_DeleteOnClose, false);
            // Their changes go without a question.
            message->ContentsChanged = false;
            message->close();
            delete message;
        }
    }
    // The next window starts afresh, not where the last one was left.
    CorePreferences::SetPrefsDictionaryValue(QStringLiteral("WindowMessage"), std::nullopt);
}

int beeps()
{
    return std::exchange(s_beeps, 0);
}

void answerNextMenu(const QString &itemText)
{
    s_answer = itemText;
}

QStringList lastMenu()
{
    return s_lastMenu;
}

void startClock()
{
    // From here on, Clock reads s_now instead of real time, until stopClock sets an empty source.
    Clock::setSource([] { return s_now; });
}

void finishAnimations()
{
    // Time moves on at every look, so a task that starts late ends as well.
    if (!QTest::qWaitFor([] {
            // Each poll adds one second before checking the task list. QTest::qWaitFor keeps
            // polling until the list is empty or its timeout passes.
            s_now += 1e6;
            return AKCore::Tasks().isEmpty();
        }))
        qWarning("An animation did not finish.");
}

void advanceClock(double seconds)
{
    // Seconds become microseconds: 0.25 adds 250000.
    s_now += seconds * 1e6;
}

void stopClock()
{
    Clock::setSource({});
}

} // namespace MessageWindowTest
