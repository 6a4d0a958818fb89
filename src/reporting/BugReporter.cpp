// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/BugReporter.h"

#include "core/AppInfo.h"
#include "platform/system/CrashCapture.h"
#include "platform/system/NativeStack.h"
#include "reporting/ccBugReporter.h"
#include "reporting/core/CrashLogCheck.h"
#include "reporting/core/CrashReportText.h"
#include "reporting/wndBugReporter.h"
#include "reporting/wndBugReporterFloating.h"
#include "reporting/wndBugReporterInteractive.h"

#include <QDateTime>

#include <memory>

namespace BugReporter {

namespace {

// 1 MiB, the size of the block Initialize reserves and ReservedBytes reports.
constexpr qsizetype kReserveBytes = 1048576;
const QString kApplicationName = QStringLiteral("Quillmarsh");

// Held from Initialize until the first HandleCrash releases it.
std::unique_ptr<char[]> s_reserve;
// Set by the first HandleCrash and never cleared, so a run handles at most one crash.
bool s_appCrashed = false;

// Every opener: the text, the style, the pane's configuration.
template<typename Window>
Window *openReporter(const QString &crashLog, qint32 style)
{
    // The window creates the pane, which is why the pane is fetched from it rather than made here.
    auto *window = new Window;
    ccBugReporter *pane = window->myBugReporter();
    pane->TheCrashLog = crashLog;
    pane->ReporterStyle = style;
    // Runs after both fields are set, since ConfigureControls adapts texts and title to them.
    pane->ConfigureControls();
    return window;
}

} // namespace

void Initialize()
{
    // Never written: the pages are given back to the crash reporter, which
    // needs memory of its own when the program may be short of it.
    if (!s_reserve)
        s_reserve.reset(new char[kReserveBytes]);
    // The product name and both versions go to the capture; CrashLogCheck later uses the same name
    // and short version to match reports.
    CrashCapture::install(CrashCapture::reportsFolder(),
                          {kApplicationName, AppInfo::ShortVersion(), AppInfo::LongVersion()});
}

qsizetype ReservedBytes()
{
    return s_reserve ? kReserveBytes : 0;
}

void CrashLogCheck()
{
    const std::optional<QString> offer = ::CrashLogCheck::takeReportToOffer(
        CrashCapture::reportsFolder(), kApplicationName, AppInfo::ShortVersion(), QDateTime::currentDateTimeUtc());
    if (!offer)
        return;
    // Style 1, the report of a hard crash of the last run, with the report's text as the log.
    openReporter<wndBugReporterFloating>(*offer, 1)->Show(QString(), false);
}

void ShowInteractiveBugReporter()
{
    // Style 0 with no log: the user contacts support without a crash.
    openReporter<wndBugReporterInteractive>(QString(), 0)->Show(QString(), false);
}

void HandleCrash(const QString &kind, const std::exception *exception)
{
    // A crash during the handling itself, or any later call, returns here instead of opening a
    // second reporter.
    if (s_appCrashed)
        return;
    s_appCrashed = true;
    // The text is built while the reserve is still held; releasing it next leaves that memory to
    // the reporter window.
    const QString text = CrashReportText::build(kind, exception, NativeStack::current(1)).text;
    s_reserve.reset();
    openReporter<wndBugReporter>(text, -1)->ShowModal();
}

bool HasHandledCrash()
{
    return s_appCrashed;
}

QString Log(const QString &line)
{
    return CrashReportText::Log(line);
}

QString GetExceptionName(const std::exception &exception)
{
    return CrashReportText::GetExceptionName(exception);
}

} // namespace BugReporter
