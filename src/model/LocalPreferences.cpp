// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LocalPreferences.h"

#include "core/CorePreferences.h"

namespace LocalPreferences {

void SetupLocalDefaults()
{
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("ShowFontPreviews"), true);
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("PreferCompanyName"), true);
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("IncludeSystemPOP3Servers"), true);
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("IncludeSystemSMTPServers"), true);
}

void LoadLocalPreferences()
{
    // Recent files, mailbox rules and server accounts join here with the
    // records that hold them.
}

void SaveLocalPreferences()
{
    // Written here once the records above exist.
}

void install()
{
    CorePreferences::setLocalPreferenceHooks({SetupLocalDefaults, LoadLocalPreferences, SaveLocalPreferences});
}

} // namespace LocalPreferences
