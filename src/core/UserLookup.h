// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The user's own name and e-mail address, found without asking. Sources are
// tried in a fixed order and every call looks them up afresh:
//   name:    the own cards of the contacts database, the system's name of
//            the user, the address book's owner card;
//   e-mail:  the own cards' addresses, the address of the user's account
//            settings ($EMAIL), the online account, the owner card.
// This desktop has no online account and no owner card: those steps find
// nothing. Nothing here throws; the end of each chain is empty text.
namespace GlobalMethods {

// Exactly two texts: the name, then the e-mail address; either may be empty.
QStringList GetUserInfo();
QString GetUserNameWithoutApproval();
QString GetUserEMailWithoutApproval();

} // namespace GlobalMethods

namespace UserLookup {

// The contacts database: an SQLite file holding the user's cards (ZABCDRECORD)
// and their addresses (ZABCDEMAILADDRESS), opened read-only. None is known on
// this desktop unless one is set; an empty path skips the step.
void setContactsDatabasePath(const QString &path);
QString contactsDatabasePath();

} // namespace UserLookup
