// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/CoreBasicUIServices.h"

#include "platform/gui/WindowRegistry.h"
#include "platform/system/FWErrors.h"

#include <QApplication>
#include <QPalette>
#include <QStyleHints>

namespace CoreBasicUI {

namespace {
QColor s_darkHighlight(0, 0, 0);
QColor s_inactiveHighlight(0, 0, 0);
} // namespace

void ActivateApplication()
{
    // Every window on screen comes in front of other programs' windows: they
    // are raised from the backmost to the frontmost, so they keep their
    // order among themselves, and the frontmost takes the focus.
    fw::WindowRegistry &registry = fw::WindowRegistry::instance();
    QWidget *front = nullptr;
    for (int i = registry.windowCount() - 1; i >= 0; --i) {
        QWidget *window = registry.window(i);
        if (!window || !window->isVisible() || window->isMinimized())
            continue;
        window->raise();
        front = window;
    }
    if (front)
        front->activateWindow();
}

void AskToRate() {}

bool ButtonsAcceptFocus()
{
    // The platform's counterpart of "full keyboard access to all controls".
    return QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls;
}

bool ParentsEnabledTVX(const QWidget *control)
{
    if (!control)
        throw NilObjectException(QStringLiteral("No control"));
    for (const QWidget *current = control; current; current = current->parentWidget()) {
        // Qt's own flag of an explicitly disabled widget, whatever its
        // parents say.
        if (current->testAttribute(Qt::WA_ForceDisabled))
            return false;
        if (current->isWindow())
            break;
    }
    return true;
}

QColor DarkHighlightColor()
{
    return s_darkHighlight;
}

QColor InactiveHighlightColor()
{
    return s_inactiveHighlight;
}

void setDarkHighlightColor(const QColor &color)
{
    s_darkHighlight = color;
}

void setInactiveHighlightColor(const QColor &color)
{
    s_inactiveHighlight = color;
}

void loadHighlightColors()
{
    const QPalette palette = QApplication::palette();
    s_darkHighlight = palette.color(QPalette::Active, QPalette::Highlight);
    s_inactiveHighlight = palette.color(QPalette::Inactive, QPalette::Highlight);
}

std::shared_ptr<LegacyUpdateEngine> &xUpdateChecker()
{
    static std::shared_ptr<LegacyUpdateEngine> checker;
    return checker;
}

std::shared_ptr<SparkleTVX> &xSparkleChecker()
{
    static std::shared_ptr<SparkleTVX> checker;
    return checker;
}

} // namespace CoreBasicUI

TimerChangePaneCheck::TimerChangePaneCheck(QObject *parent)
    : Timer(parent)
{
    setPeriod(50);
}
