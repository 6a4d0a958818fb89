// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preferences/CoreWhiteLabelPreferences.h"

#include <QString>
#include <QUrl>

#include <memory>

class WebNotices;

// The product's identity and the services that carry it: names and texts,
// the Help menu, the version history, the preferences window and the web
// notices.
namespace CoreWhiteLabel {

QString ProductName();
QString CompanyName();
// The one-line description of the About window.
QString ProductDescription();
// The rights line of the About window; "[THIS_YEAR]" stands for the year.
QString CopyrightNotice();
// Where Help leads: the read-me installed with the program.
QUrl SupportPageURL();

// The web-notice client, created by start-up.
std::shared_ptr<WebNotices> &xWebNoticeChecker();
// Asks for the web notices of this product, unless a check is running.
void CheckForWebNotices();
// The address of the appcast feed of this product.
QString UpdateCheckSparkleURL();

// Start-up's additions to the menu bar: the menu of the maker's other
// applications, when any is installed.
void StartupExtras();
void CreateBusinessMenu();

// The application's enabling pass of the Help menu: Check for Updates
// (while it exists), About and Help with "^0" made the product name,
// Version History (while it exists) and Contact Support.
void EnableHelpMenuItems();

// Shows the version history, or says that it is missing.
void ShowReleaseNotes();

} // namespace CoreWhiteLabel
