// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"

#include <QByteArray>
#include <QStringList>

class QTemporaryDir;
class SidebarListbox;
class wndImport;
class wndMessage;

// What the import window tests share.
namespace ImportWindowTest {

// A list "Members" holding records with the ids 1, 2 and 7 (each with an
// e-mail address) and one extra field "Town".
QMAddressListRef listWithIds();

// The texts of column 0, top to bottom.
QStringList cells(SidebarListbox *list);

// Writes the bytes to a file of that name in the folder; its path, or
// nothing when it cannot be written.
QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes);

// An import window over the message window as the opener makes it, with
// the list-file types, configured and on screen.
wndImport *openImport(wndMessage *message, bool addressListMode);

} // namespace ImportWindowTest
