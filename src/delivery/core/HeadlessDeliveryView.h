// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "delivery/core/DeliveryView.h"
#include "merge/MessageDesign.h"
#include "merge/MessageEngine.h"

#include <QTextDocument>

#include <functional>
#include <optional>

// A delivery without a window: the display and the log are kept in memory,
// and the messages come from a merge engine of its own made from a message
// design. What the benchmark and the end-to-end tests run the core with.
class HeadlessDeliveryView : public DeliveryView
{
public:
    HeadlessDeliveryView(const MessageDesign &design, QMAddressListRef senders, QMAddressListRef recipients);
    ~HeadlessDeliveryView() override;

    MessageEngine &engine() { return m_engine; }

    DeliverySetting limit;
    DeliverySetting pause;
    DeliveryDisplay shown;
    QStringList log;
    std::optional<FWDate> deliveredAt;
    bool closed = false;
    // Called with each batch of new log lines (the benchmark prints them).
    std::function<void(const QStringList &)> onLogLines;

    void showDisplay(const DeliveryDisplay &display) override;
    void appendLogLines(const QStringList &lines) override;
    void clearLog() override;
    QMEMailMessage buildMessage(const QMContactEntry &record, const QString &address) override;
    void resetDeliveryEnginePositions() override;
    DeliverySetting recordsPerConnection() const override { return limit; }
    DeliverySetting pauseBetweenSets() const override { return pause; }
    void deliveryStarted(const FWDate &when) override { deliveredAt = when; }
    void beep() override {}
    // No window to show them in: they go to standard error, in order.
    void showAlerts(const QStringList &texts) override;
    void closeSheet() override { closed = true; }

private:
    QTextDocument m_field;
    MessageEngine m_engine;
};
