// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/core/DeliveryProgress.h"

#include "delivery/core/DeliveryFormulas.h"
#include "delivery/core/DeliveryView.h"
#include "platform/text/ControlPictures.h"

DeliveryProgress::DeliveryProgress(DeliveryView &view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    m_tick.setInterval(kDisplayIntervalMs);
    // Each timeout flushes, so lines and display changes written between ticks reach the view
    // together, once per interval, while ticking runs.
    connect(&m_tick, &QTimer::timeout, this, &DeliveryProgress::flush);
}

void DeliveryProgress::startTicking()
{
    // QTimer::start on an active timer restarts its interval, so a repeated call would push the
    // next flush later; the check keeps the running pace.
    if (!m_tick.isActive())
        m_tick.start();
}

void DeliveryProgress::stopTicking()
{
    m_tick.stop();
}

void DeliveryProgress::appendLine(const QString &line)
{
    m_lines.append(ControlPictures::shown(line));
}

void DeliveryProgress::appendLines(const QStringList &lines)
{
    for (const QString &line : lines)
        appendLine(line);
}

void DeliveryProgress::clearLog()
{
    m_lines.clear();
    // The count must return to zero with the list, or the next flush would take mid() from a stale
    // position and skip new lines.
    m_shownLines = 0;
    m_view.clearLog();
}

DeliveryDisplay &DeliveryProgress::edit()
{
    return m_display;
}

void DeliveryProgress::setMainValue(qint32 value)
{
    m_display.progressValue = value;
    // The label uses the maximum stored at this moment, which is why setMain stores the maximum
    // before the value.
    m_display.completionPercent = DeliveryFormulas::percentText(value, m_display.progressMaximum);
}

void DeliveryProgress::setMainMaximum(qint32 maximum)
{
    m_display.progressMaximum = maximum;
}

void DeliveryProgress::setMain(qint32 value, qint32 maximum)
{
    setMainMaximum(maximum);
    setMainValue(value);
}

void DeliveryProgress::setSecondary(qint32 value, qint32 maximum)
{
    m_display.secondaryMaximum = maximum;
    m_display.secondaryValue = value;
}

void DeliveryProgress::flush()
{
    const bool newLines = m_shownLines < m_lines.size();
    // Before the first flush, m_shown holds only its default, so an unchanged display is still
    // sent once to fill the page.
    const bool changed = !m_firstShown || !(m_display == m_shown);
    if (!newLines && !changed)
        return;
    ++m_flushes;
    if (newLines) {
        // Only the lines after those already shown go out: with 5 lines and 3 shown, the batch
        // holds the last 2.
        const QStringList batch = m_lines.mid(m_shownLines);
        m_shownLines = m_lines.size();
        m_view.appendLogLines(batch);
    }
    if (changed) {
        m_shown = m_display;
        m_firstShown = true;
        m_view.showDisplay(m_display);
    }
}
