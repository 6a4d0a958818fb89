// SPDX-License-Identifier: GPL-3.0-or-later
// The package downloader against a scripted server over TLS, with an
// Ed25519 key pair the test makes with openssl: what is kept, under which
// name, that a signed statement must vouch for the file, its version and
// its bytes, and that every refusal and a cancel leave nothing behind.
#include "update_helper.h"

#include "core/AppInfo.h"
#include "core/CorePreferences.h"
#include "platform/net/HTTPSocket.h"
#include "support/HttpPeer.h"
#include "support/ReleaseSigning.h"
#include "support/TestCertificates.h"
#include "update/core/PackageDownloader.h"
#include "update/core/PackageSignature.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Lists every file in the download folder, hidden ones included, sorted by name, so a test also
// sees temporary or partial files and can compare against a fixed order.
QStringList folderEntries()
{
    return QDir(PackageDownloader::downloadFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The tests share one TLS peer, one plain-http peer, one Ed25519 key pair and one 300,000-byte
// package, all set up once in initTestCase; each test publishes its own paths on the peers.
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
    void deadlineFollowsTheAnswer();
    void packageNames_data();
    void packageNames();
    void signingKey();

private:
    // Signs with the private half of the key pair made in initTestCase; init puts the matching
    // public key into the preference, so the downloader accepts these signatures.
    QByteArray sign(const QByteArray &content) const { return m_key.sign(content); }
    // The package, its statement and the statement's signature beside it.
    void publish(const QString &path, const QByteArray &content, const QByteArray &statement);
    // Serves four answers for a path: the package, its statement, the statement's signature and
    // the package's own signature. The refusal rows publish first and then replace single answers
    // or scripts for one of these paths to break one link at a time.
    void publish(HttpPeer &peer, const QString &path, const QByteArray &content, const QByteArray &statement);
    // Collects every request path the peer logged that starts with the given path, so a package
    // path also matches its .statement, .statement.sig and .sig requests; refusalsLeaveNothing
    // compares the count before and after.
    QStringList requested(const HttpPeer &peer, const QString &path) const;

    // Holds the TLS files and the key files; it is removed with the test object.
    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    // Serves https with the certificates made in initTestCase.
    HttpPeer m_peer;
    // Serves plain http, for the refusals of insecure addresses and redirects.
    HttpPeer m_plainPeer;
    ReleaseSigning m_key;
    QByteArray m_publicKey;
    // The package bytes every published path serves unless a row changes them.
    QByteArray m_package;
};

// Runs once. The skip leaves every test unrun in builds without the test-key switch, since a key
// made here would never be accepted there.
void TestPackageDownloader::initTestCase()
{
#ifndef QM_TEST_SIGNING_KEY
    QSKIP("built without QM_TEST_SIGNING_KEY: the program checks updates against the release key alone");
#endif
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_certificates.create(m_dir.filePath(QStringLiteral("tls"))), qPrintable(m_certificates.error()));
    QVERIFY2(m_peer.start(&m_certificates), qPrintable(m_peer.error()));
    QVERIFY2(m_plainPeer.start(), qPrintable(m_plainPeer.error()));
    // Lets the downloader's socket accept the peer's self-made certificate; without it every https
    // row would fail at the handshake rather than at the refusal under test.
    HTTPSocket::setAdditionalAuthorities(QSslCertificate::fromPath(m_certificates.caFile()));
    // The running version 3.1.0 is what the "not newer" rows compare against: 3.0.5, 3.1 and 3.1.0
    // are refused, 3.2 is taken.
    AppInfo::setVersionNumbersForTesting(3, 1, 0);
    QVERIFY(m_key.create(m_dir.path()));
    m_publicKey = m_key.publicKey();
    // A repeating pattern of 300,000 bytes, so changing the byte at offset 150,000 gives a package
    // of the same size whose hash differs.
    for (int i = 0; i < 300'000; ++i)
        m_package.append(char((i * 7) % 256));
}

// Runs before every test function and every data row: preferences go back to their defaults, the
// test key is set again, and the download folder is emptied so each check of folderEntries sees
// only what the current run left.
void TestPackageDownloader::init()
{
    resetPreferences();
    // The preference holds the key as base64; signingKey shows how an empty or unusable value is
    // treated.
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateSigningPublicKey"), QString::fromLatin1(m_publicKey.toBase64()));
    QDir folder(PackageDownloader::downloadFolder());
    for (const QString &entry : folderEntries())
        folder.remove(entry);
}

void TestPackageDownloader::publish(const QString &path, const QByteArray &content, const QByteArray &statement)
{
    publish(m_peer, path, content, statement);
}

void TestPackageDownloader::publish(HttpPeer &peer, const QString &path, const QByteArray &content,
                                    const QByteArray &statement)
{
    peer.answer(path, 200, content);
    peer.answer(path + QStringLiteral(".statement"), 200, statement);
    // The signature the downloader checks: it covers the exact statement bytes given, so a
    // statement with changed line ends still carries a genuine signature.
    peer.answer(path + QStringLiteral(".statement.sig"), 200, sign(statement));
    // The package's own signature, as releases once carried it: genuine, and
    // never enough.
    peer.answer(path + QStringLiteral(".sig"), 200, sign(content));
}

QStringList TestPackageDownloader::requested(const HttpPeer &peer, const QString &path) const
{
    QStringList paths;
    for (const HttpPeer::Request &request : peer.requests()) {
        if (request.path.startsWith(path))
            paths.append(request.path);
    }
    return paths;
}

// Downloads the same release twice through a redirect; the second copy must not overwrite the
// first and gets the next free name.
void TestPackageDownloader::verifiedPackageIsKept()
{
    const QString name = QStringLiteral("quillmarsh_3.2_amd64.deb");
    // The statement binds the saved file name, the version 3.2 and the package bytes; the file is
    // saved under the last segment of the redirect target, so the name here is that segment.
    const QByteArray statement = ReleaseSigning::statement(name, QStringLiteral("3.2"), m_package);
    publish(QStringLiteral("/files/") + name, m_package, statement);
    // The feed's address leads on to the package; the statement sits beside
    // the address the feed gave.
    m_peer.script(QStringLiteral("/latest"),
                  QJsonObject{{QStringLiteral("redirect"), m_peer.url(QStringLiteral("/files/") + name)}});
    // The statement is looked up beside the address passed to start, not beside the redirect
    // target, so these two answers are the ones used.
    m_peer.answer(QStringLiteral("/latest.statement"), 200, statement);
    m_peer.answer(QStringLiteral("/latest.statement.sig"), 200, sign(statement));

    RecordingDownloadHost host;
    PackageDownloader downloader(&host);
    for (const QString &expected : {name, QStringLiteral("quillmarsh_3.2_amd64 2.deb")}) {
        // Cleared on each pass so the check below proves each download reported version 3.2
        // exactly once.
        host.verified.clear();
        downloader.start(m_peer.url(QStringLiteral("/latest")), QStringLiteral("3.2"));
        QVERIFY(downloader.isRunning());
        // Polls the event loop until the host hears the end, with QtTest's default timeout.
        QTRY_VERIFY(host.ended());
        QCOMPARE(host.refusals, QStringList());
        QCOMPARE(host.verified, QStringList{QStringLiteral("3.2")});
        QCOMPARE(host.packages.last().name(), expected);
        QFile kept(host.packages.last().path());
        // Masks out owner and user read and write; any other bit left over, such as group read or
        // an execute bit, makes the result non-empty and fails.
        QCOMPARE(kept.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), m_package);
        QVERIFY(!downloader.isRunning());
    }
    // Sorted by name, the copy with " 2" comes first: at the first difference a space (0x20) sorts
    // before a dot (0x2E).
    QCOMPARE(folderEntries(), (QStringList{QStringLiteral("quillmarsh_3.2_amd64 2.deb"), name}));
    QVERIFY(!host.progress.isEmpty());
    // The last progress report gives the full 300,000 bytes for both values.
    QCOMPARE(host.progress.last(), qMakePair(qint64(m_package.size()), qint64(m_package.size())));
}

// One row per way a download must end in a single refusal and an empty folder.
void TestPackageDownloader::refusalsLeaveNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("refusal");
    // Whether the peer is asked for anything at all.
    QTest::addColumn<bool>("fetched");

    // Each refusal is a heading, " / ", then the detail; the rows join these prefixes with their
    // detail texts.
    const QString notVerified = QStringLiteral("The update could not be verified. / ");
    const QString notDownloaded = QStringLiteral("The update could not be downloaded. / ");
    const QString noSignature = notVerified
        + QStringLiteral("No valid signature was found for this download, so nothing was kept. Please try again later or "
                         "download Quillmarsh from our web site.");
    const QString notNewer = QStringLiteral("Version %1 is not newer than this copy of Quillmarsh (3.1.0), so nothing "
                                            "was kept.");
    const QString v32 = QStringLiteral("3.2");
    // Always hashes the unchanged m_package; only the name and version vary per row.
    const auto statementOf = [this](const char *name, const char *version) {
        return ReleaseSigning::statement(QString::fromLatin1(name), QString::fromLatin1(version), m_package);
    };

    // One bit flipped in the middle: the statement still vouches for the original bytes, so the
    // hash no longer matches.
    QByteArray flipped = m_package;
    flipped[150'000] = char(flipped.at(150'000) ^ 0x01);
    publish(QStringLiteral("/flipped.deb"), flipped, statementOf("flipped.deb", "3.2"));
    // Only the package and its own signature are served, no statement: a genuine package signature
    // alone is refused.
    m_peer.answer(QStringLiteral("/unsigned.deb"), 200, m_package);
    m_peer.answer(QStringLiteral("/unsigned.deb.sig"), 200, sign(m_package));
    publish(QStringLiteral("/nosig.deb"), m_package, statementOf("nosig.deb", "3.2"));
    // Replaces the statement's signature published just above with a 404.
    m_peer.answer(QStringLiteral("/nosig.deb.statement.sig"), 404, "no such file");
    publish(QStringLiteral("/short.deb"), m_package, statementOf("short.deb", "3.2"));
    // Cut to 63 bytes, one short of an Ed25519 signature.
    m_peer.answer(QStringLiteral("/short.deb.statement.sig"), 200, sign(statementOf("short.deb", "3.2")).left(63));
    // The hash edited after signing, to vouch for other bytes.
    publish(QStringLiteral("/edited.deb"), flipped, statementOf("edited.deb", "3.2"));
    // The served signature still covers the statement publish made, so this statement fits the
    // served bytes but no longer its signature.
    m_peer.answer(QStringLiteral("/edited.deb.statement"), 200,
                  ReleaseSigning::statement(QStringLiteral("edited.deb"), v32, flipped));
    // Signed after the line ends were changed, so the refusal comes from the text's form, not from
    // the signature.
    publish(QStringLiteral("/crlf.deb"), m_package, statementOf("crlf.deb", "3.2").replace("\n", "\r\n"));
    publish(QStringLiteral("/old.deb"), m_package, statementOf("old.deb", "3.0.5"));
    publish(QStringLiteral("/same.deb"), m_package, statementOf("same.deb", "3.1"));
    publish(QStringLiteral("/other.deb"), m_package, statementOf("other.deb", "3.3"));
    // Offered as 3.1.0 by the row, the same as the running version, so the downloader refuses
    // before any request.
    publish(QStringLiteral("/current.deb"), m_package, statementOf("current.deb", "3.1.0"));
    // A valid statement for a different file name than the one the package is saved under.
    publish(QStringLiteral("/renamed.deb"), m_package, statementOf("quillmarsh_3.2_amd64.deb", "3.2"));
    publish(QStringLiteral("/gone.deb"), m_package, statementOf("gone.deb", "3.2"));
    m_peer.answer(QStringLiteral("/gone.deb"), 404, "no such file");
    publish(QStringLiteral("/cut.deb"), m_package, statementOf("cut.deb", "3.2"));
    // Promises 9000 bytes but closes after 4000, giving error code 112.
    m_peer.script(QStringLiteral("/cut.deb"), QJsonObject{{QStringLiteral("body"), QString(9000, QLatin1Char('z'))},
                                                          {QStringLiteral("close_after"), 4000}});
    publish(m_plainPeer, QStringLiteral("/plain.deb"), m_package, statementOf("plain.deb", "3.2"));
    // Answers beyond their caps, and a package that leads away from https.
    publish(QStringLiteral("/endless.deb"), m_package, statementOf("endless.deb", "3.2"));
    // An 8 MiB flood without a length header, against the statement's 1 KiB cap.
    m_peer.script(QStringLiteral("/endless.deb.statement"),
                  QJsonObject{{QStringLiteral("flood"), 8 << 20}, {QStringLiteral("length"), false}});
    publish(QStringLiteral("/longsig.deb"), m_package, statementOf("longsig.deb", "3.2"));
    // A trailing newline makes 65 bytes, one past the 64-byte cap.
    m_peer.answer(QStringLiteral("/longsig.deb.statement.sig"), 200, sign(statementOf("longsig.deb", "3.2")) + '\n');
    publish(QStringLiteral("/huge.deb"), m_package, statementOf("huge.deb", "3.2"));
    // 1,073,741,825 is 1 GiB (1,073,741,824) plus one byte; the header alone must trigger the
    // refusal.
    m_peer.script(QStringLiteral("/huge.deb"),
                  QJsonObject{{QStringLiteral("headers"), QJsonArray{QJsonArray{QStringLiteral("Content-Length"),
                                                                                QStringLiteral("1073741825")}}},
                              {QStringLiteral("length"), false}});
    publish(QStringLiteral("/down.deb"), m_package, statementOf("down.deb", "3.2"));
    // Sends the secure request on to the plain peer; the message names the plain peer's address.
    m_peer.script(QStringLiteral("/down.deb"),
                  QJsonObject{{QStringLiteral("redirect"), m_plainPeer.url(QStringLiteral("/down.deb"))}});
    m_plainPeer.answer(QStringLiteral("/down.deb"), 200, m_package);
    // Error code 114, with the cap filled in per row: 1 KiB, 64 bytes or 1 GiB.
    const QString tooLarge = notDownloaded + QStringLiteral("Error Code: 114\nThe server's answer is larger than %1.");

    QTest::newRow("flipped byte")
        << m_peer.url("/flipped.deb") << v32
        << notVerified + "The downloaded file is not signed by Tavrel Software, Inc. It has been deleted." << true;
    QTest::newRow("package signed, no statement") << m_peer.url("/unsigned.deb") << v32 << noSignature << true;
    QTest::newRow("statement, no signature") << m_peer.url("/nosig.deb") << v32 << noSignature << true;
    QTest::newRow("63-byte signature") << m_peer.url("/short.deb") << v32 << noSignature << true;
    QTest::newRow("statement edited after signing") << m_peer.url("/edited.deb") << v32 << noSignature << true;
    QTest::newRow("CRLF line ends") << m_peer.url("/crlf.deb") << v32 << noSignature << true;
    QTest::newRow("older release offered as 3.2") << m_peer.url("/old.deb") << v32
                                                  << notVerified + notNewer.arg(QStringLiteral("3.0.5")) << true;
    QTest::newRow("running release offered as 3.2") << m_peer.url("/same.deb") << v32
                                                    << notVerified + notNewer.arg(QStringLiteral("3.1")) << true;
    QTest::newRow("3.3 offered as 3.2")
        << m_peer.url("/other.deb") << v32
        << notVerified + "The signed release is version 3.3, not version 3.2 as offered, so nothing was kept." << true;
    // The version is checked before downloading, so the refusal carries the "not downloaded"
    // heading and nothing is fetched.
    QTest::newRow("running version offered") << m_peer.url("/current.deb") << "3.1.0"
                                             << notDownloaded + notNewer.arg(QStringLiteral("3.1.0")) << false;
    QTest::newRow("statement of another file")
        << m_peer.url("/renamed.deb") << v32
        << notVerified
            + "The signature is for \u201Cquillmarsh_3.2_amd64.deb\u201D, not for the downloaded file "
              "\u201Crenamed.deb\u201D. It has been deleted."
        << true;
    QTest::newRow("package 404") << m_peer.url("/gone.deb") << v32
                                 << notDownloaded + "The server answered with status 404." << true;
    QTest::newRow("closed in mid-body") << m_peer.url("/cut.deb") << v32 << notDownloaded + "Error Code: 112" << true;
    QTest::newRow("endless statement") << m_peer.url("/endless.deb") << v32 << tooLarge.arg(QStringLiteral("1 KiB")) << true;
    QTest::newRow("65-byte signature") << m_peer.url("/longsig.deb") << v32 << tooLarge.arg(QStringLiteral("64 bytes")) << true;
    QTest::newRow("package announced beyond 1 GiB") << m_peer.url("/huge.deb") << v32 << tooLarge.arg(QStringLiteral("1 GiB")) << true;
    QTest::newRow("package led on to http")
        << m_peer.url("/down.deb") << v32
        << notDownloaded
            + QStringLiteral("Error Code: 114\nThe server redirected the secure request to an address without https "
                             "(%1), which was not followed.")
                  .arg(m_plainPeer.url(QString()))
        << true;
    // Neither http nor https; the request count is checked on the TLS peer, which must see nothing
    // under this path.
    QTest::newRow("not a web address") << "file:///etc/hostname" << v32
                                       << notDownloaded + "The download address is not a web address." << false;
    // Refused before a connection is made, so the plain peer's count stays the same.
    QTest::newRow("plain http") << m_plainPeer.url("/plain.deb") << v32
                                << notDownloaded + "The download address does not use a secure connection (https)."
                                << false;
}

// For every row: exactly one refusal, no verified version, an empty folder, the downloader
// stopped, and for rows refused up front no request under the path.
void TestPackageDownloader::refusalsLeaveNothing()
{
    QFETCH(QString, address);
    QFETCH(QString, version);
    QFETCH(QString, refusal);
    QFETCH(bool, fetched);
    const QString path = QUrl(address).path();
    // Rows with an http address are served and counted by the plain peer; https and file addresses
    // by the TLS peer.
    HttpPeer &peer = QUrl(address).scheme() == QLatin1String("http") ? m_plainPeer : m_peer;
    // Counted before starting, since earlier rows and tests leave their requests in the peer's
    // log.
    const qsizetype before = requested(peer, path).size();
    RecordingDownloadHost host;
    PackageDownloader downloader(&host);
    downloader.start(address, version);
    QTRY_VERIFY(host.ended());
    QCOMPARE(host.refusals, QStringList{refusal});
    QVERIFY(host.verified.isEmpty());
    QCOMPARE(folderEntries(), QStringList());
    QVERIFY(!downloader.isRunning());
    if (!fetched)
        QCOMPARE(requested(peer, path).size(), before);
}

void TestPackageDownloader::cancelLeavesNothing()
{
    publish(QStringLiteral("/slow.deb"), m_package,
            ReleaseSigning::statement(QStringLiteral("slow.deb"), QStringLiteral("3.2"), m_package));
    // Sends "first part" without a length and then stalls, so the download stays open with a
    // partial file on disk.
    m_peer.script(QStringLiteral("/slow.deb"), QJsonObject{{QStringLiteral("stall"), QStringLiteral("body")},
                                                           {QStringLiteral("body"), QStringLiteral("first part")},
                                                           {QStringLiteral("length"), false}});
    RecordingDownloadHost host;
    PackageDownloader downloader(&host);
    downloader.start(m_peer.url(QStringLiteral("/slow.deb")), QStringLiteral("3.2"));
    QTRY_VERIFY(!host.progress.isEmpty());
    // The partial file exists during the download; cancel must remove it.
    QCOMPARE(folderEntries().size(), 1);
    // Takes effect at once: the checks right after it run without waiting on the event loop.
    downloader.cancel();
    QVERIFY(!downloader.isRunning());
    QCOMPARE(folderEntries(), QStringList());
    // A cancel ends without reporting an end to the host.
    QVERIFY(!host.ended());
}

// The statement and its signature have the socket's two minutes; the
// package ten minutes and its size at 32 KiB/s: the size its headers
// announce, the cap until they do and when they do not.
void TestPackageDownloader::deadlineFollowsTheAnswer()
{
    using std::chrono::milliseconds;
    // Publishes a package that sends the given headers and "first part", then stalls, keeping the
    // downloader in the package step.
    const auto stallingPackage = [this](const QString &name, const QJsonArray &headers) {
        const QByteArray statement = ReleaseSigning::statement(name, QStringLiteral("3.2"), m_package);
        publish(QStringLiteral("/") + name, m_package, statement);
        m_peer.script(QStringLiteral("/") + name,
                      QJsonObject{{QStringLiteral("headers"), headers},
                                  {QStringLiteral("length"), false},
                                  {QStringLiteral("body"), QStringLiteral("first part")},
                                  {QStringLiteral("stall"), QStringLiteral("body")}});
    };
    stallingPackage(QStringLiteral("sized.deb"),
                    QJsonArray{QJsonArray{QStringLiteral("Content-Length"), QStringLiteral("3000000")}});
    stallingPackage(QStringLiteral("unsized.deb"), QJsonArray());
    // Nothing is published for this package; its statement stalls before answering, so this run
    // stays in the statement step.
    m_peer.script(QStringLiteral("/stalled.deb.statement"),
                  QJsonObject{{QStringLiteral("stall"), QStringLiteral("start")}});

    RecordingDownloadHost host;
    PackageDownloader downloader(&host);
    // The downloader's one socket is reused across starts, so after a cancel and restart its
    // deadline shows whether the earlier step's value lingers.
    const HTTPSocket *socket = downloader.findChild<HTTPSocket *>();
    QVERIFY(socket);
    const QList<QPair<QString, milliseconds>> steps{
        // 3,000,000 bytes take 91.552 s at 32 KiB/s.
        {QStringLiteral("/sized.deb"), milliseconds(600'000 + 91'552)},
        // 1 GiB takes 32,768 s.
        {QStringLiteral("/unsized.deb"), milliseconds(600'000 + 32'768'000)},
        // The package's deadline is not left on the statement.
        {QStringLiteral("/stalled.deb"), milliseconds(120'000)},
    };
    // 600,000 ms is the package's ten minutes; the size term follows the comments above.
    for (const auto &[path, deadline] : steps) {
        host.progress.clear();
        downloader.start(m_peer.url(path), QStringLiteral("3.2"));
        // Waits until the socket's deadline reaches the value for this step.
        QTRY_COMPARE(socket->answerDeadline(), deadline);
        if (path != QLatin1String("/stalled.deb"))
            QTRY_VERIFY(!host.progress.isEmpty());
        // Checked again after body bytes have arrived, so the value holds while data flows.
        QCOMPARE(socket->answerDeadline(), deadline);
        downloader.cancel();
        QVERIFY(!host.ended());
    }
}

// Names come from the last decoded path segment with the query dropped; a taken name gets " 2", "
// 3", ... before the extension, with ".tar.xz" kept whole; escaped "/" and ":" become "_"; an
// empty or ".." segment falls back to a fixed default name.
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
    // A fresh folder per row; the names already taken are created as empty files.
    QTemporaryDir folder;
    for (const QString &entry : existing) {
        QFile file(folder.filePath(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A static call: the name is worked out from the address and the folder alone, with no
    // download.
    QCOMPARE(PackageDownloader::packageName(url, folder.path()), name);
}

// The key comes from the preference when it is set and falls back to the built-in release key only
// when it is empty.
void TestPackageDownloader::signingKey()
{
    // The tests' stand-in for the release key follows the preference.
    QCOMPARE(PackageSignature::publicKey(), m_publicKey);
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateSigningPublicKey"), QString());
    QCOMPARE(PackageSignature::publicKey(), PackageSignature::releasePublicKey());
    // 32 bytes is the size of an Ed25519 public key.
    QCOMPARE(PackageSignature::releasePublicKey().size(), 32);
    // A non-empty value that is not taken as a key gives an empty key rather than the release key.
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateSigningPublicKey"), QStringLiteral("c2hvcnQ="));
    QVERIFY(PackageSignature::publicKey().isEmpty());
    // A statement the test key signed does not pass as a release.
    const QByteArray statement = ReleaseSigning::statement(QStringLiteral("q.deb"), QStringLiteral("3.2"), m_package);
    const QByteArray signature = sign(statement);
    // Verification passes only with the matching public key; the release key and an empty key both
    // fail.
    QVERIFY(PackageSignature::verify(statement, signature, m_publicKey));
    QVERIFY(!PackageSignature::verify(statement, signature, PackageSignature::releasePublicKey()));
    QVERIFY(!PackageSignature::verify(statement, signature, QByteArray()));
}

QTEST_GUILESS_MAIN(TestPackageDownloader)
#include "tst_packagedownloader.moc"
