// SPDX-License-Identifier: GPL-3.0-or-later
// The Viewer page of the delivery sheet: the merged message of one chosen
// recipient, Previous and Next, the HTML body in the web browser, and the
// navigation list that switches the sheet's pages.
#include "delivery/wndDeliverMessages.h"

#include "delivery/DeliveryPreviewFiles.h"
#include "files/TextFiles.h"
#include "platform/gui/WebBrowser.h"
#include "platform/mail/EncodedWords.h"
#include "platform/system/FWErrors.h"
#include "ui/bars/TexturedButtonTVX.h"
#include "ui/layout/PagePanel.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include <QDir>
#include <QPushButton>

namespace {

const QString kNoHTMLContent =
    QStringLiteral("There is no HTML content to preview.\n\nYour web browser will not be launched.");

} // namespace

void wndDeliverMessages::ShowMessageForRecipient(qint32 position)
{
    qint32 seen = 0;
    qint32 after = 0;
    for (const QMContactEntryRef &record : std::as_const(xRecipListRef->Records)) {
        if (!record->ChosenForMailing)
            continue;
        ++seen;
        if (seen > position) {
            ++after;
            continue;
        }
        if (seen != position)
            continue;
        m_viewing = position;
        // An empty address builds nothing: the areas keep what they showed.
        if (record->EMailAddress.isEmpty())
            continue;
        const QString first = record->EMailAddress.section(QLatin1Char(';'), 0, 0);
        try {
            showPreview(xMsgEnginePreview->CreateMessageForRecord(*record, first));
        } catch (const FWException &) {
            // A message that cannot be built (an attachment gone unreadable)
            // leaves the preview as it was; the run logs the reason.
        } catch (const std::exception &) {
        }
    }
    m_next->setEnabled(after > 0);
    m_previous->setEnabled(m_viewing != 1);
}

void wndDeliverMessages::showPreview(const QMEMailMessage &message)
{
    m_plainText->setText(message.BodyPlainText());
    m_plainText->ResetHistory();
    m_html->setText(message.BodyHTML());
    m_html->ResetHistory();
    m_addressing->DeleteAllRows();
    const EmailHeaders &headers = message.Headers();
    for (int index = 0; index < headers.Count(); ++index) {
        // Shown as a mail program shows them: encoded words decoded.
        m_addressing->AddRow({headers.Name(index), EncodedWords::decode(headers.Value(index))});
        m_addressing->CellBold(m_addressing->LastIndex(), 0, true);
    }
    m_addressing->AdjustColumnWidths();
    m_addressing->Sort();
}

void wndDeliverMessages::btnPreviousMessage_Action()
{
    ShowMessageForRecipient(m_viewing - 1);
}

void wndDeliverMessages::btnNextMessage_Action()
{
    ShowMessageForRecipient(m_viewing + 1);
}

void wndDeliverMessages::btnPreviewInBrowser_Action()
{
    if (m_html->Text().isEmpty()) {
        CoreBasicUI::MsgBoxTVX(kNoHTMLContent, false, true, false, nullptr);
        return;
    }
    const FolderItem file = DeliveryPreviewFiles::newFile();
    if (file.isNull())
        return;
    // Images of attachments become names beside the page.
    QString html = m_html->Text();
    html.remove(QStringLiteral("cid:"), Qt::CaseInsensitive);
    if (const Failure failure = FolderItemExtension::SaveInfoToFileTVX(file, TaggedText::fromString(html));
        failure.failed()) {
        failure.show();
        return;
    }
    fw::openInBrowser(QUrl::fromLocalFile(file.path()), QStringLiteral("The HTML preview could not be opened."),
                      QStringLiteral("the page written to ") + QDir::toNativeSeparators(file.path()));
}

PictureTVXPtr wndDeliverMessages::lstNavigation_GetCustomRowIcon(qint32 row)
{
    static const QStringList pictures = {QStringLiteral("picToolbarProgress"), QStringLiteral("picToolbarViewer"),
                                         QStringLiteral("picToolbarLog")};
    if (row < 0 || row >= pictures.size())
        return nullptr;
    return PictureAssets::Pair(pictures.at(row));
}

void wndDeliverMessages::lstNavigation_Change()
{
    const qint32 row = m_navigation->ListIndex();
    if (row < 0)
        return;
    m_pages->setValue(row);
    m_saveLog->setVisible(m_navigation->Cell(row, 0) == tr("Log"));
}
