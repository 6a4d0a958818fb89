// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The addresses of the maker's services. Each is a preference (registered
// with its default by CorePreferences::SetupGlobalDefaults) read afresh for
// every request, with the request's own query appended; every value of a
// query is percent-encoded.
namespace ServiceAddresses {

// The version check: fullappname, appversion, sysplatform, sysversion and
// type=normal, in that order.
QString UpdateCheckURL();
// The appcast feed: appname (the product word in lower case), appversion,
// sysplatform, sysversion and type=sparkle.
QString UpdateCheckSparkleURL();
// The web notices: productsku, shortversion, osname, osversion and
// appstore=False.
QString WebNoticesURL();
QString ProblemReportURL();
QString HomePageURL();
QString OnlineHelpURL();

// The operating system's name and version text as the queries carry them.
QString OSName();
QString OSVersionString();

// Only these are ever opened: an http or https address with a host.
bool isWebAddress(const QString &address);

} // namespace ServiceAddresses
