// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/DialogWindowTVX.h"

class MessageDialogHost;
class QLabel;
class QPushButton;
class QRadioButton;
class SidebarListbox;
class TextFieldUndo;

// The sheet "Insert Image": an image from a hosted address or from one of
// the message's attachments, and its description. It hands back the source,
// its kind and the description as they stand; the opener builds the
// placeholder or the element.
class wndInsertImage : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndInsertImage(QWidget *parent = nullptr);

    MessageDialogHost *wParent = nullptr;
    // The hosted address as typed, or the chosen attachment's display name.
    QString AttachmentName;
    QString ImageAltTag;
    bool WasSet = false;
    bool UseRemoteURL = false;

    // One row per attachment of the message window, with its name and
    // icon; the first row selected.
    void ConfigureControls();

    QLabel *lblInfo(qint32 index) const;
    TextFieldUndo *txtDescriptionAltTag() const { return m_description; }
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnInsertImage() const { return m_insert; }
    SidebarListbox *lstAttachments() const { return m_attachments; }
    TextFieldUndo *txtRemoteHostURL() const { return m_address; }
    QRadioButton *radIncludeMode(qint32 index) const;

private:
    void EnableDisableInsertButton();

    void btnCancel_Action();
    void btnInsertImage_Action();
    void lstAttachments_Change();
    void txtRemoteHostURL_TextChange();
    void radIncludeMode_Action();

    QRadioButton *m_hosted = nullptr;
    QRadioButton *m_attached = nullptr;
    TextFieldUndo *m_address = nullptr;
    SidebarListbox *m_attachments = nullptr;
    TextFieldUndo *m_description = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_insert = nullptr;
};
