// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"

#include <QStringList>

class SidebarListbox;

// What the import window tests share.
namespace ImportWindowTest {

// A list "Members" holding records with the ids 1, 2 and 7 (each with an
// e-mail address) and one extra field "Town".
QMAddressListRef listWithIds();

// The texts of column 0, top to bottom.
QStringList cells(SidebarListbox *list);

} // namespace ImportWindowTest
