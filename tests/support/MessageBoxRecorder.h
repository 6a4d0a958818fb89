// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "ui/window_services/MessageBoxWindows.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>

// Answers every message box of the program as a user would (OK) while it
// lives and keeps its text: the header and the explanation joined by a
// blank line. For tests that link the interface services.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder()
    {
        m_previous = CoreBasicUI::setMsgBoxObserver([this](WindowTVX *, ccMsgBox *pane) {
            QString text = pane->lblHeader->isVisibleTo(pane) ? pane->lblHeader->text() : QString();
            if (!pane->lblDescription->text().isEmpty())
                text += QStringLiteral("\n\n") + pane->lblDescription->text();
            texts.append(text);
            QMetaObject::invokeMethod(pane->btnDismiss, &QPushButton::click, Qt::QueuedConnection);
        });
    }
    ~MessageBoxRecorder() { CoreBasicUI::setMsgBoxObserver(std::move(m_previous)); }
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    QStringList texts;

private:
    CoreBasicUI::MsgBoxObserver m_previous;
};
