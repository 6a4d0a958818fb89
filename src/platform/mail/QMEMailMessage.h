// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/EmailMessage.h"

#include <QtGlobal>

// A message built for one recipient record: the delivery finds the record
// again by ParentRecordUID when the SMTP client reports on the message.
class QMEMailMessage : public EmailMessage
{
public:
    qint32 ParentRecordUID() const { return m_parentRecordUID; }
    void setParentRecordUID(qint32 uid) { m_parentRecordUID = uid; }

private:
    qint32 m_parentRecordUID = 0;
};
