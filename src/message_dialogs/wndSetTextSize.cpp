// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/wndSetTextSize.h"

#include "ui/text/TextFieldUndo.h"

#include <QLabel>
#include <QPushButton>

wndSetTextSize::wndSetTextSize(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, QSize(306, 58), parent)
{
    setObjectName(QStringLiteral("wndSetTextSize"));
    setWindowTitle(tr("Set Text Size"));
    m_info = place(new QLabel(tr("Size:"), contentArea()), QStringLiteral("lblInfo"), QRect(20, 17, 40, 24));
    m_info->setTextFormat(Qt::PlainText);
    m_size = place(new TextFieldUndo(contentArea()), QStringLiteral("txtNewSize"), QRect(62, 17, 50, 24));
    m_size->setMaskText(QStringLiteral("###"));
    m_size->setLimitText(3);
    m_size->setText(QStringLiteral("14"));
    m_cancel = addPushButton(QStringLiteral("btnCancel"), tr("Cancel"), QRect(118, 17, 80, 24));
    m_set = addPushButton(QStringLiteral("btnSet"), tr("Set"), QRect(206, 17, 80, 24));
    setCancelButton(m_cancel);
    setDefaultButton(m_set);
    connect(m_set, &QPushButton::clicked, this, &wndSetTextSize::btnSet_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndSetTextSize::btnCancel_Action);
    // The field opens now, not when first shown: the openers place their own
    // text and insertion point before showing the sheet.
    m_size->on.Open = [this] { txtNewSize_Open(); };
    m_size->raiseOpen();
}

void wndSetTextSize::txtNewSize_Open()
{
    m_size->setSelStart(0);
    m_size->setSelLength(qint32(m_size->text().size()));
}

void wndSetTextSize::btnSet_Action()
{
    WasSet = true;
    // The mask allows digits only, at most three.
    FinalSize = m_size->text().toInt();
    close();
}

void wndSetTextSize::btnCancel_Action()
{
    close();
}
