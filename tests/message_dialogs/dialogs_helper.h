// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_dialogs/MessageDialogHost.h"
#include "ui/windows/WindowTVX.h"

#include <QStringList>

#include <functional>

class SidebarListbox;
class TextAreaUndo;

// A message window as the dialogs see it: lists, an attachment list, the
// two editors and a view mode, all set by the test. It stays alive when
// closed, so a test can look at a dialog its closing ended.
class FakeMessageWindow : public WindowTVX, public MessageDialogHost
{
    Q_OBJECT

public:
    explicit FakeMessageWindow(QWidget *parent = nullptr);

    QList<QMVariableListRef> lists;
    QMAddressListRef addressList;
    QMVariableListRef variableList;
    qint32 viewMode = 0;
    int changes = 0;

    WindowTVX *hostWindow() override { return this; }
    QList<QMVariableListRef> variableLists() const override { return lists; }
    QMAddressListRef currentAddressList() const override { return addressList; }
    QMVariableListRef currentVariableList() const override { return variableList; }
    SidebarListbox *attachmentList() const override { return m_attachments; }
    TextAreaUndo *visualEditor() const override { return m_visual; }
    TextAreaUndo *codedHtmlEditor() const override { return m_coded; }
    qint32 messageViewMode() const override { return viewMode; }
    void markContentsChanged() override { ++changes; }

private:
    SidebarListbox *m_attachments = nullptr;
    TextAreaUndo *m_visual = nullptr;
    TextAreaUndo *m_coded = nullptr;
};

// Shows the dialog as a sheet of the window and, once it is up, runs the
// step from its modal loop; returns when the dialog has closed.
void showAnswering(WindowTVX *dialog, WindowTVX *parent, const std::function<void()> &step);

// A variable list of that name.
QMVariableListRef variableList(const QString &name);

// Records the texts of the message boxes shown while it lives and answers
// each with OK.
class MessageBoxes
{
public:
    MessageBoxes();
    ~MessageBoxes();
    MessageBoxes(const MessageBoxes &) = delete;
    MessageBoxes &operator=(const MessageBoxes &) = delete;

    QStringList texts;
};
