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

// The two preferences that choose the company name, read once: a pass over
// many thousands of records reads them once, not once per record.
struct NameChoice
{
    bool PreferCompanyName = true;
    bool LastResortCompanyName = false;
    static NameChoice fromPreferences();
};
// ParseMessageAddress with the preferences as they were read into choice.
QString ParseMessageAddress(const QString &address, const QString &firstName, const QString &lastName,
                            const QString &companyName, bool nameOnly, const NameChoice &choice);

// The "<" that opens the address of "Name <address>": the first one outside
// double quotes, so that a name holding angle brackets ("Ann <Sales>", or an
// address someone typed into a name field) is not taken for the address; the
// first of all when the quotes never close; -1 without one.
qsizetype addressOpening(const QString &text);

// The address inside the first angle brackets of "Name <address>"; a text
// without both "<" and ">" is given back as it is. Nothing is trimmed.
QString GetEMailOnly(const QString &text);

// True when the Perl-compatible pattern matches somewhere in the text,
// letter case ignored. A pattern that does not compile matches nothing.
// Each pattern is compiled once and kept, for every thread: a check of
// 100,000 records would otherwise compile it 100,000 times.
bool HasRegExMatch(const QString &pattern, const QString &text);

// The address test of the delivery checks and the record tools: matches
// somewhere in a text that holds an e-mail address, letter case ignored. Not
// anchored, so text around an address does not make it fail.
inline constexpr char16_t kEMailAddressPattern[] =
    uR"re((?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))re";

// True when kEMailAddressPattern matches somewhere in the text. The
// expression is compiled once for the whole program, on the first call.
bool HasEMailAddress(const QString &text);

} // namespace Engine
