// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/core/HeadlessDeliveryView.h"

#include <cstdio>

// m_engine is given the address of m_field, which the class declares before m_engine, so the
// document is already constructed when the engine receives it.
HeadlessDeliveryView::HeadlessDeliveryView(const MessageDesign &design, QMAddressListRef senders,
                                           QMAddressListRef recipients)
    : m_engine(design, std::move(senders), std::move(recipients), &m_field)
{
}

HeadlessDeliveryView::~HeadlessDeliveryView() = default;

void HeadlessDeliveryView::showDisplay(const DeliveryDisplay &display)
{
    shown = display;
}

void HeadlessDeliveryView::appendLogLines(const QStringList &lines)
{
    // log keeps every line since the last clearLog, while onLogLines sees only this batch.
    log += lines;
    if (onLogLines)
        onLogLines(lines);
}

void HeadlessDeliveryView::showAlerts(const QStringList &texts)
{
    for (const QString &text : texts)
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

void HeadlessDeliveryView::clearLog()
{
    log.clear();
}

QMEMailMessage HeadlessDeliveryView::buildMessage(const QMContactEntry &record, const QString &address)
{
    return m_engine.CreateMessageForRecord(record, address);
}

void HeadlessDeliveryView::resetDeliveryEnginePositions()
{
    // All three positions return to 0, so the next message the engine builds starts again from the
    // first sender, attachment and recipient.
    m_engine.Position_Sender = 0;
    m_engine.Position_Attachment = 0;
    m_engine.Position_Recipient = 0;
}
