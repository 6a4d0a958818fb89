// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// The words for a failed TLS connection, shared by the mail clients and the
// web client, so the program says a certificate's fault one way whoever met
// it. host is the name the connection was made to.
namespace TlsFailureText {

QString untrusted();
QString revoked();
// The names the certificate is made out to, where they are known.
QString notMadeOutTo(const QString &host, const QString &names = QString());
// The date where it is known.
QString expired(const QDateTime &expiry = QDateTime());
QString notValidYet(const QDateTime &effective = QDateTime());
// The handshake failed for another reason; detail, where given, is the TLS
// library's own account.
QString handshakeFailed(const QString &host, const QString &detail = QString());

} // namespace TlsFailureText
