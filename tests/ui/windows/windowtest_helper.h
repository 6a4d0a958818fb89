// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowTVX.h"

#include <QStringList>

// A window that records the events the base raises to it, in order.
class RecordingWindow : public WindowTVX
{
    Q_OBJECT

public:
    explicit RecordingWindow(const QString &title, fw::FrameType frame = fw::FrameType::Document,
                             QWidget *parent = nullptr);

    QStringList events;
    bool keepOpen = false;
    // The refresh timer's state when Resized was raised.
    bool refreshActiveAtResized = true;

protected:
    void onOpen() override { events.append(QStringLiteral("Open")); }
    void onActivate() override { events.append(QStringLiteral("Activate")); }
    void onDeactivate() override { events.append(QStringLiteral("Deactivate")); }
    void onMaximize() override { events.append(QStringLiteral("Maximize")); }
    void onRestore() override { events.append(QStringLiteral("Restore")); }
    void onClose() override { events.append(QStringLiteral("Close")); }
    void onResized() override;
    void onPositioningComplete() override { events.append(QStringLiteral("PositioningComplete")); }
    bool onCancelClose(bool appQuitting) override
    {
        events.append(QStringLiteral("CancelClose:") + (appQuitting ? QLatin1String("quitting") : QLatin1String("")));
        return keepOpen;
    }
};

// The texts of the Window menu's window entries, top to bottom, with a "*"
// in front of a checked one and a "-" in front of a disabled one.
QStringList windowMenuEntries();
