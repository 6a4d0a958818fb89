// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The local preference set of the mailing data model (server accounts,
// mailbox rules, recent files), read and written through the preference
// store at fixed points of its Load and Save.
namespace LocalPreferences {

// Registers the set's defaults: true for "ShowFontPreviews",
// "PreferCompanyName", "IncludeSystemPOP3Servers" and
// "IncludeSystemSMTPServers".
void SetupLocalDefaults();
// Reads the stored set; needs the store loaded.
void LoadLocalPreferences();
// Writes the set.
void SaveLocalPreferences();

// Hands the three steps above to the preference store, which sits beneath
// this library. Start-up calls it before CorePreferences::Load().
void install();

} // namespace LocalPreferences
