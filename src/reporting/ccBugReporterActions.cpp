// SPDX-License-Identifier: GPL-3.0-or-later
// What the problem-report pane does: its styles, the send and its replies,
// Save Report, the ticket link and the closing.
#include "reporting/ccBugReporter.h"

#include "core/AppInfo.h"
#include "core/UserLookup.h"
#include "files/TextFiles.h"
#include "files/gui/FileDialogs.h"
#include "platform/gui/WebBrowser.h"
#include "reporting/core/ProblemReport.h"
#include "reporting/core/ProblemReportSender.h"
#include "reporting/core/SystemProfile.h"
#include "ui/layout/PagePanel.h"
#include "ui/services/CanvasTVX.h"
#include "ui/services/PictureAssets.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "web/ServiceAddresses.h"

#include <QPushButton>
#include <QUrl>

namespace {

// Shows text in a message box; it carries both the refusal for a missing address and the sender's
// failure messages.
void tell(const QString &text)
{
    CoreBasicUI::MsgBoxTVX(text, false, true, false, nullptr);
}

// Shown when the e-mail field is empty or only blanks; nothing is sent and the page does not
// change.
const QString kNoAddress = QStringLiteral(
    "Sorry, we cannot submit this report as you have not specified an e-mail address, and we need it to process "
    "this request.\n\n"
    "If we cannot reproduce this issue from the details in the report, we may need to contact you for more "
    "information. Additionally, without specifying an e-mail address, we would not be able to contact you when "
    "this bug has been resolved.");

} // namespace

// Maps ReporterStyle to the window title: 0 contact support, 1 a crash in the last run, -1 a crash
// now; any other value gives an empty title.
QString ccBugReporter::windowTitleFor(qint32 style)
{
    switch (style) {
    case 0:
        return QStringLiteral("Contact Support");
    case 1:
        return QStringLiteral("Submit Crash Logs");
    case -1:
        return QStringLiteral("Quillmarsh has crashed!");
    default:
        return QString();
    }
}

// Fills in the generic picture only when nothing is set, so it does not overwrite the style's icon
// whether it runs before or after ConfigureControls.
void ccBugReporter::cvsAppIcon_Open()
{
    // ConfigureControls may have given the style's icon already.
    if (!m_appIcon->BackdropTVX())
        m_appIcon->BackdropTVX(PictureAssets::Pair(QStringLiteral("picReportABug")));
}

// The picture of the page that confirms the report was received.
void ccBugReporter::cvsSmile_Open()
{
    m_smile->BackdropTVX(PictureAssets::Pair(QStringLiteral("picReportReceived128px")));
}

// Prefills name and address, then relabels and hides controls for the style; an unknown style
// returns after the prefill, leaving title, labels and icon as they were.
void ccBugReporter::ConfigureControls()
{
    // Index 0 is the name and 1 the address; value() yields an empty string when the list is
    // shorter, so a missing entry leaves the field blank.
    const QStringList user = GlobalMethods::GetUserInfo();
    m_name->setText(user.value(0));
    m_email->setText(user.value(1));

    QString icon;
    switch (ReporterStyle) {
    case 0:
        icon = QStringLiteral("picBugReporterContactUs64px");
        m_closeFirst->setVisible(false);
        m_closeLast->setVisible(false);
        m_save->setVisible(false);
        break;
    case 1:
        icon = QStringLiteral("picBugReporterSendLogs64px");
        m_bigBoldInfo->setText(QStringLiteral("Quillmarsh crashed last time it was used."));
        m_subjectTitle->setText(QStringLiteral("Summary of issue:"));
        m_stepsTitle->setText(QStringLiteral("Steps to reproduce:"));
        m_closeFirst->setVisible(false);
        m_closeLast->setVisible(false);
        m_save->setVisible(true);
        break;
    case -1:
        icon = QStringLiteral("picBugReporterCrashed64px");
        m_bigBoldInfo->setText(QStringLiteral("This program has become unstable and must be closed."));
        m_subjectTitle->setText(QStringLiteral("Summary of issue:"));
        m_stepsTitle->setText(QStringLiteral("Steps to reproduce:"));
        // In the crash-now style both close buttons quit; they are widened to 95 before
        // RepositionControls so the layout uses the new widths.
        for (QPushButton *quit : {m_closeFirst, m_closeLast}) {
            quit->setText(QStringLiteral("Quit Now"));
            quit->resize(95, quit->height());
        }
        RepositionControls();
        m_save->setVisible(true);
        break;
    default:
        return;
    }
    // The title is set only when the pane sits inside another window; when the pane is itself the
    // top-level window, window() returns this and the title is left alone.
    if (QWidget *host = window(); host != this)
        host->setWindowTitle(windowTitleFor(ReporterStyle));
    m_appIcon->BackdropTVX(PictureAssets::Pair(icon));
}

bool ccBugReporter::IsReporting() const
{
    return m_sender->IsReporting();
}

void ccBugReporter::btnSubmitReport_Action()
{
    if (m_email->text().trimmed().isEmpty()) {
        tell(kNoAddress);
        return;
    }
    // Page 1 is shown while the send runs; the sender's replies move it to page 2 on success or
    // back to page 0 on failure.
    m_panMain->setValue(1);
    ProblemReport::Input report;
    report.reporterStyle = ReporterStyle;
    report.name = m_name->text();
    report.email = m_email->text();
    report.subject = m_subject->text();
    report.message = m_message->toPlainText();
    report.crashLog = TheCrashLog;
    // The one checkbox drives both the system profile and the preference-file attachment, so
    // unticking it leaves out both.
    report.attachSystemInformation = m_includeProfile->Value();
    // The object count is taken here on the main thread because the worker must not count objects
    // itself.
    m_sender->send(report, m_includeProfile->Value(), RuntimeObjectCount());
}

// Stores the ticket address for View Report and shows the confirmation page; with a non-web
// address the page still appears, but its button stays disabled.
void ccBugReporter::sktReport_Received(const QString &ticketLink)
{
    m_supportTicketLink = ticketLink;
    // An address from the network opens only when it is a web address.
    m_viewReport->setEnabled(ServiceAddresses::isWebAddress(ticketLink));
    m_panMain->setValue(2);
}

// Returns to the form with every typed field kept, so the user can correct it and send again; the
// sender builds the system report afresh.
void ccBugReporter::sktReport_Failed(const QString &message)
{
    m_panMain->setValue(0);
    tell(message);
}

void ccBugReporter::btnViewReport_Action()
{
    // Checked again so the link is never opened through any path other than the enabled button.
    if (!ServiceAddresses::isWebAddress(m_supportTicketLink))
        return;
    // Trimmed before parsing because the address is cut from the reply text.
    const QUrl ticket(m_supportTicketLink.trimmed());
    fw::openInBrowser(ticket, QStringLiteral("The report could not be opened."),
                      QStringLiteral("your report at ") + ticket.toString());
}

// Saves the crash log locally instead of sending it; a null file means the dialog was cancelled,
// and nothing is written.
void ccBugReporter::btnSaveReport_Action()
{
    const FolderItem file = FolderItemExtension::GetSaveFileTVX(
        QString(), QString(), ProblemReport::crashLogFileName(AppInfo::ShortVersion()), FolderItem());
    if (file.isNull())
        return;
    // The saved log stays with the user, so it keeps every value.
    const QString text =
        ProblemReport::crashLogText(SystemProfile::GetSystemProfile(false, RuntimeObjectCount()), TheCrashLog);
    FolderItemExtension::SaveInfoToFileTVX(file, TaggedText::fromString(text)).show();
}

// Both close buttons close the host window; in the crash-now style they are labelled Quit Now.
void ccBugReporter::btnCloseQuitFirstPage_Action()
{
    window()->close();
}

void ccBugReporter::btnCloseQuitLastPage_Action()
{
    window()->close();
}

// Closes the sender, which stops its timer, worker and socket, so no received or failed signal
// reaches a closed pane.
void ccBugReporter::Event_Close()
{
    m_sender->close();
}
