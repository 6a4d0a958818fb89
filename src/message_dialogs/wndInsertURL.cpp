// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/wndInsertURL.h"

#include "ui/text/TextFieldUndo.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString kInfo = QStringLiteral("lblInfo");
} // namespace

wndInsertURL::wndInsertURL(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, QSize(378, 158), parent)
{
    setObjectName(QStringLiteral("wndInsertURL"));
    setWindowTitle(tr("Insert URL"));
    // Both captions share the name kInfo, with indexes 0 and 1, which lblInfo(index) uses to find
    // them.
    addSmallInfoLabel(kInfo, 0, tr("Web URL"), QRect(20, 12, 338, 16));
    m_url = place(new TextFieldUndo(contentArea()), QStringLiteral("txtWebURL"), QRect(20, 30, 338, 24));
    addSmallInfoLabel(kInfo, 1, tr("Link Text"), QRect(20, 62, 338, 16));
    m_text = place(new TextFieldUndo(contentArea()), QStringLiteral("txtLinkText"), QRect(20, 80, 338, 24));
    m_cancel = addPushButton(QStringLiteral("btnCancel"), tr("Cancel"), QRect(186, 118, 80, 24));
    m_insert = addPushButton(QStringLiteral("btnInsert"), tr("Insert"), QRect(278, 118, 80, 24));
    setCancelButton(m_cancel);
    setDefaultButton(m_insert);
    // Insert is never disabled, so an empty address or empty link text can be handed back, and the
    // opener must accept either.
    connect(m_insert, &QPushButton::clicked, this, &wndInsertURL::btnInsert_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndInsertURL::btnCancel_Action);
}

QLabel *wndInsertURL::lblInfo(qint32 index) const
{
    return qobject_cast<QLabel *>(_ControlByNameIndex(kInfo, index));
}

void wndInsertURL::btnInsert_Action()
{
    // WasSet is set only here. The opener should read FinalURL and FinalLinkText only when it is
    // true.
    WasSet = true;
    FinalURL = m_url->text();
    FinalLinkText = m_text->text();
    close();
}

void wndInsertURL::btnCancel_Action()
{
    // Cancel leaves WasSet false and the result strings unchanged.
    close();
}
