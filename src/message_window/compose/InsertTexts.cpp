// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/compose/InsertTexts.h"

#include "merge/MergeToken.h"

namespace InsertTexts {

namespace {

// Only the double quote is replaced. For example, a"b becomes "a&quot;b", with the surrounding
// quotes added. An ampersand or angle bracket passes through unchanged.
QString quotedAttribute(const QString &value)
{
    QString out = value;
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace

QList<MenuEntry> addressMenu(AddressSide side, const QStringList &extraFieldNames)
{
    // The side only chooses the prefix. For example, Sender with the extra field Phone adds the
    // entry {"Phone", "Sender->Phone"} after the five fixed ones.
    const QString prefix = side == AddressSide::Recipient ? QStringLiteral("Recipient->") : QStringLiteral("Sender->");
    QList<MenuEntry> entries = {
        {QStringLiteral("Full Name"), prefix + QStringLiteral("FullName")},
        {QStringLiteral("First Name"), prefix + QStringLiteral("FirstName")},
        {QStringLiteral("Last Name"), prefix + QStringLiteral("LastName")},
        {QStringLiteral("E-Mail Address"), prefix + QStringLiteral("EMailAddress")},
        {QStringLiteral("Company"), prefix + QStringLiteral("Company")},
    };
    // Extra names are appended unchecked, so a name equal to a fixed token's field yields a second
    // entry with the same token.
    for (const QString &field : extraFieldNames)
        entries.append({field, prefix + field});
    return entries;
}

QList<MenuEntry> dateMenu()
{
    return {
        {QStringLiteral("Short Date"), QStringLiteral("Date->Short")},
        {QStringLiteral("Long Date"), QStringLiteral("Date->Long")},
        {QStringLiteral("Abbreviated Date"), QStringLiteral("Date->Abbreviated")},
        {QStringLiteral("Short Time"), QStringLiteral("Time->Short")},
        {QStringLiteral("Long Time"), QStringLiteral("Time->Long")},
    };
}

QString placeholder(const QString &token)
{
    // For example, "Date->Short" becomes "(~ Date->Short ~)"; the token is not checked or escaped.
    return QStringLiteral("(~ ") + token + QStringLiteral(" ~)");
}

QString variablePlaceholder(const QString &listName, bool random)
{
    return random ? MergeToken::randomVariable(listName) : MergeToken::sequentialVariable(listName);
}

QString visualLink(const QString &url, const QString &linkText)
{
    return MergeToken::webLink(url, linkText);
}

QString visualImage(const QString &source, const QString &altText, bool remote)
{
    // A remote source gets MergeToken::kRemoteURL put in front of it before MergeToken::image
    // builds the placeholder. A local source is passed as it is.
    return MergeToken::image(remote ? MergeToken::kRemoteURL.toString() + source : source, altText);
}

QString codedLink(const QString &url, const QString &linkText)
{
    // For example, url x and text a<b give <a href="x">a&lt;b</a>.
    return QStringLiteral("<a href=") + quotedAttribute(url) + QLatin1Char('>') + linkText.toHtmlEscaped()
           + QStringLiteral("</a>");
}

QString codedImage(const QString &source, const QString &altText, bool remote)
{
    // A remote source stays the address as typed. A local one becomes cid: followed by
    // MergeToken::contentIdOf of that source.
    const QString src = remote ? source : QStringLiteral("cid:") + MergeToken::contentIdOf(source);
    return QStringLiteral("<img src=") + quotedAttribute(src) + QStringLiteral(" alt=") + quotedAttribute(altText)
           + QLatin1Char('>');
}

} // namespace InsertTexts
