// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "delivery/core/DeliveryDisplay.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class DeliveryView;

// The delivery log and the progress page as the run leaves them, brought to
// the window at most once per display tick (and at once at the end of each
// state), so thousands of messages a second cost a handful of repaints. The
// log keeps every line as it is written, but for its control characters; the
// window gets the new ones in one batch.
class DeliveryProgress : public QObject
{
    Q_OBJECT

public:
    explicit DeliveryProgress(DeliveryView &view, QObject *parent = nullptr);

    static constexpr int kDisplayIntervalMs = 100;
    void setDisplayInterval(int milliseconds) { m_tick.setInterval(milliseconds); }
    // The display tick runs while a run is under way.
    void startTicking();
    void stopTicking();

    // Every line enters the log here, the server's greetings, replies and
    // reasons among them: their control characters are shown as symbols
    // (ControlPictures), in the list and in the saved log alike.
    void appendLine(const QString &line);
    void appendLines(const QStringList &lines);
    void clearLog();
    const QStringList &lines() const { return m_lines; }

    const DeliveryDisplay &display() const { return m_display; }
    // The display to change; the change reaches the window with the next
    // flush.
    DeliveryDisplay &edit();

    // progCompletion as its setter works: setting the value rewrites the
    // percentage from the maximum of that moment; setting the maximum alone
    // leaves the label as it is.
    void setMainValue(qint32 value);
    void setMainMaximum(qint32 maximum);
    // Maximum, then value.
    void setMain(qint32 value, qint32 maximum);
    void setSecondary(qint32 value, qint32 maximum);

    // Brings the window up to date now.
    void flush();

    // How often the window was brought up to date, for the tests of the
    // display's pace.
    int flushCount() const { return m_flushes; }

private:
    DeliveryView &m_view;
    QTimer m_tick;
    QStringList m_lines;
    qsizetype m_shownLines = 0;
    DeliveryDisplay m_display;
    DeliveryDisplay m_shown;
    bool m_firstShown = false;
    int m_flushes = 0;
};
