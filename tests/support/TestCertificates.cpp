// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>

// Writes the extension file, then runs openssl three times: a self-signed CA, a server key with a
// signing request, then the CA's signature on that request. The && chain stops at the first
// failing run, whose reason is left in m_error.
bool TestCertificates::create(const QString &folder, const QString &altNames)
{
    m_folder = folder;
    QDir().mkpath(folder);
    const QString extensions = folder + QStringLiteral("/server.ext");
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write ") + extensions;
        return false;
    }
    ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\nsubjectAltName=" + altNames.toUtf8() + "\n");
    ext.close();
    // P-256 keys with -nodes are written unencrypted, so serverConfiguration can read the server
    // key without a passphrase.
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // Both certificates are valid for two days; -CAcreateserial has openssl make the CA's serial
    // file beside its key.
    return run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
               + QStringList{QStringLiteral("-keyout"), folder + QStringLiteral("/ca.key"), QStringLiteral("-out"),
                             caFile(), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                             QStringLiteral("/CN=Quillmarsh Test CA"), QStringLiteral("-addext"),
                             QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                             QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
        && run(QStringList{QStringLiteral("req")} + ecKey
               + QStringList{QStringLiteral("-keyout"), keyFile(), QStringLiteral("-out"),
                             folder + QStringLiteral("/server.csr"), QStringLiteral("-subj"),
                             QStringLiteral("/CN=Quillmarsh Test Server")})
        && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                folder + QStringLiteral("/server.csr"), QStringLiteral("-CA"), caFile(), QStringLiteral("-CAkey"),
                folder + QStringLiteral("/ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                certificateFile(), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                extensions});
}

bool TestCertificates::run(const QStringList &arguments)
{
    QProcess openssl;
    // Merged channels let readAll collect stdout and stderr together for the error text.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // Fails on a 30-second timeout, a crash or a nonzero exit; when openssl cannot start, the wait
    // returns false and errorString carries the reason.
    if (!openssl.waitForFinished(30'000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
            + QString::fromLocal8Bit(openssl.readAll()) + openssl.errorString();
        return false;
    }
    return true;
}

QSslConfiguration TestCertificates::serverConfiguration() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Takes the first certificate in the file, or a null certificate when none can be read.
    config.setLocalCertificate(QSslCertificate::fromPath(certificateFile()).value(0));
    QFile key(keyFile());
    key.open(QIODevice::ReadOnly);
    // The key is read as an EC key in PEM, QSslKey's default encoding, matching the key that
    // create made.
    config.setPrivateKey(QSslKey(&key, QSsl::Ec));
    // The server asks the client for no certificate; only the client verifies the chain.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}
