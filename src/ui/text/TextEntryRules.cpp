// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/TextEntryRules.h"

#include "core/FrameworkFormat.h"
#include "core/FrameworkText.h"
#include "core/UniversalExtension.h"
#include "platform/gui/BuiltInEditing.h"
#include "platform/gui/Clock.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/speech/Speech.h"
#include "ui/services/MenuItems.h"

#include <QAction>
#include <QKeyEvent>

#include <cmath>

namespace TextEntryRules {

namespace {
// An empty key passes, and only the first character's code is tested, so a key whose text starts
// with a control character passes whatever follows it.
bool passesAlways(const QString &key)
{
    if (key.isEmpty())
        return true;
    const char16_t code = key.at(0).unicode();
    return code <= 31 || code == 127;
}
} // namespace

bool refusesKey(const NumberMode &mode, const QString &key, const QString &text, int selStart)
{
    const QString point = QStringLiteral(".");
    // Currency returns before the number checks and has no sign rules of its own: a "-" or "+" is
    // refused here even when allowNegative or allowFirstPlus is set.
    if (mode.currency) {
        if (FWText::IsNumeric(key) || (key == point && !text.contains(point)) || passesAlways(key))
            return false;
        return true;
    }
    if (mode.number) {
        if (FWText::IsNumeric(key))
            return false;
        // The point test looks at the whole text, including any selection: with "1.5" fully
        // selected, typing "." is still refused.
        if (key == point && !text.contains(point) && mode.allowDecimal)
            return false;
        // Only the insertion point is checked, so "-" at position 0 passes even when the text
        // already begins with one.
        if (mode.allowNegative && selStart == 0 && key == QLatin1String("-"))
            return false;
        if (passesAlways(key))
            return false;
        if (mode.allowFirstPlus && key == QLatin1String("+") && selStart == 0)
            return false;
        return true;
    }
    return false;
}

QString normalised(const NumberMode &mode, const QString &text)
{
    // Currency has no empty case, so an empty text comes back as the formatted zero.
    if (mode.currency)
        return FWText::Format(FWText::Val(text), QStringLiteral("0.00"));
    if (!mode.number)
        return text;
    double value = FWText::Val(text);
    // The empty case needs both a zero value and an empty text: "0" and "abc" go on and come out
    // as numbers.
    if (mode.allowEmpty && value == 0 && text.isEmpty())
        return QString();
    // The sign is dropped before rounding down, so "-3.7" with neither negatives nor decimals
    // allowed becomes 3.7 and then 3, not -4.
    if (!mode.allowNegative)
        value = std::fabs(value);
    if (!mode.allowDecimal)
        value = std::floor(value);
    return UniversalExtension::ToStringTVX(value, false, -1);
}

TrailingLineEnds trailingLineEnds(const QString &text)
{
    TrailingLineEnds ends;
    // Scanning from the end, a CR LF pair counts as one line end: "ab\r\n" gives count 1 and kept
    // 2, while "ab\n\r" gives count 2 and kept 2.
    ends.kept = text.size();
    while (ends.kept > 0) {
        const QChar last = text.at(ends.kept - 1);
        if (last == u'\n' && ends.kept >= 2 && text.at(ends.kept - 2) == u'\r')
            ends.kept -= 2;
        else if (last == u'\r' || last == u'\n')
            ends.kept -= 1;
        else
            break;
        ++ends.count;
    }
    return ends;
}

bool isRealFocusMove(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

bool runEditKey(QKeyEvent *event, fw::MenuTarget &control, QWidget *textWidget)
{
    const QString command = fw::BuiltInEditing::itemForKey(event);
    if (command.isEmpty())
        return false;
    // The control's handler gets the command first; only a command it does not take falls to the
    // widget's built-in editing, and the key is accepted either way.
    if (!control.handleMenuItem(command))
        fw::BuiltInEditing::perform(textWidget, command);
    event->accept();
    return true;
}

double startPress(double &lastPressTicks)
{
    const double previous = lastPressTicks;
    lastPressTicks = double(Clock::Ticks());
    return previous;
}

bool endsDoubleClick(double previousPressTicks, double &lastPressTicks)
{
    constexpr double kDoubleClickTicks = 60;
    // Example: a press at 100 after one at 70 is a gap of 30 and ends a double click; after one at
    // 30 the gap is 70 and it does not.
    if (lastPressTicks - previousPressTicks > kDoubleClickTicks)
        return false;
    lastPressTicks = -1;
    return true;
}

void enableSelectAllAndSpeech(qint32 selectionLength, const QString &text, bool mayBeSpoken)
{
    if (QAction *selectAll = MenuItems::EditSelectAll())
        selectAll->setEnabled(selectionLength != text.size() && !text.isEmpty());
    const bool speech = fw::Speech::available();
    if (QAction *start = MenuItems::SpeechStartSpeaking()) {
        // Enabled for a text, never disabled for an empty one: a holder's
        // enabling may have offered it for something else.
        if (!speech || !mayBeSpoken)
            start->setEnabled(false);
        else if (!text.isEmpty())
            start->setEnabled(true);
    }
    if (QAction *stop = MenuItems::SpeechStopSpeaking())
        stop->setEnabled(speech);
}

void setEnabledColor(QWidget &control, QPalette::ColorRole role, const QColor &color)
{
    QPalette colours = control.palette();
    // Both the active and inactive groups get the colour, so it stays when the window loses the
    // focus.
    colours.setColor(QPalette::Active, role, color);
    colours.setColor(QPalette::Inactive, role, color);
    control.setPalette(colours);
}

} // namespace TextEntryRules
