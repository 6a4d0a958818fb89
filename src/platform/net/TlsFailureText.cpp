// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/TlsFailureText.h"

namespace TlsFailureText {

QString untrusted()
{
    return QStringLiteral("The server's certificate is not signed by an authority this computer trusts.");
}

QString revoked()
{
    return QStringLiteral("The server's certificate has been revoked.");
}

QString notMadeOutTo(const QString &host, const QString &names)
{
    // arg(names, host) fills %1 with the names and %2 with the host: names "mail.example.org" and
    // host "smtp.example.org" give "made out to mail.example.org, not to smtp.example.org".
    return names.isEmpty() ? QStringLiteral("The server's certificate is not made out to %1.").arg(host)
                           : QStringLiteral("The server's certificate is made out to %1, not to %2.").arg(names, host);
}

QString expired(const QDateTime &expiry)
{
    // A default, invalid date leaves the date out. A valid one is shown in UTC as ISO 8601, ending
    // in Z, so the text reads the same in any time zone.
    return expiry.isValid() ? QStringLiteral("The server's certificate expired on %1.")
                                  .arg(expiry.toUTC().toString(Qt::ISODate))
                            : QStringLiteral("The server's certificate has expired.");
}

QString notValidYet(const QDateTime &effective)
{
    // Same rule as expired(): a known date is shown in UTC, and an unknown one is left out.
    return effective.isValid() ? QStringLiteral("The server's certificate is not valid before %1.")
                                     .arg(effective.toUTC().toString(Qt::ISODate))
                               : QStringLiteral("The server's certificate is not valid yet.");
}

QString handshakeFailed(const QString &host, const QString &detail)
{
    // The detail goes between the colon and the sentence's closing full stop.
    return detail.isEmpty() ? QStringLiteral("The TLS handshake with %1 failed.").arg(host)
                            : QStringLiteral("The TLS handshake with %1 failed: %2.").arg(host, detail);
}

} // namespace TlsFailureText
