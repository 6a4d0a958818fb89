// SPDX-License-Identifier: GPL-3.0-or-later
// The package downloader against a scripted server, with an Ed25519 key pair
// the test makes with openssl: what is kept, under which name, and that
// every refusal and a cancel leave nothing behind.
#include "update_helper.h"

#include "core/CorePreferences.h"
#include "support/HttpPeer.h"
#include "support/ReleaseSigning.h"
#include "update/core/PackageDownloader.h"
#include "update/core/PackageSignature.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList folderEntries()
{
    return QDir(PackageDownloader::downloadFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestPackageDownloader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void verifiedPackageIsKept();
    void refusalsLeaveNothing_data();
    void refusalsLeaveNothing();
    void cancelLeavesNothing();
    void packageNames_data();
    void packageNames();
    void signingKey();

private:
    QByteArray sign(const QByteArray &content) const { return m_key.sign(content); }
    void publish(const QString &path, const QByteArray &content, const QByteArray &signature);

    QTemporaryDir m_dir;
    HttpPeer m_peer;
    ReleaseSigning m_key;
    QByteArray m_publicKey;
    QByteArray m_package;
};

void TestPackageDownloader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
    QVERIFY(m_key.create(m_dir.path()));
    m_publicKey = m_key.publicKey();
    for (int i = 0; i < 300'000; ++i)
        m_package.append(char((i * 7) % 256));
}

void TestPackageDownloader::init()
{
    resetPreferences();
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateSigningPublicKey"), QString::fromLatin1(m_publicKey.toBase64()));
    QDir folder(PackageDownloader::downloadFolder());
    for (const QString &entry : folderEntries())
        folder.remove(entry);
}

void TestPackageDownloader::publish(const QString &path, const QByteArray &content, const QByteArray &signature)
{
    m_peer.answer(path, 200, content);
    m_peer.answer(path + QStringLiteral(".sig"), 200, signature);
}

void TestPackageDownloader::verifiedPackageIsKept()
{
    const QByteArray signature = sign(m_package);
    QCOMPARE(signature.size(), 64);
    publish(QStringLiteral("/files/quillmarsh_3.2_amd64.deb"), m_package, signature);
    m_peer.script(QStringLiteral("/latest"),
                  QJsonObject{{QStringLiteral("redirect"), m_peer.url(QStringLiteral("/files/quillmarsh_3.2_amd64.deb"))}});
    m_peer.answer(QStringLiteral("/latest.sig"), 200, signature);

    RecordingDownloadHost host;
    PackageDownloader downloader(&host);
    for (const QString &expected : {QStringLiteral("quillmarsh_3.2_amd64.deb"), QStringLiteral("quillmarsh_3.2_amd64 2.deb")}) {
        host.verified.clear();
        downloader.start(m_peer.url(QStringLiteral("/latest")), QStringLiteral("3.2"));
        QVERIFY(downloader.isRunning());
        QTRY_VERIFY(host.ended());
        QCOMPARE(host.refusals, QStringList());
        QCOMPARE(host.verified, QStringList{QStringLiteral("3.2")});
        QCOMPARE(host.packages.last().name(), expected);
        QFile kept(host.packages.last().path());
        QCOMPARE(kept.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), m_package);
        QVERIFY(!downloader.isRunning());
    }
    QCOMPARE(folderEntries(), (QStringList{QStringLiteral("quillmarsh_3.2_amd64 2.deb"), QStringLiteral("quillmarsh_3.2_amd64.deb")}));
    QVERIFY(!host.progress.isEmpty());
    QCOMPARE(host.progress.last(), qMakePair(qint64(m_package.size()), qint64(m_package.size())));
}

void TestPackageDownloader::refusalsLeaveNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("refusal");

    const QString notVerified = QStringLiteral("The update could not be verified. / ");
    const QString noSignature = notVerified
        + QStringLiteral("No valid signature was found for this download, so nothing was kept. Please try again later or "
                         "download Quillmarsh from our web site.");
    const QByteArray signature = sign(m_package);
    QByteArray flipped = m_package;
    flipped[150'000] = char(flipped.at(150'000) ^ 0x01);
    publish(QStringLiteral("/flipped.deb"), flipped, signature);
    m_peer.answer(QStringLiteral("/unsigned.deb"), 200, m_package);
    publish(QStringLiteral("/short.deb"), m_package, signature.left(63));
    publish(QStringLiteral("/long.deb"), m_package, signature + "x");
    m_peer.answer(QStringLiteral("/gone.deb.sig"), 200, signature);
    m_peer.answer(QStringLiteral("/gone.deb"), 404, "no such file");
    m_peer.answer(QStringLiteral("/cut.deb.sig"), 200, signature);
    m_peer.script(QStringLiteral("/cut.deb"), QJsonObject{{QStringLiteral("body"), QString(9000, QLatin1Char('z'))},
                                                          {QStringLiteral("close_after"), 4000}});

    QTest::newRow("flipped byte") << "/flipped.deb"
                                  << notVerified + "The downloaded file is not signed by Tavrel Software, Inc. It has been deleted.";
    QTest::newRow("missing .sig") << "/unsigned.deb" << noSignature;
    QTest::newRow("63-byte .sig") << "/short.deb" << noSignature;
    QTest::newRow("65-byte .sig") << "/long.deb" << noSignature;
    QTest::newRow("package 404") << "/gone.deb"
                                 << "The update could not be downloaded. / The server answered with status 404.";
    QTest::newRow("closed in mid-body") << "/cut.deb" << "The update could not be downloaded. / Error Code: 112";
    QTest::newRow("not a web address") << "file:///etc/hostname"
                                       << "The update could not be downloaded. / The download address is not a web address.";
}

void TestPackageDownloader::refusalsLeaveNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, refusal);
    RecordingDownloadHost host;
    PackageDownloader downloader(&host);
    downloader.start(path.startsWith(QLatin1Char('/')) ? m_peer.url(path) : path, QStringLiteral("3.2"));
    QTRY_VERIFY(host.ended());
    QCOMPARE(host.refusals, QStringList{refusal});
    QVERIFY(host.verified.isEmpty());
    QCOMPARE(folderEntries(), QStringList());
    QVERIFY(!downloader.isRunning());
}

void TestPackageDownloader::cancelLeavesNothing()
{
    m_peer.answer(QStringLiteral("/slow.deb.sig"), 200, sign(m_package));
    m_peer.script(QStringLiteral("/slow.deb"), QJsonObject{{QStringLiteral("stall"), QStringLiteral("body")},
                                                           {QStringLiteral("body"), QStringLiteral("first part")},
                                                           {QStringLiteral("length"), false}});
    RecordingDownloadHost host;
    PackageDownloader downloader(&host);
    downloader.start(m_peer.url(QStringLiteral("/slow.deb")), QStringLiteral("3.2"));
    QTRY_VERIFY(!host.progress.isEmpty());
    QCOMPARE(folderEntries().size(), 1);
    downloader.cancel();
    QVERIFY(!downloader.isRunning());
    QCOMPARE(folderEntries(), QStringList());
    QVERIFY(!host.ended());
}

void TestPackageDownloader::packageNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "https://x.example/d/q-3.2.deb?token=1" << QStringList() << "q-3.2.deb";
    QTest::newRow("taken twice") << "https://x.example/q.deb" << QStringList{"q.deb", "q 2.deb"} << "q 3.deb";
    QTest::newRow("archive") << "https://x.example/q-3.2.tar.xz" << QStringList{"q-3.2.tar.xz"} << "q-3.2 2.tar.xz";
    QTest::newRow("no extension") << "https://x.example/quillmarsh" << QStringList{"quillmarsh"} << "quillmarsh 2";
    QTest::newRow("escaped separators") << "https://x.example/a%2Fb%3Ac.deb" << QStringList() << "a_b_c.deb";
    QTest::newRow("no last segment") << "https://x.example/" << QStringList() << "Quillmarsh update";
    QTest::newRow("dot dot") << "https://x.example/d/%2E%2E" << QStringList() << "Quillmarsh update";
}

void TestPackageDownloader::packageNames()
{
    QFETCH(QString, url);
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QTemporaryDir folder;
    for (const QString &entry : existing) {
        QFile file(folder.filePath(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(PackageDownloader::packageName(url, folder.path()), name);
}

void TestPackageDownloader::signingKey()
{
    QCOMPARE(PackageSignature::publicKey(), m_publicKey);
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateSigningPublicKey"), QString());
    QCOMPARE(PackageSignature::publicKey(), PackageSignature::releasePublicKey());
    QCOMPARE(PackageSignature::releasePublicKey().size(), 32);
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateSigningPublicKey"), QStringLiteral("c2hvcnQ="));
    QVERIFY(PackageSignature::publicKey().isEmpty());
    // A package the test key signed does not pass as a release.
    const QString file = m_dir.filePath(QStringLiteral("signed"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(m_package);
    out.close();
    const QByteArray signature = sign(m_package);
    QVERIFY(PackageSignature::verifyFile(file, signature, m_publicKey));
    QVERIFY(!PackageSignature::verifyFile(file, signature, PackageSignature::releasePublicKey()));
}

QTEST_GUILESS_MAIN(TestPackageDownloader)
#include "tst_packagedownloader.moc"
