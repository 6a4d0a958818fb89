// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// Who the current user is, as the system's account database and environment
// say: the full name from the account's comment field, the login name, and
// the e-mail address the user set in $EMAIL. Each call reads afresh.
namespace UserIdentity {

struct Account
{
    QString loginName;
    // The account's comment field: "Full Name,Room,Work phone,Home phone,Other".
    QString gecos;
};

// The current account (getpwuid of the real user id).
Account currentAccount();

// The full name held in a comment field: its first comma-separated field,
// trimmed; a "&" stands for the login name with its first letter in capitals.
QString fullNameFromGecos(const QString &gecos, const QString &loginName);

// The user's name as the system gives it: the full name, else the login
// name; empty only when the system knows no account.
QString systemUserName();

// The address in $EMAIL, trimmed; empty when unset.
QString emailAddress();

// Tests stand in for the account database. Returns the previous source; an
// empty source restores the system's.
using AccountSource = std::function<Account()>;
AccountSource setAccountSource(AccountSource source);

} // namespace UserIdentity
