// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs_helper.h"

#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "ui/window_services/MessageBoxWindows.h"

#include <QLabel>
#include <QPushButton>

FakeMessageWindow::FakeMessageWindow(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, false)
{
    // The test windows live on the stack, so closing one must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(600, 400);
    m_attachments = new SidebarListbox(contentArea());
    m_attachments->setGeometry(10, 10, 200, 100);
    m_visual = new TextAreaUndo(contentArea());
    m_visual->setStyled(true);
    m_visual->setGeometry(10, 120, 280, 200);
    m_coded = new TextAreaUndo(contentArea());
    m_coded->setStyled(false);
    m_coded->setGeometry(300, 120, 280, 200);
}

void showAnswering(WindowTVX *dialog, WindowTVX *parent, const std::function<void()> &step)
{
    // The hook is called for every window shown modally; only this dialog gets the step, queued so
    // that it runs inside the dialog's modal loop and not before the loop starts.
    WindowTVX::ModalHook previous = WindowTVX::setModalHook([&](WindowTVX *shown) {
        if (shown == dialog)
            QMetaObject::invokeMethod(dialog, step, Qt::QueuedConnection);
    });
    dialog->ShowModalWithin(parent);
    // The lambda holds references to this call's arguments, so the previous hook is put back
    // before they go out of scope.
    WindowTVX::setModalHook(std::move(previous));
}

QMVariableListRef variableList(const QString &name)
{
    auto list = std::make_shared<QMVariableList>();
    list->Name = name;
    return list;
}

MessageBoxes::MessageBoxes()
{
    // Each box's header is recorded, then its dismiss button is clicked through the queue, once
    // the box's own modal loop is running.
    CoreBasicUI::setMsgBoxObserver([this](WindowTVX *, ccMsgBox *pane) {
        texts.append(pane->lblHeader->text());
        QMetaObject::invokeMethod(pane->btnDismiss, &QPushButton::click, Qt::QueuedConnection);
    });
}

MessageBoxes::~MessageBoxes()
{
    // The observer captures this, so it is cleared before the object is gone.
    CoreBasicUI::setMsgBoxObserver({});
}
