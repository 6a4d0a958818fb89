// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSslConfiguration>
#include <QString>

// A certificate authority and a server certificate signed by it, made with
// the openssl command in a folder of the test's own, so TLS is tested against
// a chain the client must really verify.
class TestCertificates
{
public:
    // Makes the files for a server known by the given subject alternative
    // names ("DNS:localhost,IP:127.0.0.1"). False, with the reason in
    // error(), when openssl is missing or fails.
    bool create(const QString &folder, const QString &altNames = QStringLiteral("DNS:localhost,IP:127.0.0.1"));

    QString caFile() const { return m_folder + QStringLiteral("/ca.pem"); }
    QString certificateFile() const { return m_folder + QStringLiteral("/server.pem"); }
    QString keyFile() const { return m_folder + QStringLiteral("/server.key"); }
    QString error() const { return m_error; }

    // The configuration of a TLS server presenting the certificate.
    QSslConfiguration serverConfiguration() const;

private:
    bool run(const QStringList &arguments);

    QString m_folder;
    QString m_error;
};
