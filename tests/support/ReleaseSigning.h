// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// An Ed25519 release key made by the openssl tool for one test, to sign
// releases as the README's release steps do.
class ReleaseSigning
{
public:
    // Makes the key pair in the folder; false when openssl fails.
    bool create(const QString &folder)
    {
        m_folder = folder;
        QByteArray der;
        if (!openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                      QStringLiteral("-out"), keyFile()})
            || !openssl({QStringLiteral("pkey"), QStringLiteral("-in"), keyFile(), QStringLiteral("-pubout"),
                         QStringLiteral("-outform"), QStringLiteral("DER")},
                        &der))
            return false;
        m_publicKey = der.right(32);
        return m_publicKey.size() == 32;
    }

    // The raw 32 bytes, as the preference UpdateSigningPublicKey holds them
    // in Base64.
    QByteArray publicKey() const { return m_publicKey; }

    // The raw 64-byte signature of the content; empty when openssl fails.
    QByteArray sign(const QByteArray &content) const
    {
        const QString input = QDir(m_folder).filePath(QStringLiteral("to-sign"));
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        file.close();
        QByteArray signature;
        openssl({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"),
                 keyFile(), QStringLiteral("-in"), input},
                &signature);
        return signature;
    }

    // A release's statement of a package, as the release steps write it.
    static QByteArray statement(const QString &package, const QString &version, const QByteArray &content)
    {
        return "Quillmarsh release statement\npackage: " + package.toUtf8() + "\nversion: " + version.toUtf8()
            + "\nsha256: " + QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + "\n";
    }

private:
    QString keyFile() const { return QDir(m_folder).filePath(QStringLiteral("key.pem")); }

    static bool openssl(const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess process;
        process.start(QStringLiteral("openssl"), arguments);
        if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        if (output)
            *output = process.readAllStandardOutput();
        return true;
    }

    QString m_folder;
    QByteArray m_publicKey;
};
