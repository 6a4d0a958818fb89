// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/ServiceAddresses.h"

#include "core/AppInfo.h"
#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"

#include <QUrl>

namespace ServiceAddresses {

namespace {

QString address(const char *key)
{
    // Reads the address from the preferences and trims surrounding spaces, so a stored value with
    // extra spaces still yields a usable URL.
    return CorePreferences::GetPrefsStrValue(QString::fromLatin1(key)).trimmed();
}

QString encoded(const QString &value)
{
    // Percent-encodes every character except letters, digits and "-._~", so "Quill marsh" becomes
    // "Quill%20marsh".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The first key opens the query, or joins one the address already has.
QString withQuery(const QString &base, const QString &query)
{
    return base + (base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}

QString systemQuery(const QString &nameKey, const QString &versionKey)
{
    // Starts with "&" because it always follows pairs written earlier in the query.
    return QLatin1Char('&') + nameKey + QLatin1Char('=') + encoded(OSName()) + QLatin1Char('&') + versionKey
        + QLatin1Char('=') + encoded(OSVersionString());
}

} // namespace

QString UpdateCheckURL()
{
    return withQuery(address("UpdateCheckAddress"),
                     QStringLiteral("fullappname=") + encoded(QStringLiteral("Quillmarsh")) + QStringLiteral("&appversion=")
                         + encoded(AppInfo::ShortVersion())
                         + systemQuery(QStringLiteral("sysplatform"), QStringLiteral("sysversion"))
                         + QStringLiteral("&type=normal"));
}

QString UpdateCheckSparkleURL()
{
    // The product name is lowercased after encoding, and the type is "sparkle" here rather than
    // "normal".
    return withQuery(address("UpdateCheckAddress"),
                     QStringLiteral("appname=") + encoded(QStringLiteral("quillmarsh")).toLower()
                         + QStringLiteral("&appversion=") + encoded(AppInfo::ShortVersion())
                         + systemQuery(QStringLiteral("sysplatform"), QStringLiteral("sysversion"))
                         + QStringLiteral("&type=sparkle"));
}

QString WebNoticesURL()
{
    // The notice query names the product, the short version and the system under their own keys,
    // and always sends appstore=False.
    return withQuery(address("WebNoticesAddress"),
                     QStringLiteral("productsku=") + encoded(QStringLiteral("Quillmarsh")) + QStringLiteral("&shortversion=")
                         + encoded(AppInfo::ShortVersion())
                         + systemQuery(QStringLiteral("osname"), QStringLiteral("osversion"))
                         + QStringLiteral("&appstore=") + encoded(QStringLiteral("False")));
}

QString ProblemReportURL()
{
    // Returned as stored, with no query attached.
    return address("ProblemReportAddress");
}

QString HomePageURL()
{
    return address("HomePageAddress");
}

QString OnlineHelpURL()
{
    return address("OnlineHelpAddress");
}

QString OSName()
{
    return GlobalMethods::GetSystemName();
}

QString OSVersionString()
{
    return GlobalMethods::GetSystemVersion(true);
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace ServiceAddresses
