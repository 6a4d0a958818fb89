// SPDX-License-Identifier: GPL-3.0-or-later
// What the list pages share: the delete question, the windows of other
// libraries they open, and the selected rows of a table.
#include "message_window/wndMessage.h"

#include "platform/gui/Beep.h"

#include <QMessageBox>
#include <QPushButton>

#include <array>

namespace {

std::array<MessageChildWindowFactory, 4> &childWindowFactories()
{
    static std::array<MessageChildWindowFactory, 4> factories;
    return factories;
}

wndMessage::DeleteQuestionHook &deleteQuestionHook()
{
    static wndMessage::DeleteQuestionHook hook;
    return hook;
}

} // namespace

MessageChildWindowFactory wndMessage::setChildWindowFactory(MessageChildWindowKind kind,
                                                            MessageChildWindowFactory factory)
{
    return std::exchange(childWindowFactories().at(size_t(kind)), std::move(factory));
}

wndMessage::DeleteQuestionHook wndMessage::setDeleteQuestionHook(DeleteQuestionHook hook)
{
    return std::exchange(deleteQuestionHook(), std::move(hook));
}

bool wndMessage::askToDelete(const QString &question)
{
    // A sheet over the window: the window stays usable for nothing else,
    // and refuses to close, while it is open.
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setText(question);
    box.setInformativeText(QStringLiteral("This action cannot be undone."));
    QPushButton *remove = box.addButton(QStringLiteral("&Delete"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(remove);
    box.setWindowModality(Qt::WindowModal);
    wMsg = &box;
    bool confirmed = false;
    if (deleteQuestionHook()) {
        confirmed = deleteQuestionHook()(&box);
    } else {
        box.exec();
        confirmed = box.clickedButton() == remove;
    }
    wMsg = nullptr;
    return confirmed;
}

void wndMessage::openChildWindow(MessageChildWindowKind kind, bool addressListMode)
{
    const MessageChildWindowFactory &factory = childWindowFactories().at(size_t(kind));
    if (!factory) {
        fw::beep();
        return;
    }
    const MessageChildWindow child = factory(this, addressListMode);
    if (!child.window)
        return;
    const QPointer<WindowTVX> window = child.window;
    if (child.configureControls)
        child.configureControls();
    if (window)
        window->ShowModalWithin(this);
    delete window.data();
}

QList<qint32> wndMessage::selectedTags(SidebarListbox *table)
{
    QList<qint32> tags;
    const QList<int> rows = table->selectedRows();
    tags.reserve(rows.size());
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        tags.append(table->RowTag(*row).toInt());
    return tags;
}
