// SPDX-License-Identifier: GPL-3.0-or-later
// Opens one of the windows of crash and problem reporting, software update
// and web notices, filled with sample content, for looking at it (and taking
// screenshots) as a user would: product_windows crash | lastrun | support |
// update | notice | history | download | handover | updates. Nothing is
// sent.
#include "core/CorePreferences.h"
#include "preferences/CoreWhiteLabelPreferences.h"
#include "preferences/wndPreferences.h"
#include "reporting/ccBugReporter.h"
#include "reporting/wndBugReporter.h"
#include "reporting/wndBugReporterFloating.h"
#include "reporting/wndBugReporterInteractive.h"
#include "ui/layout/PagePanel.h"
#include "ui/text/html/HTMLViewerTVX.h"
#include "update/UpdateInterfaceHost.h"
#include "update/core/LegacyUpdateEngine.h"
#include "update/wndUpdateDownload.h"
#include "update/wndUpdateDownloaded.h"
#include "update/wndVersionHistory.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QUrl>

namespace {

// The sample log passed as TheCrashLog to the crash and last-run reporters; the support reporter
// gets an empty string instead.
const QString kCrashText = QStringLiteral(
    "------> AF Stack: Begin <------\nException Type: NilObjectException\nMessage: No list\nError Number: 0\n\n"
    "------> AF Stack: End <------\n\n------> Mac Stack: Begin <------\n------> Mac Stack: End <------");

// Sets the crash log and style before ConfigureControls, so the controls are configured from both
// values. Only then is the requested page set on the main panel, followed by showing the window.
template<typename Window>
Window *reporter(qint32 style, const QString &crashLog, qint32 page)
{
    auto *window = new Window;
    window->myBugReporter()->TheCrashLog = crashLog;
    window->myBugReporter()->ReporterStyle = style;
    window->myBugReporter()->ConfigureControls();
    window->myBugReporter()->panMain()->setValue(page);
    window->Show();
    return window;
}

} // namespace

int main(int argc, char **argv)
{
    // This attribute has to be set before the QApplication exists for Qt WebEngine to share its
    // OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A value the caller already set is left as it is; otherwise the variable is set before the
    // application and any web view are created.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationVersion(QStringLiteral(QM_VERSION));
    CorePreferences::Load();
    const QStringList arguments = QCoreApplication::arguments();
    // With no argument, value(1) gives an empty string, which matches no name and ends in the
    // usage message.
    const QString which = arguments.value(1);
    // A second argument shows another page of a reporter (1 uploading, 2 received).
    const qint32 page = arguments.value(2, QStringLiteral("0")).toInt();
    UpdateInterfaceHost &host = UpdateInterfaceHost::instance();
    const QString notes = QStringLiteral(
        "<h3>Quillmarsh 3.2</h3><ul><li>Faster merges of large address lists.</li>"
        "<li>Attachments keep their names in every mail program.</li><li>Many small fixes.</li></ul>");
    if (which == QLatin1String("crash")) {
        reporter<wndBugReporter>(-1, kCrashText, page);
    } else if (which == QLatin1String("lastrun")) {
        reporter<wndBugReporterFloating>(1, kCrashText, page);
    } else if (which == QLatin1String("support")) {
        reporter<wndBugReporterInteractive>(0, QString(), page);
    } else if (which == QLatin1String("update")) {
        host.OpenUpdateWindow({QStringLiteral("3.2"), QStringLiteral("https://example.com/quillmarsh_3.2_amd64.deb"),
                               LegacyUpdateEngine::releaseNotesPage(notes), false});
    } else if (which == QLatin1String("notice")) {
        host.ShowNotice(5, QStringLiteral("<h2>Scheduled maintenance</h2><p>The support site is offline on Sunday "
                                          "from 02:00 to 04:00 UTC.</p>"));
    } else if (which == QLatin1String("history")) {
        auto *window = new wndVersionHistory;
        // Loads versionhistory.html from the same folder as the executable.
        window->htmlMessage()->load(
            QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("versionhistory.html"))));
        window->Show();
    } else if (which == QLatin1String("download")) {
        // Passes an empty callback to the download window. The progress values 120000 and 300000
        // show a ratio of two fifths.
        auto *window = new wndUpdateDownload(QStringLiteral("3.2"), [] {});
        window->setProgress(120000, 300000);
        window->Show();
    } else if (which == QLatin1String("handover")) {
        (new wndUpdateDownloaded(QStringLiteral("3.2"),
                                 FolderItem(QDir::home().filePath(QStringLiteral("Downloads/quillmarsh_3.2_amd64.deb")))))
            ->Show();
    } else if (which == QLatin1String("updates")) {
        // The Software Update page of the preferences; page 1 shows it busy.
        CoreWhiteLabel::ShowPreferencesWindow();
        // ShowPreferencesWindow does not return the window, so it is found among the top-level
        // widgets and switched to the wanted page.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *preferences = qobject_cast<wndPreferences *>(window))
                preferences->ChangeTitle(2, false);
        }
        // Page 1 reports 40 of 100 with a status text, giving the busy look.
        if (page == 1)
            CoreWhiteLabel::SoftwareUpdateProgress(40, 100, true, QStringLiteral("Checking..."));
    } else {
        // An unknown or missing name prints the usage and returns 2 without starting the event
        // loop.
        QTextStream(stderr) << "usage: product_windows crash|lastrun|support|update|notice|history|download|handover"
                               "|updates [page]\n";
        return 2;
    }
    // The windows were created without parents and run until the application quits.
    return QApplication::exec();
}
