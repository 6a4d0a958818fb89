// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "delivery/core/DeliveryRun.h"
#include "delivery/core/DeliveryView.h"
#include "delivery/core/SmtpDeliveryClient.h"
#include "merge/MessageEngine.h"
#include "model/QMAddressList.h"
#include "ui/dialogs/DialogWindowTVX.h"
#include "ui/services/PictureTVX.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>

class ProgressBarTVX;
class QProgressBar;
class QPushButton;
class QTabWidget;
class SidebarListbox;
class TextAreaUndo;
class TexturedButtonTVX;
class wndMessage;

namespace fw {
class Label;
class PagePanel;
class ProgressWheel;
class Separator;
} // namespace fw

// The sheet in which one mailing of a message window is delivered: the
// account in use, the progress of the run, a preview of the merged
// message of every chosen recipient and the delivery log. The run itself
// is the delivery core's; the sheet shows what it reports and answers what
// it asks of its window (the merged messages, the settings of the Deliver
// pane).
//
// The message window makes one per delivery, sets the three references,
// calls ConfigureControls, shows it with ShowModalWithin and reads
// was_modified once it has closed (open() does all of that).
class wndDeliverMessages : public DialogWindowTVX, public DeliveryView
{
    Q_OBJECT

public:
    explicit wndDeliverMessages(QWidget *parent = nullptr);
    ~wndDeliverMessages() override;

    // Set by the opener before ConfigureControls.
    QPointer<wndMessage> wParent;
    QMAddressListRef xSendListRef;
    QMAddressListRef xRecipListRef;
    // True once the delivery changed a record of the recipient list; read
    // by the opener after the sheet has closed.
    bool was_modified() const;

    std::unique_ptr<MessageEngine> xMsgEngine;
    std::unique_ptr<MessageEngine> xMsgEnginePreview;

    // Prepares a new sheet from its message window and its two lists.
    void ConfigureControls();

    // What the message window's delivery does with a new sheet: makes it,
    // configures it, shows it over the window and answers was_modified.
    static bool open(wndMessage *parent, QMAddressListRef senders, QMAddressListRef recipients);
    // Makes open() the message window's way of opening the sheet.
    static void installOpener();

    // The run, once the sheet is configured.
    DeliveryRun *run() const { return m_run.get(); }
    qint32 ViewingMessageForRecipientPosition() const { return m_viewing; }
    // The shown rows of the log, first to last.
    const QStringList &logRows() const { return m_logRows; }

    // ---- the controls
    QPushButton *btnDeliver() const { return m_deliver; }
    QPushButton *btnCancel() const { return m_cancel; }
    fw::PagePanel *panMain() const { return m_pages; }
    fw::Label *lblBigInfo(qint32 index) const { return m_bigInfo.at(size_t(index)); }
    fw::Separator *sepMain(qint32 index) const { return m_separators.at(size_t(index)); }
    ProgressBarTVX *progCompletion() const { return m_completion; }
    fw::Label *lblCompletionPercent() const { return m_completionPercent; }
    fw::Label *lblSmallInfo(qint32 index) const { return m_smallInfo.at(size_t(index)); }
    fw::Label *lblTimeElapsed() const { return m_timeElapsed; }
    fw::Label *lblTotalMessages() const { return m_totalMessages; }
    fw::Label *lblSentMessages() const { return m_sentMessages; }
    fw::Label *lblSecondaryTask() const { return m_secondaryTask; }
    fw::Label *lblPrimaryTask() const { return m_primaryTask; }
    fw::Label *lblSMTPAccount() const { return m_smtpAccount; }
    fw::Label *lblSMTPServer() const { return m_smtpServer; }
    SidebarListbox *lstDetailedLog() const { return m_log; }
    QTabWidget *tabViewer() const { return m_viewer; }
    TexturedButtonTVX *btnPreviewInBrowser() const { return m_previewInBrowser; }
    TextAreaUndo *txtPlainText() const { return m_plainText; }
    TextAreaUndo *txtHTML() const { return m_html; }
    SidebarListbox *lstAddressing() const { return m_addressing; }
    TexturedButtonTVX *btnPreviousMessage() const { return m_previous; }
    TexturedButtonTVX *btnNextMessage() const { return m_next; }
    QProgressBar *progCompletionSecondary() const { return m_completionSecondary; }
    fw::Label *lblTimeRemaining() const { return m_timeRemaining; }
    SidebarListbox *lstNavigation() const { return m_navigation; }
    fw::ProgressWheel *arwSending() const { return m_sending; }
    SmtpDeliveryClient *sktDeliverMail() const { return m_client; }
    TextAreaUndo *txtTemporaryStyledField() const { return m_temporaryStyledField; }
    QPushButton *btnSaveLog() const { return m_saveLog; }

    // ---- DeliveryView
    void showDisplay(const DeliveryDisplay &display) override;
    void appendLogLines(const QStringList &lines) override;
    void clearLog() override;
    QMEMailMessage buildMessage(const QMContactEntry &record, const QString &address) override;
    void resetDeliveryEnginePositions() override;
    DeliverySetting recordsPerConnection() const override;
    DeliverySetting pauseBetweenSets() const override;
    void deliveryStarted(const FWDate &when) override;
    void beep() override;
    void showAlerts(const QStringList &texts) override;
    void closeSheet() override;

protected:
    bool onCancelClose(bool appQuitting) override;
    void onClose() override;

private:
    // ---- construction (wndDeliverMessages.cpp)
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void createProgressPage(QWidget *page);
    void createViewerPage(QWidget *page);
    void createLogPage(QWidget *page);
    fw::Label *addLabel(QWidget *page, const QString &name, qint32 index, const QRect &rect, const QString &text);
    fw::Label *addCaption(QWidget *page, qint32 index, qint32 top, const QString &text);
    fw::Label *addValue(QWidget *page, const QString &name, qint32 top, const QString &text);
    void addSeparator(QWidget *page, qint32 index, qint32 top);
    void configureEngines();
    void restoreNavigationRow();

    // ---- the handlers
    void btnDeliver_Action();
    void btnCancel_Action();
    void btnSaveLog_Action();

    // ---- the preview and the navigation (wndDeliverMessagesPreview.cpp)
    void ShowMessageForRecipient(qint32 position);
    void showPreview(const QMEMailMessage &message);
    void btnPreviousMessage_Action();
    void btnNextMessage_Action();
    void btnPreviewInBrowser_Action();
    PictureTVXPtr lstNavigation_GetCustomRowIcon(qint32 row);
    void lstNavigation_Change();

    qint32 m_viewing = -1;
    QStringList m_logRows;
    std::unique_ptr<DeliveryRun> m_run;
    bool m_wasModified = false;

    QPushButton *m_deliver = nullptr;
    QPushButton *m_cancel = nullptr;
    fw::PagePanel *m_pages = nullptr;
    std::array<fw::Label *, 11> m_bigInfo{};
    std::array<fw::Separator *, 4> m_separators{};
    std::array<fw::Label *, 2> m_smallInfo{};
    ProgressBarTVX *m_completion = nullptr;
    fw::Label *m_completionPercent = nullptr;
    fw::Label *m_timeElapsed = nullptr;
    fw::Label *m_totalMessages = nullptr;
    fw::Label *m_sentMessages = nullptr;
    fw::Label *m_secondaryTask = nullptr;
    fw::Label *m_primaryTask = nullptr;
    fw::Label *m_smtpAccount = nullptr;
    fw::Label *m_smtpServer = nullptr;
    SidebarListbox *m_log = nullptr;
    QTabWidget *m_viewer = nullptr;
    TexturedButtonTVX *m_previewInBrowser = nullptr;
    TextAreaUndo *m_plainText = nullptr;
    TextAreaUndo *m_html = nullptr;
    SidebarListbox *m_addressing = nullptr;
    TexturedButtonTVX *m_previous = nullptr;
    TexturedButtonTVX *m_next = nullptr;
    QProgressBar *m_completionSecondary = nullptr;
    fw::Label *m_timeRemaining = nullptr;
    SidebarListbox *m_navigation = nullptr;
    fw::ProgressWheel *m_sending = nullptr;
    SmtpDeliveryClient *m_client = nullptr;
    TextAreaUndo *m_temporaryStyledField = nullptr;
    QPushButton *m_saveLog = nullptr;
};
