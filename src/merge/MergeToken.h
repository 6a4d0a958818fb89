// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// The placeholders of the merge language, exactly as the composition editor
// writes them. There is no parser: each one is found as its literal text.
namespace MergeToken {

inline constexpr QStringView kSenderFullName = u"(~ Sender->FullName ~)";
inline constexpr QStringView kSenderFirstName = u"(~ Sender->FirstName ~)";
inline constexpr QStringView kSenderLastName = u"(~ Sender->LastName ~)";
inline constexpr QStringView kSenderCompany = u"(~ Sender->Company ~)";
inline constexpr QStringView kSenderEMailAddress = u"(~ Sender->EMailAddress ~)";
inline constexpr QStringView kRecipientFullName = u"(~ Recipient->FullName ~)";
inline constexpr QStringView kRecipientFirstName = u"(~ Recipient->FirstName ~)";
inline constexpr QStringView kRecipientLastName = u"(~ Recipient->LastName ~)";
inline constexpr QStringView kRecipientCompany = u"(~ Recipient->Company ~)";
inline constexpr QStringView kRecipientEMailAddress = u"(~ Recipient->EMailAddress ~)";
inline constexpr QStringView kDateShort = u"(~ Date->Short ~)";
inline constexpr QStringView kDateLong = u"(~ Date->Long ~)";
inline constexpr QStringView kDateAbbreviated = u"(~ Date->Abbreviated ~)";
inline constexpr QStringView kTimeShort = u"(~ Time->Short ~)";
inline constexpr QStringView kTimeLong = u"(~ Time->Long ~)";

inline constexpr QStringView kWebLinkOpening = u"(~ WEBLINK=[";
inline constexpr QStringView kImageOpening = u"(~ IMAGE=[";
inline constexpr QStringView kClosing = u"] ~)";
inline constexpr QStringView kRemoteURL = u"REMOTEURL=";

// "(~ Sender->" + name + " ~)".
inline QString senderField(const QString &name)
{
    return QStringLiteral("(~ Sender->") + name + QStringLiteral(" ~)");
}
// "(~ Recipient->" + name + " ~)".
inline QString recipientField(const QString &name)
{
    return QStringLiteral("(~ Recipient->") + name + QStringLiteral(" ~)");
}
// "(~ VARIABLE=[random|" + list name + "] ~)".
inline QString randomVariable(const QString &listName)
{
    return QStringLiteral("(~ VARIABLE=[random|") + listName + QStringLiteral("] ~)");
}
// "(~ VARIABLE=[sequential|" + list name + "] ~)".
inline QString sequentialVariable(const QString &listName)
{
    return QStringLiteral("(~ VARIABLE=[sequential|") + listName + QStringLiteral("] ~)");
}
// "(~ WEBLINK=[" + url + "|" + text + "] ~)".
inline QString webLink(const QString &url, const QString &text)
{
    return kWebLinkOpening + url + QLatin1Char('|') + text + kClosing;
}
// "(~ IMAGE=[" + source + "|" + description + "] ~)"; source is an
// attachment's name or "REMOTEURL=" and an address.
inline QString image(const QString &source, const QString &description)
{
    return kImageOpening + source + QLatin1Char('|') + description + kClosing;
}

// The content identifier of an attachment, which its part's "Content-ID"
// carries and an image placeholder naming the attachment refers to: the
// name without blanks. Characters a message identifier cannot hold (all but
// letters, digits and !#$&'*+-/=?^_`{|}~.@) are written as "%" and two
// hexadecimal digits of each of their UTF-8 bytes.
QString contentIdOf(const QString &attachmentName);

} // namespace MergeToken
