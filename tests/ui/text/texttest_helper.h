// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/Clock.h"
#include "platform/speech/Speech.h"

#include <QMainWindow>
#include <QPoint>
#include <QStringList>

#include <memory>

class QMenu;
class QWidget;

// Speech that records what it was asked to do.
class RecordingSpeech : public fw::Speech::Backend
{
public:
    bool engine = true;
    QStringList calls; // "say:<text>" and "stop"
    bool available() override { return engine; }
    void say(const QString &text) override { calls.append(QStringLiteral("say:") + text); }
    void stop() override { calls.append(QStringLiteral("stop")); }
};

// A shown, active window with the Edit and Speech menus of the menu bar, a
// recording speech engine and a clock driven by hand. One per test class.
class TextTestWindow : public QMainWindow
{
    Q_OBJECT

public:
    TextTestWindow();
    ~TextTestWindow() override;

    std::shared_ptr<RecordingSpeech> speech = std::make_shared<RecordingSpeech>();

    // Puts a control on the window, shown; the window owns it.
    template <typename Control>
    Control *add(Control *control)
    {
        addControl(control);
        return control;
    }
    void addControl(QWidget *control);
    // Deletes the controls added so far.
    void clear();

    // Ticks (1/60 s) of the hand-driven clock.
    void setTicks(double ticks) { m_microseconds = ticks * 1e6 / 60.0 + 1.0; }
    void advanceTicks(double ticks) { m_microseconds += ticks * 1e6 / 60.0; }

private:
    double m_microseconds = 1e9;
    Clock::Source m_previousClock;
};

// Gives the widget the focus and waits until it has it.
bool focusOn(QWidget *widget);

// The Edit and Speech items of the menu bar that are enabled after an
// enabling pass with the focus where it is.
QStringList enabledMenuItems();
// Chooses the menu bar's item of that name; true when a handler took it.
bool chooseMenuItem(const QString &name);

// A context menu opened on the widget: its entries top to bottom ("-" for a
// separator, "Speech/Start Speaking" for a submenu's item), those of them
// that were enabled, and what was chosen.
struct ContextMenuSeen
{
    QStringList entries;
    QStringList enabled;
};
// Opens the widget's context menu (by a right click when asked, else by the
// keyboard's menu key) and chooses the entry of that caption, if any.
ContextMenuSeen openContextMenu(QWidget *widget, const QString &choose = QString(), bool byMouse = false,
                                QPoint at = QPoint(5, 5));
