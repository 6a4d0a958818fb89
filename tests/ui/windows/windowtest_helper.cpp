// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtest_helper.h"

#include "ui/windows/WindowMenu.h"
#include "ui/windows/WindowPlacement.h"

#include <QMenu>

RecordingWindow::RecordingWindow(const QString &title, fw::FrameType frame, QWidget *parent)
    : WindowTVX(parent, frame)
{
    setWindowTitle(title);
    setObjectName(title);
    // The tests read the flags of closed windows.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(300, 200);
}

void RecordingWindow::onResized()
{
    // Read when the base raises Resized, so a test can tell whether the refresh timer had already
    // stopped by then; it stays true until the first Resized.
    refreshActiveAtResized = resizeRefreshTimer()->isRunning();
    events.append(QStringLiteral("Resized"));
}

QStringList windowMenuEntries()
{
    QStringList entries;
    QMenu *menu = CoreBasicUI::WindowMenu();
    if (!menu)
        return entries;
    // Only window entries are listed. The '-' goes in front after the '*', so an entry that is
    // both checked and disabled reads as '-*' followed by its text.
    for (QAction *action : menu->actions()) {
        if (!qobject_cast<MenuItem_Window *>(action))
            continue;
        QString text = action->text();
        if (action->isChecked())
            text.prepend(QLatin1Char('*'));
        if (!action->isEnabled())
            text.prepend(QLatin1Char('-'));
        entries.append(text);
    }
    return entries;
}
