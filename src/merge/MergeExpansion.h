// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "merge/MergeToken.h"
#include "model/QMAddressList.h"
#include "model/QMContactEntry.h"
#include "model/QMVariableList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// What the plain and the styled expansion share: the placeholders of the
// sender and the recipient with their values, in the order in which they
// are replaced, the date and time texts, and the variable picks.
namespace MergeExpansion {

// Calls step(literal, value) for the sender's five fields and extra
// fields, then the recipient's (whose address is the one the message goes
// to), in the order in which they are replaced; value() gives the text and
// is to be called only when the literal occurs.
template<typename Step>
void forEachRecordStep(const QMContactEntry &sender, const QMAddressList *senders, const QMContactEntry &recipient,
                       const QMAddressList *recipients, const QString &address, Step &&step)
{
    step(MergeToken::kSenderFullName, [&] { return sender.GetFullName(); });
    step(MergeToken::kSenderFirstName, [&] { return sender.FirstName; });
    step(MergeToken::kSenderLastName, [&] { return sender.LastName; });
    step(MergeToken::kSenderCompany, [&] { return sender.CompanyName; });
    step(MergeToken::kSenderEMailAddress, [&] { return sender.EMailAddress; });
    if (senders) {
        for (const QString &name : senders->ExtraFieldNames)
            step(MergeToken::senderField(name), [&] { return sender.ExtraFieldValues.value(name); });
    }
    step(MergeToken::kRecipientFullName, [&] { return recipient.GetFullName(); });
    step(MergeToken::kRecipientFirstName, [&] { return recipient.FirstName; });
    step(MergeToken::kRecipientLastName, [&] { return recipient.LastName; });
    step(MergeToken::kRecipientCompany, [&] { return recipient.CompanyName; });
    step(MergeToken::kRecipientEMailAddress, [&] { return address; });
    if (recipients) {
        for (const QString &name : recipients->ExtraFieldNames)
            step(MergeToken::recipientField(name), [&] { return recipient.ExtraFieldValues.value(name); });
    }
}

// The five date and time placeholders, in their order.
const QList<QStringView> &dateLiterals();

// The texts of the date and time placeholders for one moment, read the first
// time a text is asked for.
class DateTexts
{
public:
    DateTexts();
    QString text(QStringView literal);

private:
    std::optional<FWDate> m_now;
};

// A value of the list drawn from the shared generator; empty for a list
// without values.
QString randomValue(const QMVariableList &list);
// The list's next value in turn: the one after the last given (kept in
// lastIndexes under the list's UniqueID), wrapping to the first after the
// last; a list never asked before begins with its second value. Empty for
// a list without values.
QString sequentialValue(const QMVariableList &list, QHash<qint32, qint32> &lastIndexes);

} // namespace MergeExpansion
