// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The texts the insert buttons put into the body editors. A placeholder is
// the same in all three editors; links and images are placeholders in the
// styled editor and markup in the coded-HTML one.
namespace InsertTexts {

// One item of an insert menu: what it shows and the placeholder's inner
// text it stands for.
struct MenuEntry
{
    QString text;
    QString token;
    bool operator==(const MenuEntry &other) const = default;
};

enum class AddressSide { Recipient, Sender };

// The five fixed fields of the side, then one item per extra field of its
// list, in the list's order, as they stand.
QList<MenuEntry> addressMenu(AddressSide side, const QStringList &extraFieldNames);
// The short, long and abbreviated date and the short and long time.
QList<MenuEntry> dateMenu();

// "(~ " token " ~)".
QString placeholder(const QString &token);
// The random or the sequential variable placeholder of the named list.
QString variablePlaceholder(const QString &listName, bool random);

// The styled editor's link and image placeholders, nothing escaped: the
// merge engine reads them as typed.
QString visualLink(const QString &url, const QString &linkText);
QString visualImage(const QString &source, const QString &altText, bool remote);

// The coded-HTML editor's anchor and img elements. The link text is written
// with HTML's reserved characters as entities. The address, source and
// description go in as typed, except that a double quote becomes &quot; so
// that it cannot end the attribute. An attachment's image refers to the
// content identifier the merge engine gives that attachment's part.
QString codedLink(const QString &url, const QString &linkText);
QString codedImage(const QString &source, const QString &altText, bool remote);

} // namespace InsertTexts
