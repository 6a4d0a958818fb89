// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "delivery/core/DeliveryDisplay.h"
#include "model/QMContactEntry.h"
#include "platform/mail/QMEMailMessage.h"

#include <QString>
#include <QStringList>

class FWDate;

// A setting of the message window's Deliver pane as its controls hold it:
// the check box and the text of the field beside it. The run reads it at
// the moment it needs it and interprets the text itself.
struct DeliverySetting
{
    bool enabled = false;
    QString text;
};

// What a delivery run needs of its window: where it shows its progress and
// log, and what it asks of the message window. All calls come on the main
// thread. The delivery sheet implements it over its controls; the
// benchmark and the tests implement it without widgets.
class DeliveryView
{
public:
    virtual ~DeliveryView() = default;

    // The progress page and the buttons, at most once per display tick and
    // at the end of each state of the run; only when something changed.
    virtual void showDisplay(const DeliveryDisplay &display) = 0;
    // New log lines, in order, one row each, in one batch.
    virtual void appendLogLines(const QStringList &lines) = 0;
    // Removes every row of the log (Deliver starts a new run's log).
    virtual void clearLog() = 0;

    // The merged message for one address of a recipient record, from the
    // delivery merge engine. May throw (an attachment that became
    // unreadable, no usable sender): the run logs the reason and goes on.
    virtual QMEMailMessage buildMessage(const QMContactEntry &record, const QString &address) = 0;
    // Puts the delivery engine's sender, attachment and recipient positions
    // back to 0, so every run rotates from the same start; the preview
    // engine keeps its own.
    virtual void resetDeliveryEnginePositions() = 0;

    // chkMailingScopeLimitMsgsPerSMTPConnection and its field.
    virtual DeliverySetting recordsPerConnection() const = 0;
    // chkMailingPauseBeforeNextConnection and its field (seconds).
    virtual DeliverySetting pauseBetweenSets() const = 0;

    // Deliver was pressed at this moment: the message window sets
    // DateLastDelivered, shows it in lblLastDelivery and counts as changed.
    virtual void deliveryStarted(const FWDate &when) = 0;

    virtual void beep() = 0;
    // What the set builder raised as alerts, in order (often none), once it
    // has ended: message boxes, each closed before the next.
    virtual void showAlerts(const QStringList &texts) = 0;
    // The run is over and the sheet closes (Stop, or Done).
    virtual void closeSheet() = 0;
};
