// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/Label.h"
#include "ui/windows/ContainerTVX.h"

#include <QPointer>

class CanvasTVX;
class CheckboxTVX;
class ProblemReportSender;
class QPushButton;
class TextAreaUndo;
class TextFieldUndo;

namespace fw {
class PagePanel;
class ProgressWheel;
class Separator;
} // namespace fw

// The problem-report pane of the three reporter windows: a form on which
// the user describes the problem (page 0), the upload (page 1) and the
// thanks with the way to the support ticket (page 2). The host sets
// TheCrashLog and ReporterStyle, then calls ConfigureControls.
//
// Sending builds the system report on a worker and posts the report to the
// maker's service (ProblemReportSender); nothing is sent before the user
// presses "Send Report". Closing the pane's window ends the worker and
// silences the socket, so no message comes after it.
class ccBugReporter : public ContainerTVX
{
    Q_OBJECT

public:
    // The label class of the caption set lblBigInfo: "Name:" (member 0) and
    // "E-Mail:" (member 1).
    class BigInfoLabel : public fw::Label
    {
    public:
        explicit BigInfoLabel(qint32 index, QWidget *parent = nullptr);
        qint32 index() const { return m_index; }

    private:
        qint32 m_index;
    };

    explicit ccBugReporter(QWidget *parent = nullptr);
    ~ccBugReporter() override;

    // -1 a crash now, 0 contact support, 1 the crash report of the last run.
    qint32 ReporterStyle = 0;
    QString TheCrashLog;

    // Fills the name and address from the user's card and adapts texts,
    // icon, buttons and the window title to the style.
    void ConfigureControls();
    // Stops the work in progress; the host calls it when its window closes.
    void Event_Close();

    bool IsReporting() const;
    QString SupportTicketLink() const { return m_supportTicketLink; }

    // ---- the controls
    fw::PagePanel *panMain() const { return m_panMain; }
    fw::Label *lblBigBoldInfo() const { return m_bigBoldInfo; }
    fw::Label *lblShortHelp() const { return m_shortHelp; }
    CanvasTVX *cvsAppIcon() const { return m_appIcon; }
    QPushButton *btnSubmitReport() const { return m_submit; }
    fw::ProgressWheel *arwBusy() const { return m_busy; }
    fw::Label *lblUploadingReport() const { return m_uploading; }
    fw::Label *lblReportReceived() const { return m_received; }
    CanvasTVX *cvsSmile() const { return m_smile; }
    QPushButton *btnCloseQuitFirstPage() const { return m_closeFirst; }
    QPushButton *btnCloseQuitLastPage() const { return m_closeLast; }
    QPushButton *btnSaveReport() const { return m_save; }
    QPushButton *btnViewReport() const { return m_viewReport; }
    // nullptr for an index the set does not have.
    BigInfoLabel *lblBigInfo(qint32 index) const;
    TextFieldUndo *txtEMail() const { return m_email; }
    TextFieldUndo *txtName() const { return m_name; }
    fw::Label *lblSubjectTitle() const { return m_subjectTitle; }
    fw::Separator *Separator1() const { return m_separator; }
    TextFieldUndo *txtNameOfFeature() const { return m_subject; }
    fw::Label *lblStepsTitle() const { return m_stepsTitle; }
    TextAreaUndo *txtReproducing() const { return m_message; }
    CheckboxTVX *chkIncludeProfile() const { return m_includeProfile; }
    ProblemReportSender *sktReport() const { return m_sender; }

    // The program's objects (the application object's and every top-level
    // window's), counted on the main thread for the system report.
    static qint64 RuntimeObjectCount();

    // The title that ConfigureControls gives the window for the style;
    // empty for an unknown style.
    static QString windowTitleFor(qint32 style);

protected:
    void onResized() override;

private:
    void CreateControls();
    void RepositionControls();

    void cvsAppIcon_Open();
    void cvsSmile_Open();
    void btnSubmitReport_Action();
    void btnCloseQuitFirstPage_Action();
    void btnCloseQuitLastPage_Action();
    void btnSaveReport_Action();
    void btnViewReport_Action();
    void sktReport_Received(const QString &ticketLink);
    void sktReport_Failed(const QString &message);

    fw::PagePanel *m_panMain = nullptr;
    fw::Label *m_bigBoldInfo = nullptr;
    fw::Label *m_shortHelp = nullptr;
    CanvasTVX *m_appIcon = nullptr;
    QPushButton *m_submit = nullptr;
    fw::ProgressWheel *m_busy = nullptr;
    fw::Label *m_uploading = nullptr;
    fw::Label *m_received = nullptr;
    CanvasTVX *m_smile = nullptr;
    QPushButton *m_closeFirst = nullptr;
    QPushButton *m_closeLast = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_viewReport = nullptr;
    BigInfoLabel *m_nameCaption = nullptr;
    BigInfoLabel *m_mailCaption = nullptr;
    TextFieldUndo *m_email = nullptr;
    TextFieldUndo *m_name = nullptr;
    fw::Label *m_subjectTitle = nullptr;
    fw::Separator *m_separator = nullptr;
    TextFieldUndo *m_subject = nullptr;
    fw::Label *m_stepsTitle = nullptr;
    TextAreaUndo *m_message = nullptr;
    CheckboxTVX *m_includeProfile = nullptr;
    ProblemReportSender *m_sender = nullptr;
    QString m_supportTicketLink;
};
