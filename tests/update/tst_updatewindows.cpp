// SPDX-License-Identifier: GPL-3.0-or-later
// The update window and the package download as the user meets them,
// against a scripted server over TLS and a release key the test makes: what the
// window shows and stores, the home page without an address, a verified
// package handed over and the user told when nothing could open it, the
// refusals and Cancel leaving nothing behind, and the version check of the
// menu ending in the window.
#include "core/AppInfo.h"
#include "updatetest_helper.h"

#include "core/CorePreferences.h"
#include "platform/gui/WebBrowser.h"
#include "platform/net/HTTPSocket.h"
#include "support/HttpPeer.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/WebEngineTestMain.h"
#include "support/ReleaseSigning.h"
#include "support/TestCertificates.h"
#include "ui/layout/Label.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/html/HTMLViewerTVX.h"
#include "update/CoreBasicUIUpdates.h"
#include "update/UpdateInterfaceHost.h"
#include "update/core/LegacyUpdateEngine.h"
#include "update/core/PackageDownloader.h"
#include "update/core/UpdateCheckFrontEnd.h"
#include "update/wndUpdateAvailable.h"
#include "update/wndUpdateDownload.h"
#include "update/wndUpdateDownloaded.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Path of the package on the scripted server. publish() serves the statement and its signature at
// this path with ".statement" and ".statement.sig" appended.
const QString kPackage = QStringLiteral("/files/quillmarsh_3.2_amd64.deb");

// Lists every file now in the downloader's folder, hidden ones included and sorted by name, so a
// test can compare the whole folder to an expected list. init() empties the folder before each
// test.
QStringList downloads()
{
    return QDir(PackageDownloader::downloadFolder())
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// True when the key holds any stored value, which tells a key never written apart from one holding
// false.
bool stored(const char *key)
{
    return CorePreferences::AppGetKeyTVX(QString(), QString::fromLatin1(key)).isValid();
}

// An offer of version 3.2 at the given address, with release notes built from a one-paragraph
// page. Passing true for ignored marks 3.2 as a version the user chose not to be reminded of.
UpdateOffer offer(const QString &url, bool ignored = false)
{
    return UpdateOffer{QStringLiteral("3.2"), url, LegacyUpdateEngine::releaseNotesPage(QStringLiteral("<p>New</p>")),
                       ignored};
}

// While it lives, it takes the place of the desktop's handler for https links and records each
// address instead of starting a browser. The destructor unregisters it, so each catcher belongs to
// one test.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // The slot is looked up by its name as a string, so "open" must stay the name of the slot
    // below.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    // Every address asked to open, in order.
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// Each test reaches the windows through the single UpdateInterfaceHost. cleanup() cancels its
// download and deletes the windows, so no test sees another test's windows or transfer.
class TestUpdateWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void windowShowsTheOffer_data();
    void windowShowsTheOffer();
    void checkBoxesStoreAtOnce();
    void downloadWithoutAddressOpensTheHomePage();
    void verifiedPackageIsHandedOver();
    void packageNothingCouldOpenIsTold();
    void refusalsLeaveNothing_data();
    void refusalsLeaveNothing();
    void cancelLeavesNothing();
    void userCheckEndsInTheWindow();

private:
    // Opens the update window for the offer. Returns it only when exactly one visible window of
    // that class is open, and null otherwise.
    wndUpdateAvailable *openOffer(const UpdateOffer &offer);
    // The package, its statement of version 3.2 and the statement's signature.
    void publish(const QByteArray &content);
    // Holds the TLS files and the release key. The folder is removed together with the test
    // object.
    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    HttpPeer m_peer;
    // The key pair the test signs with. init() stores its public half as the preference that
    // update packages are checked against.
    ReleaseSigning m_key;
    // Built once in initTestCase() and served as the genuine package.
    QByteArray m_package;
};

// Creates TLS certificates and starts the peer with them. HTTPSocket is told to trust their
// authority, so the peer's https addresses are accepted. It then creates the signing key and pins
// the installed version to 3.1.0, so that 3.2 counts as newer.
void TestUpdateWindows::initTestCase()
{
    QVERIFY2(m_certificates.create(m_dir.filePath(QStringLiteral("tls"))), qPrintable(m_certificates.error()));
    QVERIFY2(m_peer.start(&m_certificates), qPrintable(m_peer.error()));
    HTTPSocket::setAdditionalAuthorities(QSslCertificate::fromPath(m_certificates.caFile()));
    QVERIFY(m_key.create(m_dir.path()));
    // 200,000 bytes of (i * 13) mod 256; for example, i = 20 gives 260 mod 256 = 4.
    for (int i = 0; i < 200'000; ++i)
        m_package.append(char((i * 13) % 256));
    CorePreferences::Load();
    AppInfo::setVersionNumbersForTesting(3, 1, 0);
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.0"));
    UpdateInterfaceHost::instance().install({});
}

// Every test starts with none of the four update keys stored, the test's public key in place and
// an empty download folder. That way stored() and downloads() see only what the running test does.
void TestUpdateWindows::init()
{
    for (const char *key : {"CheckUpdatesAtStartup", "SoftwareUpdateIgnoreVersion", "SoftwareUpdateLastMsg",
                            "SoftwareUpdateLastCheck"})
        CorePreferences::AppRemoveKeyTVX(QString(), QString::fromLatin1(key));
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateSigningPublicKey"),
                                   QString::fromLatin1(m_key.publicKey().toBase64()));
    // Sixty seconds without traffic is longer than cancelLeavesNothing() waits with its stalled
    // package, so the stall is still a running download when Cancel is clicked.
    HTTPSocket::setNoTrafficLimit(60s);
    QDir folder(PackageDownloader::downloadFolder());
    for (const QString &entry : downloads())
        folder.remove(entry);
}

// The download is cancelled before its windows are deleted. Only WindowTVX windows are deleted:
// qobject_cast gives null for any other widget, and deleting null does nothing.
void TestUpdateWindows::cleanup()
{
    UpdateInterfaceHost::instance().downloader().cancel();
    for (QWidget *window : QApplication::topLevelWidgets())
        delete qobject_cast<WindowTVX *>(window);
}

// The statement and signature are always made from m_package, whatever content is served. Content
// that differs from m_package, as in the flipped-byte row, therefore carries a valid signature but
// does not match its statement.
void TestUpdateWindows::publish(const QByteArray &content)
{
    const QByteArray statement =
        ReleaseSigning::statement(QStringLiteral("quillmarsh_3.2_amd64.deb"), QStringLiteral("3.2"), m_package);
    m_peer.answer(kPackage, 200, content);
    m_peer.answer(kPackage + QStringLiteral(".statement"), 200, statement);
    m_peer.answer(kPackage + QStringLiteral(".statement.sig"), 200, m_key.sign(statement));
}

// Opening goes through the host, as the application does, rather than constructing the window
// directly.
wndUpdateAvailable *TestUpdateWindows::openOffer(const UpdateOffer &offer)
{
    UpdateInterfaceHost::instance().OpenUpdateWindow(offer);
    const QList<wndUpdateAvailable *> windows = openWindows<wndUpdateAvailable>();
    return windows.size() == 1 ? windows.first() : nullptr;
}

void TestUpdateWindows::windowShowsTheOffer_data()
{
    // -1 leaves the key unstored; 0 and 1 are stored as false and true.
    QTest::addColumn<int>("checkAtLaunch"); // -1 not stored
    QTest::addColumn<bool>("ignored");
    QTest::newRow("nothing stored") << -1 << false;
    QTest::newRow("no periodic checks") << 0 << false;
    QTest::newRow("version not to remind of") << 1 << true;
}

// Checks the window's labels, the fields it keeps and its two boxes against what is stored, and
// confirms that showing the window writes no preference.
void TestUpdateWindows::windowShowsTheOffer()
{
    QFETCH(int, checkAtLaunch);
    QFETCH(bool, ignored);
    if (checkAtLaunch >= 0)
        CorePreferences::SetPrefsValue(QStringLiteral("CheckUpdatesAtStartup"), checkAtLaunch == 1);
    if (ignored)
        CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateIgnoreVersion"), QStringLiteral("3.2"));
    wndUpdateAvailable *window = openOffer(offer(QStringLiteral("https://example.com/q.deb"), ignored));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Update Available"));
    QCOMPARE(window->lblMessage()->Text(), QStringLiteral("A new version of Quillmarsh is available!"));
    QCOMPARE(window->lblThixVersionName()->Text(), QStringLiteral("Installed Version: 3.1.0"));
    QCOMPARE(window->lblCurrentVersion()->Text(), QStringLiteral("What's new in version 3.2:"));
    QCOMPARE(window->downloadURL, QStringLiteral("https://example.com/q.deb"));
    QCOMPARE(window->foundVersion, QStringLiteral("3.2"));
    // With nothing stored the box still shows ticked, because only a stored 0 gives false here.
    QCOMPARE(window->chkUpdates()->Value(), checkAtLaunch != 0);
    QCOMPARE(window->chkDoNotRemind()->Value(), ignored);
    // The release notes are shown from exactly one temporary page.
    QCOMPARE(window->htmlReleaseNotes()->temporaryPages().size(), 1);
    QVERIFY(window->btnClose()->isDefault());
    // Filling the window stores nothing.
    QCOMPARE(stored("CheckUpdatesAtStartup"), checkAtLaunch >= 0);
    QCOMPARE(stored("SoftwareUpdateIgnoreVersion"), ignored);
}

void TestUpdateWindows::checkBoxesStoreAtOnce()
{
    // Each click writes the box's new value at once, with no OK needed. Unticking first stores
    // false, so the key becomes stored although it reads false.
    wndUpdateAvailable *window = openOffer(offer(QStringLiteral("https://example.com/q.deb")));
    QVERIFY(window);
    window->chkUpdates()->click();
    QVERIFY(stored("CheckUpdatesAtStartup"));
    QVERIFY(!CorePreferences::GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup")));
    window->chkUpdates()->click();
    QVERIFY(CorePreferences::GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup")));
    // Ticking stores the offered version. Unticking removes the key rather than storing an empty
    // string.
    window->chkDoNotRemind()->click();
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateIgnoreVersion")), QStringLiteral("3.2"));
    window->chkDoNotRemind()->click();
    QVERIFY(!stored("SoftwareUpdateIgnoreVersion"));
}

// With no download address, the default button opens the home-page preference in the browser
// instead of a download window. The update window then goes away later, which is why the check
// uses QTRY.
void TestUpdateWindows::downloadWithoutAddressOpensTheHomePage()
{
    CorePreferences::SetPrefsValue(QStringLiteral("HomePageAddress"), QStringLiteral("https://home.example/"));
    UrlCatcher browser;
    wndUpdateAvailable *window = openOffer(offer(QString()));
    QVERIFY(window);
    // The QPointer turns null when the window is deleted; that is how its closing is seen.
    QPointer<wndUpdateAvailable> guard = window;
    window->btnClose()->click();
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://home.example/"))});
    QTRY_VERIFY(!guard);
    QVERIFY(openWindows<wndUpdateDownload>().isEmpty());

    // Without a web browser the user is told so.
    const fw::BrowserHook previous = fw::setBrowserHook([](const QUrl &) { return false; });
    LogRecorder log;
    window = openOffer(offer(QString()));
    QVERIFY(window);
    window->btnClose()->click();
    fw::setBrowserHook(previous);
    QCOMPARE(log.alerts(), QStringList{QStringLiteral("The website could not be opened.\n\nNo web browser could be "
                                                      "started to show the home page at https://home.example/. Please "
                                                      "install a web browser or choose a default one, and try again.")});
}

// Clicking the default button on an offer that points at the peer closes the offer window and
// starts the host's download. The statement, the signature and then the package are fetched, and
// the package is kept only once it is verified.
void TestUpdateWindows::verifiedPackageIsHandedOver()
{
#ifndef QM_TEST_SIGNING_KEY
    QSKIP("built without QM_TEST_SIGNING_KEY: no package the test signs can pass");
#endif
    publish(m_package);
    wndUpdateAvailable *window = openOffer(offer(m_peer.url(kPackage)));
    QVERIFY(window);
    QPointer<wndUpdateAvailable> guard = window;
    window->btnClose()->click();
    QTRY_VERIFY(!guard);
    UpdateInterfaceHost &host = UpdateInterfaceHost::instance();
    QVERIFY(host.progressWindow());
    QCOMPARE(host.progressWindow()->lblDownloading()->Text(), QStringLiteral("Downloading Quillmarsh 3.2..."));
    // One download at a time: asking again brings its window forward.
    host.download(m_peer.url(kPackage), QStringLiteral("3.2"));
    QCOMPARE(openWindows<wndUpdateDownload>().size(), 1);

    // The transfer runs in the event loop, so both waits use QTRY: the hand-over window appears
    // and the progress window goes.
    QTRY_COMPARE(openWindows<wndUpdateDownloaded>().size(), 1);
    QTRY_VERIFY(openWindows<wndUpdateDownload>().isEmpty());
    wndUpdateDownloaded *handOver = openWindows<wndUpdateDownloaded>().first();
    QCOMPARE(handOver->lblHeader()->Text(), QStringLiteral("Quillmarsh 3.2 has been downloaded and verified."));
    QCOMPARE(handOver->lblExplanation()->Text(),
             QStringLiteral("It was saved as \u201Cquillmarsh_3.2_amd64.deb\u201D. Open it to install it with your "
                            "system's package installer, then quit and reopen Quillmarsh."));
    // Only the package is left in the folder; the statement and signature are not kept beside it.
    QCOMPARE(downloads(), QStringList{QStringLiteral("quillmarsh_3.2_amd64.deb")});
    QCOMPARE(handOver->package().path(),
             QDir(PackageDownloader::downloadFolder()).filePath(QStringLiteral("quillmarsh_3.2_amd64.deb")));
    handOver->btnDone()->click();
    QTRY_VERIFY(openWindows<wndUpdateDownloaded>().isEmpty());
}

void TestUpdateWindows::packageNothingCouldOpenIsTold()
{
    // An empty file stands in for a package. The window is built directly from it, without any
    // download.
    const QString path = m_dir.filePath(QStringLiteral("quillmarsh_3.2_amd64.deb"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QList<QUrl> asked;
    bool opens = true;
    // Records each address the window asks to open and answers with opens. The first click
    // therefore succeeds and the second one fails.
    const fw::BrowserHook previous = fw::setBrowserHook([&](const QUrl &url) {
        asked.append(url);
        return opens;
    });
    // Puts the hook back even when a comparison ends the test early.
    const auto restore = qScopeGuard([&] { fw::setBrowserHook(previous); });
    LogRecorder log;
    auto *window = new wndUpdateDownloaded(QStringLiteral("3.2"), FolderItem(path));
    window->show();
    window->btnOpenPackage()->click();
    QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(log.alerts().isEmpty());

    // The failed attempt is still asked for once, and the alert gives the path in native
    // separators.
    opens = false;
    window->btnOpenPackage()->click();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(log.alerts(),
             QStringList{QStringLiteral("The package could not be opened.\n\nNo package installer could be started to "
                                        "show the package %1. Please install a package installer or choose a default "
                                        "one, and try again.")
                             .arg(QDir::toNativeSeparators(path))});
}

// Two rows reach the server, with a changed byte and with no published files. The other two are
// refused on the address alone, before any request.
void TestUpdateWindows::refusalsLeaveNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("message");
    QByteArray flipped = m_package;
    // Flipping the low bit of byte 1000 changes the content while the statement still describes
    // m_package.
    flipped[1000] = char(flipped[1000] ^ 0x01);
    QTest::newRow("flipped byte") << m_peer.url(kPackage) << flipped
                                  << "The update could not be verified.\n\nThe downloaded file is not signed by Tavrel "
                                     "Software, Inc. It has been deleted.";
    // Nothing is published at /unsigned.deb, so no statement or signature can be fetched for it.
    QTest::newRow("no signature") << m_peer.url(QStringLiteral("/unsigned.deb")) << QByteArray()
                                  << "The update could not be verified.\n\nNo valid signature was found for this "
                                     "download, so nothing was kept. Please try again later or download Quillmarsh "
                                     "from our web site.";
    QTest::newRow("no web address") << "ftp://example.com/q.deb" << QByteArray()
                                    << "The update could not be downloaded.\n\nThe download address is not a web "
                                       "address.";
    QTest::newRow("plain http") << "http://example.com/q.deb" << QByteArray()
                                << "The update could not be downloaded.\n\nThe download address does not use a "
                                   "secure connection (https).";
}

// Every row must end in exactly one message box with the row's text. It must also leave no
// download window, no running download and an empty folder.
void TestUpdateWindows::refusalsLeaveNothing()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, package);
    QFETCH(QString, message);
    // An empty package column means this row publishes nothing on the server.
    if (!package.isEmpty()) {
#ifndef QM_TEST_SIGNING_KEY
        QSKIP("built without QM_TEST_SIGNING_KEY: no package the test signs gets that far");
#endif
        publish(package);
    }
    MessageBoxRecorder boxes;
    wndUpdateAvailable *window = openOffer(offer(address));
    QVERIFY(window);
    window->btnClose()->click();
    QTRY_COMPARE(boxes.texts, QStringList{message});
    QVERIFY(openWindows<wndUpdateDownload>().isEmpty());
    QVERIFY(openWindows<wndUpdateDownloaded>().isEmpty());
    QVERIFY(!UpdateInterfaceHost::instance().downloader().isRunning());
    QCOMPARE(downloads(), QStringList());
}

void TestUpdateWindows::cancelLeavesNothing()
{
    // The package's first bytes come, then nothing more. Announced as
    // whole, they would end the download (refused, and its file gone) before
    // the test could see it running.
#ifndef QM_TEST_SIGNING_KEY
    QSKIP("built without QM_TEST_SIGNING_KEY: the package is fetched only after the test's signature holds");
#endif
    publish(m_package);
    // Serves the first 1000 bytes with no length announced, then stalls in the body, so the
    // transfer stays open until it is cancelled.
    m_peer.script(kPackage, QJsonObject{{QStringLiteral("stall"), QStringLiteral("body")},
                                        {QStringLiteral("length"), false},
                                        {QStringLiteral("body"), QString::fromLatin1(m_package.left(1000))}});
    MessageBoxRecorder boxes;
    UpdateInterfaceHost &host = UpdateInterfaceHost::instance();
    // Starts the download directly on the host, without an offer window.
    host.download(m_peer.url(kPackage), QStringLiteral("3.2"));
    QVERIFY(host.progressWindow());
    // The statement and its signature come first, then the package file is
    // made: on a busy machine that can take longer than QTRY's default five
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(downloads().size(), 1, 30000);
    // Cancel must close the progress window, stop the downloader and remove the partial file, all
    // without a message box.
    host.progressWindow()->btnCancel()->click();
    QTRY_VERIFY(!host.progressWindow());
    QVERIFY(!host.downloader().isRunning());
    QCOMPARE(downloads(), QStringList());
    QVERIFY(boxes.texts.isEmpty());
}

void TestUpdateWindows::userCheckEndsInTheWindow()
{
    // The feed names the peer's package as macpath and carries HTML-escaped release notes. The
    // check address is pointed at this feed, and 3.2 is stored as ignored.
    m_peer.answer(QStringLiteral("/versioncheck"), 200,
                  "<?xml version=\"1.0\"?><feed><quillmarsh><version>3.2</version><macpath>" + m_peer.url(kPackage).toUtf8()
                      + "</macpath><releasenotes>&lt;p&gt;New&lt;/p&gt;</releasenotes></quillmarsh></feed>");
    CorePreferences::SetPrefsValue(QStringLiteral("UpdateCheckAddress"), m_peer.url(QStringLiteral("/versioncheck")));
    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateIgnoreVersion"), QStringLiteral("3.2"));
    // The engine is the only checker, and the network is reported as connected. Both settings are
    // undone at the end of the test.
    LegacyUpdateEngine engine;
    UpdateCheckFrontEnd::setCheckers(&engine, nullptr, false);
    UpdateCheckFrontEnd::setNetworkConnectedForTesting(true);
    LogRecorder log;
    // The check a user starts from the menu. It must end with the update window open and no alert.
    CoreBasicUI::ShowCheckForUpdates(QString(), false);
    QTRY_COMPARE(openWindows<wndUpdateAvailable>().size(), 1);
    wndUpdateAvailable *window = openWindows<wndUpdateAvailable>().first();
    QCOMPARE(window->downloadURL, m_peer.url(kPackage));
    // Asked for by the user, the ignored version still shows, ticked.
    QVERIFY(window->chkDoNotRemind()->Value());
    // After the answer is read, the engine's connection closes and the summary message is stored.
    QTRY_VERIFY(!engine.IsConnected());
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")),
             QStringLiteral("An update to version 3.2 is available."));
    QVERIFY(log.alerts().isEmpty());
    // Put back so later tests see no checker and the real network state.
    UpdateCheckFrontEnd::setCheckers(nullptr, nullptr, false);
    UpdateCheckFrontEnd::setNetworkConnectedForTesting(std::nullopt);
}

QM_WEBENGINE_TEST_MAIN(TestUpdateWindows)

#include "tst_updatewindows.moc"
