// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/wndInsertImage.h"

#include "files/SmartFolderItemTVX.h"
#include "message_dialogs/MessageDialogHost.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/TextFieldUndo.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Both radio buttons are registered under this one name and told apart by control index: 0 is the
// hosted address and 1 is the attachment, which is what radIncludeMode(index) looks up.
const QString kMode = QStringLiteral("radIncludeMode");
// The only label placed under this name carries index 1, so lblInfo(1) returns the description
// caption.
const QString kInfo = QStringLiteral("lblInfo");
} // namespace

wndInsertImage::wndInsertImage(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, QSize(392, 332), parent)
{
    setObjectName(QStringLiteral("wndInsertImage"));
    setWindowTitle(tr("Insert Image"));

    // The group makes the two modes exclusive, and its ids 0 and 1 match the control indexes given
    // to the buttons.
    auto *group = new QButtonGroup(this);
    m_hosted = new QRadioButton(tr("Include image inline from a hosted URL"), contentArea());
    ControlRegistry::setControlIndex(m_hosted, 0);
    place(m_hosted, kMode, QRect(20, 12, 352, 20));
    m_address = place(new TextFieldUndo(contentArea()), QStringLiteral("txtRemoteHostURL"), QRect(38, 34, 334, 24));
    m_attached = new QRadioButton(tr("Include image inline from an attachment"), contentArea());
    ControlRegistry::setControlIndex(m_attached, 1);
    place(m_attached, kMode, QRect(20, 66, 352, 20));
    group->addButton(m_hosted, 0);
    group->addButton(m_attached, 1);
    // The initial check happens before the toggled handlers are connected, so
    // radIncludeMode_Action does not run for it.
    m_hosted->setChecked(true);

    m_attachments = place(new SidebarListbox(contentArea()), QStringLiteral("lstAttachments"),
                          QRect(38, 88, 334, 140));
    m_attachments->ColumnCount(1);
    m_attachments->HasHeading(false);
    m_attachments->SelectionType(0);
    m_attachments->BackgroundStyle(1);
    m_attachments->DefaultRowHeight(22);
    m_attachments->ScrollBarVertical(true);
    m_attachments->AutoHideScrollbars(true);
    m_attachments->ScrollbarHorizontal(false);
    m_attachments->SearchOnKeydown = true;
    // The list is disabled by hand here for the same reason: the hosted mode starts checked
    // without its handler having run.
    m_attachments->setEnabled(false);

    auto *caption = addSmallInfoLabel(kInfo, 1, tr("Alt Tag/Description"), QRect(20, 238, 352, 16));
    Q_UNUSED(caption);
    m_description = place(new TextFieldUndo(contentArea()), QStringLiteral("txtDescriptionAltTag"),
                          QRect(20, 256, 352, 24));

    m_cancel = addPushButton(QStringLiteral("btnCancel"), tr("Cancel"), QRect(200, 292, 80, 24));
    m_insert = addPushButton(QStringLiteral("btnInsertImage"), tr("Insert"), QRect(292, 292, 80, 24));
    // Insert starts disabled because the hosted mode is checked and the address is empty;
    // EnableDisableInsertButton keeps it in step from then on.
    m_insert->setEnabled(false);
    setCancelButton(m_cancel);
    setDefaultButton(m_insert);

    connect(m_cancel, &QPushButton::clicked, this, &wndInsertImage::btnCancel_Action);
    connect(m_insert, &QPushButton::clicked, this, &wndInsertImage::btnInsertImage_Action);
    m_attachments->on.Change = [this] { lstAttachments_Change(); };
    m_address->on.TextChange = [this] { txtRemoteHostURL_TextChange(); };
    // Moving the choice toggles both buttons, one off and one on; only the one turned on calls the
    // handler, so it runs once per change.
    for (QRadioButton *mode : {m_hosted, m_attached}) {
        connect(mode, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                radIncludeMode_Action();
        });
    }
    setTabOrder(m_hosted, m_address);
    setTabOrder(m_address, m_attached);
    setTabOrder(m_attached, m_attachments);
    setTabOrder(m_attachments, m_description);
    setTabOrder(m_description, m_cancel);
    setTabOrder(m_cancel, m_insert);
}

QLabel *wndInsertImage::lblInfo(qint32 index) const
{
    return qobject_cast<QLabel *>(_ControlByNameIndex(kInfo, index));
}

QRadioButton *wndInsertImage::radIncludeMode(qint32 index) const
{
    return qobject_cast<QRadioButton *>(_ControlByNameIndex(kMode, index));
}

void wndInsertImage::ConfigureControls()
{
    // wParent must be set before this is called. When the message window has no attachment list,
    // count is 0 and the list stays empty, so the attachment mode can never enable Insert.
    SidebarListbox *source = wParent->attachmentList();
    const PictureTVXPtr generic = PictureAssets::Pair(QStringLiteral("picIconSmallFile"));
    const PicturePtr fallback = generic->Pic;
    const PicturePtr fallback2x = generic->Pic2x;
    const int count = source ? source->ListCount() : 0;
    for (int row = 0; row < count; ++row) {
        // A row whose tag holds no file item still gets a row, named "unknown" with the generic
        // icon, so row n here stays row n of the message window's list.
        const SmartFolderItemRef file = source->RowTag(row).value<SmartFolderItemRef>();
        QString name = QStringLiteral("unknown");
        PictureTVXPtr icon = std::make_shared<PictureTVX>(fallback, fallback2x);
        if (file) {
            name = file->GetFileDisplayName();
            // The 16 and 32 pixel icons fill the normal and double-density slots, and each falls
            // back to the generic picture.
            icon = std::make_shared<PictureTVX>(file->GetFileIcon(16, fallback), file->GetFileIcon(32, fallback2x));
        }
        m_attachments->AddRowSmartTVX(name, false, QVariant(), icon, 0);
    }
    // Selecting the first row lets the attachment mode insert at once without a click.
    if (m_attachments->ListCount() > 0)
        m_attachments->ListIndex(0);
    // This runs once after filling. In the starting hosted mode with an empty address, Insert
    // stays disabled.
    EnableDisableInsertButton();
}

void wndInsertImage::EnableDisableInsertButton()
{
    // In hosted mode, any non-empty address enables Insert, even one of spaces only. In attachment
    // mode, at least one selected row is needed.
    if (m_hosted->isChecked())
        m_insert->setEnabled(!m_address->text().isEmpty());
    else
        m_insert->setEnabled(m_attachments->SelCount() > 0);
}

void wndInsertImage::lstAttachments_Change()
{
    EnableDisableInsertButton();
}

void wndInsertImage::txtRemoteHostURL_TextChange()
{
    EnableDisableInsertButton();
}

void wndInsertImage::radIncludeMode_Action()
{
    EnableDisableInsertButton();
    // Only the control of the checked mode accepts input. Text typed in the other control is kept
    // but is not read by btnInsert_Action.
    m_address->setEnabled(m_hosted->isChecked());
    m_attachments->setEnabled(m_attached->isChecked());
}

void wndInsertImage::btnInsertImage_Action()
{
    // WasSet is set only here. Cancel or closing the sheet leaves it false, and the opener can
    // tell the two apart by it.
    WasSet = true;
    UseRemoteURL = m_hosted->isChecked();
    // In attachment mode, the first column's text of the ListIndex row is handed back. That is the
    // display name as shown, including "unknown", not a file reference.
    AttachmentName = UseRemoteURL ? m_address->text() : m_attachments->Cell(m_attachments->ListIndex(), 0);
    ImageAltTag = m_description->text();
    close();
}

void wndInsertImage::btnCancel_Action()
{
    // This closes without touching any result field, so they keep their earlier values.
    close();
}
