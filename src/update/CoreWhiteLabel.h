// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preferences/CoreWhiteLabelPreferences.h"

#include <QString>
#include <QUrl>

#include <memory>

class WebNotices;

// The product's identity and the services that carry it: names and texts,
// the service addresses, the Help menu, the version history, the
// preferences window, the web notices and the menu of the maker's other
// programs.
namespace CoreWhiteLabel {

QString ProductName();
QString CompanyName();
// The one-line description of the About window.
QString ProductDescription();
// The rights line of the About window; "[THIS_YEAR]" stands for the year.
QString CopyrightNotice();
// Where Help leads: the product's online help (the preference
// OnlineHelpAddress); an invalid address when it is no web address.
QUrl SupportPageURL();

// The web-notice client, created by start-up.
std::shared_ptr<WebNotices> &xWebNoticeChecker();
// Asks for the web notices of this product, unless a check is running.
void CheckForWebNotices();
// The version check's request and the appcast feed, with this run's
// version and system.
QString UpdateCheckURL();
QString UpdateCheckSparkleURL();

// Start-up's addition to the menu bar: the menu of the maker's programs.
void StartupExtras();
// A menu "Tavrel" at the end of the menu bar, listing the maker's programs
// installed here and used by this user, the running one checked; no menu
// when there is none.
void CreateBusinessMenu();

// The application's enabling pass of the Help menu: Check for Updates
// (while it exists), About and Help with "^0" made the product name,
// Version History (while it exists) and Contact Support.
void EnableHelpMenuItems();

// Shows the version history in its one window, or says that it is missing.
void ShowReleaseNotes();

} // namespace CoreWhiteLabel
