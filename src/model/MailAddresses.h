// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The display form of a contact's address and the address test shared by the
// message builder, the record names and the address checks of the message
// window. No state; safe on any thread.
namespace Engine {

// The display form of one contact. An empty address gives the empty text.
// The company name is used when there is one and either "PreferCompanyName"
// is on or, with no first and no last name, "LastResortCompanyName" is on
// (both read afresh from the preferences, and only when needed); otherwise
// the first and last names, joined by one blank; with no name at all, the
// address itself. nameOnly gives the name alone, else "name" <address> (the
// name copied as it is, quotes included). Nothing is trimmed: a blank is a
// name.
QString ParseMessageAddress(const QString &address, const QString &firstName, const QString &lastName,
                            const QString &companyName, bool nameOnly);

// The address inside the first angle brackets of "Name <address>"; a text
// without both "<" and ">" is given back as it is. Nothing is trimmed.
QString GetEMailOnly(const QString &text);

// True when the Perl-compatible pattern matches somewhere in the text,
// letter case ignored. A pattern that does not compile matches nothing.
bool HasRegExMatch(const QString &pattern, const QString &text);

} // namespace Engine
