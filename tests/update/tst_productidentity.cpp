// SPDX-License-Identifier: GPL-3.0-or-later
// The product's own windows and menus: the notice windows and their three
// answers, a notice check against a scripted server ending in its window,
// the version history, the Help menu's texts and the maker's menu from
// fixture desktop entries.
#include "updatetest_helper.h"

#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/WindowRegistry.h"
#include "support/HttpPeer.h"
#include "support/MessageBoxRecorder.h"
#include "support/WebEngineTestMain.h"
#include "ui/layout/Label.h"
#include "ui/services/BusinessAppMenuItemTVX.h"
#include "ui/text/html/HTMLViewerTVX.h"
#include "update/CoreWhiteLabel.h"
#include "update/UpdateInterfaceHost.h"
#include "update/core/WebNotices.h"
#include "update/wndVersionHistory.h"
#include "update/wndWebNotice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Reads a preference straight from the application key store as text, so each test sees exactly
// what the notice buttons stored.
QString stored(const char *key)
{
    return CorePreferences::AppGetKeyTVX(QString(), QString::fromLatin1(key)).toString();
}

// Creates any missing parent folders and replaces the file's contents, then sets the permissions
// if any were given; failing to open the file or set the permissions fails the current test.
void writeFile(const QString &path, const QByteArray &contents, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
    file.close();
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}

// Builds a complete feed answer for one id, with an HTML message wrapped in CDATA.
QByteArray notice(const QByteArray &id)
{
    return "<?xml version=\"1.0\"?><notices><latestnotice><UUID>" + id
           + "</UUID><message><![CDATA[<p>Hello</p>]]></message></latestnotice></notices>";
}

} // namespace

class TestProductIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void noticeButtons_data();
    void noticeButtons();
    void noticeCheckOpensOneWindowPerId();
    void versionHistory();
    void helpMenuItems();
    void makersMenu();

private:
    HttpPeer m_peer;
};

void TestProductIdentity::initTestCase()
{
    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
    CorePreferences::Load();
    // Installs the interface host once; each test then reaches the notice and history windows
    // through its singleton.
    UpdateInterfaceHost::instance().install({});
}

void TestProductIdentity::init()
{
    // Only the two notice lists are cleared between tests; other preferences, such as
    // WebNoticesAddress, carry over.
    for (const char *key : {"WebNoticesAcknowledged", "WebNoticesIgnored"})
        CorePreferences::AppRemoveKeyTVX(QString(), QString::fromLatin1(key));
}

void TestProductIdentity::cleanup()
{
    // qobject_cast returns null for top-level widgets that are not WindowTVX, and deleting null
    // does nothing, so only product windows are destroyed.
    for (QWidget *window : QApplication::topLevelWidgets())
        delete qobject_cast<WindowTVX *>(window);
}

void TestProductIdentity::noticeButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("acknowledged");
    QTest::addColumn<QString>("ignored");
    // Starting from acknowledged 3 and ignored 5: Done appends id 9 to the acknowledged list,
    // Ignore appends it to the ignored list, and Remind Later leaves both lists as they were.
    QTest::newRow("Done") << "btnDone" << "3,9" << "5";
    QTest::newRow("Ignore") << "btnIgnore" << "3" << "5,9";
    QTest::newRow("Remind Later") << "btnRemindMeLater" << "3" << "5";
}

void TestProductIdentity::noticeButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, acknowledged);
    QFETCH(QString, ignored);
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesAcknowledged"), QStringLiteral("3"));
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesIgnored"), QStringLiteral("5"));
    UpdateInterfaceHost &host = UpdateInterfaceHost::instance();
    // ShowNotice opens a wndWebNotice for id 9; id 3 is only acknowledged and has no window, so it
    // is not open.
    host.ShowNotice(9, QStringLiteral("<p>Notice</p>"));
    QVERIFY(host.IsNoticeOpen(9));
    QVERIFY(!host.IsNoticeOpen(3));
    wndWebNotice *window = openWindows<wndWebNotice>().value(0);
    QVERIFY(window);
    QCOMPARE(window->ThisUUID, 9);
    QVERIFY(!window->assigning_values);
    QCOMPARE(window->lblBigInfo()->Text(), QStringLiteral("Important notice from Tavrel Software!"));
    // The message is handed to the viewer as exactly one temporary page.
    QCOMPARE(window->htmlMessage()->temporaryPages().size(), 1);
    // The viewer lies one pixel inside its white, grey-bordered frame.
    QCOMPARE(window->htmlMessage()->parentWidget(), window->Rectangle1());
    QCOMPARE(window->htmlMessage()->geometry(), window->Rectangle1()->rect().adjusted(1, 1, -1, -1));

    // The guard turns null once the window is deleted, which is how the test waits for each button
    // to close the window.
    QPointer<wndWebNotice> guard = window;
    window->findChild<QPushButton *>(button)->click();
    QTRY_VERIFY(!guard);
    QVERIFY(!host.IsNoticeOpen(9));
    QCOMPARE(stored("WebNoticesAcknowledged"), acknowledged);
    QCOMPARE(stored("WebNoticesIgnored"), ignored);
}

void TestProductIdentity::noticeCheckOpensOneWindowPerId()
{
    const QString path = QStringLiteral("/postback/checkannouncements.php");
    // Points the real checker at the peer; init does not clear this preference.
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesAddress"), m_peer.url(path));
    WebNotices checker;
    // With the interface host as the checker's host, each notice the checker shows opens a real
    // wndWebNotice.
    checker.setHost(&UpdateInterfaceHost::instance());
    const auto check = [&] {
        checker.CheckForWebNotices();
        // Waits until the request has ended and its answer, if any, has been handled.
        QTRY_VERIFY(!checker.IsConnected());
    };
    m_peer.answer(path, 200, notice("12"));
    check();
    QCOMPARE(openWindows<wndWebNotice>().size(), 1);
    // The same notice while its window is open: no second window.
    check();
    QCOMPARE(openWindows<wndWebNotice>().size(), 1);
    m_peer.answer(path, 200, notice("13"));
    check();
    QList<qint32> ids;
    for (wndWebNotice *window : openWindows<wndWebNotice>())
        ids.append(window->ThisUUID);
    // Sorting makes the comparison independent of the order in which openWindows returns the
    // windows.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<qint32>{12, 13}));
}

void TestProductIdentity::versionHistory()
{
    // The support files lie beside the program.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("versionhistory.html"));
    // A solid green body lets the test prove the page was really drawn, by sampling one of its
    // pixels.
    writeFile(file, "<html><body style=\"background:#00ff00\"><h1>Version History</h1></body></html>");
    MessageBoxRecorder boxes;
    CoreWhiteLabel::ShowReleaseNotes();
    QList<wndVersionHistory *> windows = openWindows<wndVersionHistory>();
    QCOMPARE(windows.size(), 1);
    wndVersionHistory *window = windows.first();
    QCOMPARE(window->windowTitle(), QStringLiteral("Version History"));
    QCOMPARE(window->frameType(), fw::FrameType::Floating);
    // The viewer loads the local file by URL; the check retries because loading may finish after
    // ShowReleaseNotes returns.
    QTRY_COMPARE(window->htmlMessage()->url(), QUrl::fromLocalFile(file));
    QCOMPARE(window->htmlMessage()->geometry(), window->contentArea()->rect());
    // The page is drawn: the program sets up no shared GL contexts at start,
    // the first viewer makes them as it loads the web engine.
    QVERIFY(window->htmlMessage()->engineView());
    const auto pageColour = [window] {
        const QImage shot = window->htmlMessage()->engineView()->grab().toImage();
        // Samples near the bottom centre, inside the green body; a null grab gives an invalid
        // colour, so the retry keeps waiting.
        return shot.isNull() ? QColor() : shot.pixelColor(shot.width() / 2, shot.height() - 4);
    };
    // Drawing through the web engine can be slow, so the wait is raised to 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(pageColour(), QColor(0, 255, 0), 20000);

    // Again: the same window comes forward, its page not loaded anew.
    QSignalSpy loads(window->htmlMessage(), &HTMLViewerTVX::loadStarted);
    CoreWhiteLabel::ShowReleaseNotes();
    QCOMPARE(openWindows<wndVersionHistory>(), QList<wndVersionHistory *>{window});
    // The existing window must be the registry's window at index 0 once it has been brought
    // forward.
    QCOMPARE(fw::WindowRegistry::instance().window(0), window);
    QCOMPARE(loads.count(), 0);

    // The viewer fills the window at its smallest.
    window->resize(10, 10);
    // A 10 by 10 resize is expected to leave a 64 by 64 content area, and the viewer must still
    // fill it from its origin.
    QTRY_COMPARE(window->contentArea()->size(), QSize(64, 64));
    QCOMPARE(window->htmlMessage()->geometry(), QRect(0, 0, 64, 64));

    // Without the file: the message, and no window, even beside the open one.
    QFile::remove(file);
    CoreWhiteLabel::ShowReleaseNotes();
    // The missing file gives exactly one message box, and the history window that is already open
    // stays the only one.
    QCOMPARE(boxes.texts,
             QStringList{QStringLiteral("Failed to locate the version history for this product.\n\nPlease redownload "
                                        "and install this application. If the problem persists, please contact "
                                        "Tavrel Software, Inc..")});
    QCOMPARE(openWindows<wndVersionHistory>().size(), 1);
}

void TestProductIdentity::helpMenuItems()
{
    fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
    // The Help menu is built by hand with every item disabled and ^0 in two texts, so the test
    // shows that EnableHelpMenuItems both fills in the product name and enables the items.
    QMenu *help = menus.addMenu(QStringLiteral("HelpMenu"), QStringLiteral("Help"));
    for (const auto &[name, text] : QList<std::pair<QString, QString>>{
             {QStringLiteral("HelpCheckforUpdates"), QStringLiteral("Check for Updates")},
             {QStringLiteral("HelpAbout"), QStringLiteral("About ^0")},
             {QStringLiteral("HelpHelp"), QStringLiteral("^0 Help")},
             {QStringLiteral("HelpReleaseNotes"), QStringLiteral("Version History")},
             {QStringLiteral("HelpReportaBug"), QStringLiteral("Contact Support...")}})
        menus.addItem(help, name, text, {}, false)->setEnabled(false);

    // Repeated calls must give the same texts each time, with the name filled in once.
    for (int pass = 0; pass < 3; ++pass) {
        CoreWhiteLabel::EnableHelpMenuItems();
        QCOMPARE(menus.item(QStringLiteral("HelpAbout"))->text(), QStringLiteral("About Quillmarsh"));
        QCOMPARE(menus.item(QStringLiteral("HelpHelp"))->text(), QStringLiteral("Quillmarsh Help"));
    }
    for (const char *name : {"HelpCheckforUpdates", "HelpAbout", "HelpHelp", "HelpReleaseNotes", "HelpReportaBug"})
        QVERIFY2(menus.item(QString::fromLatin1(name))->isEnabled(), name);

    // Without Check for Updates the others are enabled as before.
    menus.closeItem(menus.item(QStringLiteral("HelpCheckforUpdates")));
    // One item is disabled again to check that the next call re-enables it even though Check for
    // Updates has been removed.
    menus.item(QStringLiteral("HelpReportaBug"))->setEnabled(false);
    CoreWhiteLabel::EnableHelpMenuItems();
    QVERIFY(menus.item(QStringLiteral("HelpReportaBug"))->isEnabled());

    // Help leads to the online help, and only when it is a web address.
    CorePreferences::SetPrefsValue(QStringLiteral("OnlineHelpAddress"), QStringLiteral("https://help.example/q"));
    QCOMPARE(CoreWhiteLabel::SupportPageURL(), QUrl(QStringLiteral("https://help.example/q")));
    // A file URL is not a web address, so the support page URL comes back invalid.
    CorePreferences::SetPrefsValue(QStringLiteral("OnlineHelpAddress"), QStringLiteral("file:///etc/passwd"));
    QVERIFY(!CoreWhiteLabel::SupportPageURL().isValid());
}

void TestProductIdentity::makersMenu()
{
    // Another program of the maker, used here, whose command leaves a mark;
    // one installed but never used; one used but no longer installed.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QTemporaryDir folder;
    const QString marker = folder.filePath(QStringLiteral("started"));
    const QString script = folder.filePath(QStringLiteral("otherapp.sh"));
    // The script writes its arguments into the marker file, so the test can see that the menu
    // started it and with which arguments.
    writeFile(script, "#!/bin/sh\necho \"$@\" > '" + marker.toUtf8() + "'\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The ampersand in Name must be escaped as && in the menu text so that it is not read as a
    // shortcut marker.
    writeFile(data + QStringLiteral("/applications/com.tavrel.otherapp.desktop"),
              "[Desktop Entry]\nType=Application\nName=Other & Co\nIcon=document-new\nExec=" + script.toUtf8()
                  + " --from-menu %U\n");
    // Installed but without a folder under the config home, so it is expected to be left off the
    // menu.
    writeFile(data + QStringLiteral("/applications/com.tavrel.neverused.desktop"),
              "[Desktop Entry]\nType=Application\nName=Never Used\nExec=/bin/true\n");
    // And this program, which is checked.
    writeFile(data + QStringLiteral("/applications/com.tavrel.quillmarsh.desktop"),
              "[Desktop Entry]\nType=Application\nName=Quillmarsh\nExec="
                  + QCoreApplication::applicationFilePath().toUtf8() + " %F\n");
    // The second id has a folder but no desktop entry, so it is expected to be left off as well.
    for (const char *used : {"com.tavrel.otherapp", "com.tavrel.removed", "com.tavrel.quillmarsh"})
        QDir().mkpath(config + QLatin1Char('/') + QLatin1String(used));

    CoreWhiteLabel::CreateBusinessMenu();
    fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
    QMenu *menu = menus.menu(QStringLiteral("TavrelMenu"));
    QVERIFY(menu);
    // The maker's menu is added after all the menus that already exist.
    QCOMPARE(menus.menus().last(), menu);
    QCOMPARE(menu->title(), QStringLiteral("Tavrel"));
    const QList<QAction *> items = menu->actions();
    // Only programs that are both installed and used appear: the other program first, then this
    // one.
    QCOMPARE(items.size(), 2);
    auto *item = qobject_cast<BusinessAppMenuItemTVX *>(items.first());
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Other && Co"));
    QCOMPARE(item->BundleUID, QStringLiteral("com.tavrel.otherapp"));
    // Only this program's own item is checked.
    QVERIFY(!item->isChecked());
    QCOMPARE(items.last()->text(), QStringLiteral("Quillmarsh"));
    QVERIFY(items.last()->isChecked());
    // Dispatching the item runs its Exec command; the marker appears only once the script has run.
    menus.dispatch(item);
    QTRY_VERIFY(QFile::exists(marker));
    QFile started(marker);
    QVERIFY(started.open(QIODevice::ReadOnly));
    // The %U field code is not passed on, so only the fixed argument reaches the script.
    QCOMPARE(started.readAll().trimmed(), QByteArray("--from-menu"));
}

QM_WEBENGINE_TEST_MAIN(TestProductIdentity)

#include "tst_productidentity.moc"
