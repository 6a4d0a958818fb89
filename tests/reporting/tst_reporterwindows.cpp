// SPDX-License-Identifier: GPL-3.0-or-later
// The problem-report pane in its windows, against a scripted report server:
// each style, the sizes the windows allow, the refused send, what the form
// posts, the replies and failures as the user sees them, closing during the
// upload, Save Report, the crash report of the last run and Contact
// Support.
#include "core/AppInfo.h"
#include "core/CorePreferences.h"
#include "files/gui/FileDialogs.h"
#include "platform/gui/WebBrowser.h"
#include "platform/net/HTTPSocket.h"
#include "platform/system/CrashCapture.h"
#include "reporting/BugReporter.h"
#include "reporting/ccBugReporter.h"
#include "reporting/core/ProblemReportSender.h"
#include "reporting/wndBugReporter.h"
#include "reporting/wndBugReporterFloating.h"
#include "reporting/wndBugReporterInteractive.h"
#include "support/HttpPeer.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/ProgressWheel.h"
#include "ui/layout/Separator.h"
#include "ui/services/CanvasTVX.h"
#include "ui/services/PictureAssets.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonObject>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

const QString kPath = QStringLiteral("/postback/bugreporter.php");

// Builds a reporter window of the given type, sets the crash log and style on its pane, then calls
// ConfigureControls and shows it. The fields are set first so that ConfigureControls sees this
// style and log. The caller does not delete the window; cleanup() does.
template<typename Window>
Window *openWindow(qint32 style, const QString &crashLog = QString())
{
    auto *window = new Window;
    window->myBugReporter()->TheCrashLog = crashLog;
    window->myBugReporter()->ReporterStyle = style;
    window->myBugReporter()->ConfigureControls();
    window->show();
    return window;
}

QRect rectOf(const QWidget *control)
{
    // The geometry is relative to the pane, so the rectangles compared below are pane coordinates,
    // such as x 96 for the text column.
    return control->geometry();
}

// Catches the addresses the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Sends https and http addresses to the open slot, named as a string.
    // QDesktopServices::openUrl then records them here instead of starting a browser. Because each
    // scheme has one handler, only one catcher should exist at a time.
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    // Unsets both schemes so that later tests get the default desktop handling again.
    ~UrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    // Every address the pane asked the desktop to open, in order; replies() expects at most one.
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class TestReporterWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void freshPane();
    void styles_data();
    void styles();
    void smallestSizes();
    void blankAddressIsRefused();
    void sendPostsTheForm_data();
    void sendPostsTheForm();
    void replies_data();
    void replies();
    void closingDuringTheUpload();
    void saveReport();
    void lastRunsReportIsOfferedOnce();
    void contactSupportOpensANewWindowEachTime();

private:
    ccBugReporter *filledForm(qint32 style);
    // One scripted server for the whole run, started in initTestCase. Its request log spans all
    // tests, so tests count requests relative to a size taken beforehand.
    HttpPeer m_peer;
};

void TestReporterWindows::initTestCase()
{
    // If the server cannot start, every test would fail, so the run stops here with the server's
    // own error text.
    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
    CorePreferences::Load();
    // Version 3.1.0 reappears as the posted appversion field and in the proposed name of the saved
    // crash log.
    AppInfo::setVersionNumbersForTesting(3, 1, 0);
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.0"));
}

void TestReporterWindows::init()
{
    // Reset before every test because replies() points the address at a closed port for its
    // refused row.
    CorePreferences::SetPrefsValue(QStringLiteral("ProblemReportAddress"), m_peer.url(kPath));
    HTTPSocket::setNoTrafficLimit(60s);
    // styles() expects the E-Mail field to be prefilled with this value, so it is set before any
    // window is configured.
    qputenv("EMAIL", "kim@example.com");
}

void TestReporterWindows::cleanup()
{
    // Deletes every reporter window that openWindow and BugReporter left open. qobject_cast gives
    // null for other top-level widgets, and deleting null does nothing.
    for (QWidget *window : QApplication::topLevelWidgets())
        delete qobject_cast<WindowTVX *>(window);
}

void TestReporterWindows::freshPane()
{
    // A bare pane without a window or ConfigureControls shows the defaults: page 0, two info
    // labels, the profile box checked and Save hidden.
    ccBugReporter pane;
    pane.show();
    QCOMPARE(pane.panMain()->Value(), 0);
    QCOMPARE(pane.lblBigInfo(0)->Text(), QStringLiteral("Name:"));
    QCOMPARE(pane.lblBigInfo(1)->Text(), QStringLiteral("E-Mail:"));
    // Only indexes 0 and 1 exist; index 2 gives null rather than a label.
    QCOMPARE(pane.lblBigInfo(2), nullptr);
    QCOMPARE(pane.txtName()->CueText(), QStringLiteral("your full name"));
    QCOMPARE(pane.txtEMail()->CueText(), QStringLiteral("name@example.com"));
    QCOMPARE(pane.txtNameOfFeature()->CueText(), QStringLiteral("a brief description of the problem"));
    QVERIFY(pane.txtReproducing()->toPlainText().isEmpty());
    QVERIFY(pane.chkIncludeProfile()->Value());
    QVERIFY(pane.btnCloseQuitFirstPage()->isVisible());
    QVERIFY(pane.btnSubmitReport()->isVisible());
    QVERIFY(!pane.btnSaveReport()->isVisible());
    QCOMPARE(pane.cvsAppIcon()->BackdropTVX()->Pic, PictureAssets::Find(QStringLiteral("picReportABug")));
    QVERIFY(!pane.IsReporting());

    // The focus goes through the fields, and Tab leaves the message area.
    pane.activateWindow();
    // Key clicks move focus only in an active window, so the test waits for activation before
    // tabbing.
    QVERIFY(QTest::qWaitForWindowActive(&pane));
    pane.txtName()->setFocus();
    QWidget *expected[] = {pane.txtName(), pane.txtEMail(), pane.txtNameOfFeature(), pane.txtReproducing(),
                           pane.chkIncludeProfile()};
    // Each step presses Tab on expected[i - 1] and expects focus on expected[i]: four steps for
    // five widgets, ending on the profile checkbox.
    for (std::size_t i = 1; i < std::size(expected); ++i) {
        QTest::keyClick(expected[i - 1], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected[i]);
    }
    // Tab out of the message area moves the focus and types nothing into it.
    QVERIFY(pane.txtReproducing()->toPlainText().isEmpty());
}

void TestReporterWindows::styles_data()
{
    // An empty quit text means the style hides the first-page close button. save says whether Save
    // Report is visible.
    QTest::addColumn<qint32>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("quit");
    QTest::addColumn<bool>("save");
    QTest::newRow("contact support") << 0 << "Contact Support" << "picBugReporterContactUs64px"
                                     << "Create a technical support ticket." << "Subject:" << "Message:" << QString()
                                     << false;
    QTest::newRow("last run") << 1 << "Submit Crash Logs" << "picBugReporterSendLogs64px"
                              << "Quillmarsh crashed last time it was used." << "Summary of issue:"
                              << "Steps to reproduce:" << QString() << true;
    // Style -1 is the one the crash handler opens while the program is crashing. It alone shows
    // Quit Now.
    QTest::newRow("crash now") << -1 << "Quillmarsh has crashed!" << "picBugReporterCrashed64px"
                               << "This program has become unstable and must be closed." << "Summary of issue:"
                               << "Steps to reproduce:" << "Quit Now" << true;
}

void TestReporterWindows::styles()
{
    QFETCH(qint32, style);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QFETCH(QString, heading);
    QFETCH(QString, subject);
    QFETCH(QString, steps);
    QFETCH(QString, quit);
    QFETCH(bool, save);
    auto *window = openWindow<wndBugReporterFloating>(style);
    ccBugReporter *pane = window->myBugReporter();
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(pane->cvsAppIcon()->BackdropTVX()->Pic, PictureAssets::Find(icon));
    QCOMPARE(pane->lblBigBoldInfo()->Text(), heading);
    QCOMPARE(pane->lblSubjectTitle()->Text(), subject);
    QCOMPARE(pane->lblStepsTitle()->Text(), steps);
    QCOMPARE(pane->txtEMail()->text(), QStringLiteral("kim@example.com"));
    QCOMPARE(pane->btnSaveReport()->isVisible(), save);
    QCOMPARE(pane->btnCloseQuitFirstPage()->isVisible(), !quit.isEmpty());
    if (!quit.isEmpty()) {
        QCOMPARE(pane->btnCloseQuitFirstPage()->text(), quit);
        QCOMPARE(pane->btnCloseQuitLastPage()->text(), quit);
        // The close button's rectangle is checked only for the crash style, the one style that
        // shows it.
        QCOMPARE(pane->btnCloseQuitFirstPage()->geometry(), QRect(96, 505, 95, 20));
    }
    // At the laid-out width the kept-centred controls sit in the middle.
    QCOMPARE(pane->size(), QSize(600, 550));
    // Each control must satisfy x = (600 - width) / 2; a 128-wide control, for example, sits at x
    // 236.
    for (QWidget *control : QList<QWidget *>{pane->arwBusy(), pane->lblReportReceived(), pane->cvsSmile(),
                                             pane->btnViewReport(), pane->btnCloseQuitLastPage()})
        QCOMPARE(control->x(), (600 - control->width()) / 2);
}

void TestReporterWindows::smallestSizes()
{
    // The crash window cannot be resized, the floating one shrinks to
    // 454 x 444 and the support window not below its laid-out size.
    auto *crash = openWindow<wndBugReporter>(-1);
    // The crash window can be moved but offers no resizing, close box or minimise box, so Quit Now
    // is the way out.
    QVERIFY(!crash->ResizeableTVX());
    QVERIFY(!crash->HasCloseBoxTVX());
    QVERIFY(!crash->HasMinimizeBoxTVX());
    QCOMPARE(crash->frameType(), fw::FrameType::MovableModal);
    auto *support = openWindow<wndBugReporterInteractive>(0);
    // The support window's minimum width equals the pane's laid-out width of 600.
    QCOMPARE(support->minimumSize().width(), 600);
    QCOMPARE(support->myBugReporter()->size(), QSize(600, 550));

    auto *floating = openWindow<wndBugReporterFloating>(1);
    QCOMPARE(floating->frameType(), fw::FrameType::GlobalFloating);
    // The window is asked for 100 x 100, well below its minimum. QTRY waits while the layout
    // settles at 454 x 444.
    floating->resize(100, 100);
    ccBugReporter *pane = floating->myBugReporter();
    QTRY_COMPARE(pane->size(), QSize(454, 444));
    // The name and e-mail fields shrink to 273. The full-width column below shrinks to 338, all
    // starting at x 96.
    QCOMPARE(pane->txtName()->width(), 273);
    QCOMPARE(pane->txtEMail()->width(), 273);
    for (QWidget *control : QList<QWidget *>{pane->lblBigBoldInfo(), pane->lblShortHelp(), pane->lblSubjectTitle(),
                                             pane->lblStepsTitle(), pane->Separator1(), pane->txtNameOfFeature()})
        QCOMPARE(control->width(), 338);
    QCOMPARE(rectOf(pane->txtReproducing()), QRect(96, 262, 338, 87));
    QCOMPARE(pane->chkIncludeProfile()->y(), 361);
    QCOMPARE(pane->btnCloseQuitFirstPage()->pos(), QPoint(96, 399));
    QCOMPARE(pane->btnSaveReport()->pos(), QPoint(190, 399));
    QCOMPARE(pane->btnSubmitReport()->pos(), QPoint(320, 399));
    QCOMPARE(pane->lblUploadingReport()->width(), 414);
    QCOMPARE(pane->cvsAppIcon()->pos(), QPoint(20, 14));
    QCOMPARE(pane->lblBigInfo(0)->pos(), QPoint(96, 99));
    QCOMPARE(pane->lblBigInfo(1)->pos(), QPoint(96, 133));
    // The smile is 128 wide, so (454 - 128) / 2 puts it at x 163. The 144-wide View Report button
    // lands at 155.
    QCOMPARE(pane->cvsSmile()->x(), (454 - 128) / 2);
    QCOMPARE(pane->btnViewReport()->x(), (454 - 144) / 2);
}

void TestReporterWindows::blankAddressIsRefused()
{
    // Taken first so that the check at the end proves this click sent nothing.
    const int before = m_peer.requests().size();
    auto *window = openWindow<wndBugReporterInteractive>(0);
    ccBugReporter *pane = window->myBugReporter();
    // An address of spaces counts as blank. The box appears, the pane stays on page 0 and no
    // request reaches the server.
    pane->txtEMail()->setText(QStringLiteral("   "));
    MessageBoxRecorder boxes;
    pane->btnSubmitReport()->click();
    QCOMPARE(boxes.texts,
             QStringList{QStringLiteral(
                 "Sorry, we cannot submit this report as you have not specified an e-mail address, and we need it to "
                 "process this request.\n\nIf we cannot reproduce this issue from the details in the report, we may "
                 "need to contact you for more information. Additionally, without specifying an e-mail address, we "
                 "would not be able to contact you when this bug has been resolved.")});
    QCOMPARE(pane->panMain()->Value(), 0);
    QVERIFY(!pane->IsReporting());
    QCOMPARE(m_peer.requests().size(), before);
}

ccBugReporter *TestReporterWindows::filledForm(qint32 style)
{
    // Style 0 gets no crash log and the others get "the crash". The name and subject contain
    // non-ASCII and '&' to exercise form encoding. The e-mail keeps its spaces, passes the blank
    // check and is posted exactly as typed.
    auto *window = openWindow<wndBugReporterFloating>(style, style == 0 ? QString() : QStringLiteral("the crash"));
    ccBugReporter *pane = window->myBugReporter();
    pane->txtName()->setText(QStringLiteral("Kim Ødegård"));
    pane->txtEMail()->setText(QStringLiteral(" kim@example.com "));
    pane->txtNameOfFeature()->setText(QStringLiteral("Lists & merges"));
    pane->txtReproducing()->setPlainText(QStringLiteral("1. open\n2. crash"));
    return pane;
}

void TestReporterWindows::sendPostsTheForm_data()
{
    QTest::addColumn<qint32>("style");
    QTest::addColumn<bool>("profile");
    QTest::newRow("contact support, no information") << 0 << false;
    QTest::newRow("last run, with information") << 1 << true;
}

void TestReporterWindows::sendPostsTheForm()
{
    QFETCH(qint32, style);
    QFETCH(bool, profile);
    // The reply is registered before the click, so the first request for kPath gets it.
    m_peer.answer(kPath, 200, "success https://support.example/ticket/7 success");
    ccBugReporter *pane = filledForm(style);
    pane->chkIncludeProfile()->setValue(profile);
    const int before = m_peer.requests().size();
    pane->btnSubmitReport()->click();
    // Page 1 shows while the report is sent; page 2 follows a successful reply.
    QCOMPARE(pane->panMain()->Value(), 1);
    QVERIFY(pane->IsReporting());
    // The detailed system report runs the system's tools first.
    QTRY_COMPARE_WITH_TIMEOUT(pane->panMain()->Value(), 2, 60000);
    QVERIFY(!pane->IsReporting());
    QCOMPARE(m_peer.requests().size(), before + 1);

    // Duplicate field names would collapse in the hash, with the last value kept.
    const auto fields = HttpPeer::parsedForm(m_peer.requests().last().body);
    QHash<QString, QString> form;
    for (const auto &[name, value] : fields)
        form.insert(name, value);
    QCOMPARE(form.value(QStringLiteral("name")), QStringLiteral("Kim Ødegård"));
    QCOMPARE(form.value(QStringLiteral("email")), QStringLiteral(" kim@example.com "));
    QCOMPARE(form.value(QStringLiteral("subject")), QStringLiteral("Lists & merges"));
    QCOMPARE(form.value(QStringLiteral("message")), QStringLiteral("1. open\n2. crash"));
    QCOMPARE(form.value(QStringLiteral("crashlog")), style == 0 ? QString() : QStringLiteral("the crash"));
    // "y" marks a Contact Support report and "n" any other style.
    QCOMPARE(form.value(QStringLiteral("contact_us_style")), style == 0 ? QStringLiteral("y") : QStringLiteral("n"));
    QCOMPARE(form.value(QStringLiteral("appversion")), QStringLiteral("3.1.0"));
    const QString information = form.value(QStringLiteral("systemprofile"));
    QCOMPARE(information.isEmpty(), !profile);
    if (profile)
        QVERIFY(information.contains(QLatin1String("Computer name: (withheld)")));
    // The file attachment is posted only when the profile is included.
    QCOMPARE(form.contains(QStringLiteral("filedata")), profile);
}

void TestReporterWindows::replies_data()
{
    // Status 0 means no server answers. An empty address means no ticket link is offered, and an
    // empty message means the reply counts as success.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::newRow("ticket") << 200 << QByteArray("success https://support.example/t/1 success")
                            << "https://support.example/t/1" << QString();
    QTest::newRow("ends with success") << 200 << QByteArray("...success") << QString() << QString();
    // The ticket text must be a web address; a file address is not offered to the View Report
    // button.
    QTest::newRow("ticket that is no web address") << 200 << QByteArray("success file:///etc/passwd") << QString()
                                                  << QString();
    QTest::newRow("unsuccessful") << 200 << QByteArray("unsuccessful") << QString()
                                  << "Report failed to be submitted!\n\nunsuccessful";
    // A server error fails even though its body contains the word success.
    QTest::newRow("error page holding success") << 500 << QByteArray("<p>success</p>") << QString()
                                                << "Report failed to be submitted!\n\n<p>success</p>";
    QTest::newRow("refused") << 0 << QByteArray() << QString() << "Report failed to be submitted!\n\nError Code: 22";
}

void TestReporterWindows::replies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, address);
    QFETCH(QString, message);
    if (status == 0) {
        // Listening and then closing yields a local port with no listener, so the connection is
        // refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        CorePreferences::SetPrefsValue(QStringLiteral("ProblemReportAddress"),
                                       QStringLiteral("http://127.0.0.1:%1/").arg(port));
    } else {
        m_peer.answer(kPath, status, reply);
    }
    // Style 0 without the profile avoids the system tools, so each row finishes quickly.
    ccBugReporter *pane = filledForm(0);
    pane->chkIncludeProfile()->setValue(false);
    MessageBoxRecorder boxes;
    UrlCatcher browser;
    pane->btnSubmitReport()->click();
    QTRY_VERIFY(!pane->IsReporting());
    // On failure the user sees one box, the pane returns to page 0 and the typed fields stay for
    // another try.
    if (!message.isEmpty()) {
        QTRY_COMPARE(boxes.texts, QStringList{message});
        QCOMPARE(pane->panMain()->Value(), 0);
        // The form is kept for another try.
        QCOMPARE(pane->txtNameOfFeature()->text(), QStringLiteral("Lists & merges"));
        return;
    }
    QCOMPARE(pane->panMain()->Value(), 2);
    QVERIFY(boxes.texts.isEmpty());
    // Without an address the button is disabled, so the click below opens nothing and the catcher
    // stays empty.
    QCOMPARE(pane->btnViewReport()->isEnabled(), !address.isEmpty());
    pane->btnViewReport()->click();
    QCOMPARE(browser.opened, address.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(address)});
    if (address.isEmpty())
        return;
    // Without a web browser the user is told so.
    const fw::BrowserHook previous = fw::setBrowserHook([](const QUrl &) { return false; });
    LogRecorder log;
    pane->btnViewReport()->click();
    fw::setBrowserHook(previous);
    QCOMPARE(log.alerts(), QStringList{QStringLiteral("The report could not be opened.\n\nNo web browser could be "
                                                      "started to show your report at %1. Please install a web browser "
                                                      "or choose a default one, and try again.")
                                           .arg(address)});
}

void TestReporterWindows::closingDuringTheUpload()
{
    // The peer stalls once the request starts, so the upload is still in progress when the window
    // closes.
    m_peer.script(kPath, QJsonObject{{QStringLiteral("stall"), QStringLiteral("start")}});
    const int before = m_peer.requests().size();
    ccBugReporter *pane = filledForm(1);
    pane->chkIncludeProfile()->setValue(false);
    // QPointer clears when the sender is destroyed, which lets the test watch it go without
    // keeping it alive.
    QPointer<ProblemReportSender> sender = pane->sktReport();
    MessageBoxRecorder boxes;
    pane->btnSubmitReport()->click();
    // Waiting until the request reaches the peer ensures the close happens mid-upload, not before
    // it.
    QTRY_COMPARE(m_peer.requests().size(), before + 1);
    QVERIFY(pane->IsReporting());
    // Closing stops the worker and ends reporting at once, before the sender itself is gone.
    pane->window()->close();
    QVERIFY(!sender->hasWorker());
    QVERIFY(!sender->IsReporting());
    // The window goes with its socket; no reply or error is left to come.
    QTRY_VERIFY(!sender);
    QVERIFY(boxes.texts.isEmpty());
}

void TestReporterWindows::saveReport()
{
    auto *window = openWindow<wndBugReporter>(-1, QStringLiteral("------> AF Stack: Begin <------\nthe crash"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.txt"));
    QString proposed;
    // The hook stands in for the save dialog: it records the proposed file name and answers with a
    // path in the temporary folder.
    FolderItemExtension::setNextChoiceForTesting([&](const QFileDialog &dialog) {
        proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
        return QStringList{path};
    });
    window->myBugReporter()->btnSaveReport()->click();
    QCOMPARE(proposed, QStringLiteral("Crash log for Quillmarsh (3.1.0).txt"));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    // The saved text holds the basic section, no detailed section and unmasked values. It ends
    // with a blank line and the crash log exactly as given.
    QVERIFY(text.startsWith(QLatin1String("==> Basic Information <==\n")));
    QVERIFY(!text.contains(QLatin1String("==> Detailed Information <==")));
    // The saved log stays with the user and keeps its values.
    QVERIFY(!text.contains(QLatin1String("(withheld)")));
    QVERIFY(text.endsWith(QLatin1String("\n\n------> AF Stack: Begin <------\nthe crash")));

    // Cancelled: nothing is written.
    QFile::remove(path);
    // An empty choice acts as Cancel, so no file may appear at the path.
    FolderItemExtension::setNextChoiceForTesting(QStringList());
    window->myBugReporter()->btnSaveReport()->click();
    QVERIFY(!QFile::exists(path));
}

void TestReporterWindows::lastRunsReportIsOfferedOnce()
{
    const QString folder = CrashCapture::reportsFolder();
    QVERIFY(CrashCapture::prepareFolder(folder));
    // A crash report left from process 77 of an earlier run, written where CrashCapture looks for
    // them.
    const QString report = folder + QStringLiteral("/Quillmarsh_2026-01-02-030405_77.crash");
    QFile file(report);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Process: Quillmarsh [77]\nVersion: 3.1.0 (3.1.0.0)\nSignal: SIGSEGV (11)\n");
    file.close();

    // The check deletes the report file and opens one floating window of style 1 whose crash log
    // is the file's text.
    BugReporter::CrashLogCheck();
    QVERIFY(!QFile::exists(report));
    QList<wndBugReporterFloating *> offered;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Only visible floating windows count, so hidden ones are ignored.
        if (auto *floating = qobject_cast<wndBugReporterFloating *>(window); floating && floating->isVisible())
            offered.append(floating);
    }
    QCOMPARE(offered.size(), 1);
    ccBugReporter *pane = offered.first()->myBugReporter();
    QCOMPARE(pane->ReporterStyle, 1);
    QVERIFY(pane->TheCrashLog.startsWith(QLatin1String("Process: Quillmarsh [77]\nVersion: 3.1.0")));
    QCOMPARE(offered.first()->windowTitle(), QStringLiteral("Submit Crash Logs"));

    // Offered once: the next start finds nothing.
    delete offered.first();
    BugReporter::CrashLogCheck();
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<wndBugReporterFloating *>(window));
}

void TestReporterWindows::contactSupportOpensANewWindowEachTime()
{
    // Two calls must give two separate windows; an open support window is not reused.
    BugReporter::ShowInteractiveBugReporter();
    BugReporter::ShowInteractiveBugReporter();
    QList<wndBugReporterInteractive *> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *support = qobject_cast<wndBugReporterInteractive *>(window))
            windows.append(support);
    }
    QCOMPARE(windows.size(), 2);
    for (wndBugReporterInteractive *window : windows) {
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Contact Support"));
        QCOMPARE(window->myBugReporter()->ReporterStyle, 0);
        QVERIFY(window->myBugReporter()->TheCrashLog.isEmpty());
    }
}

QTEST_MAIN(TestReporterWindows)
#include "tst_reporterwindows.moc"
