// SPDX-License-Identifier: GPL-3.0-or-later
// The record tools menu of the Address Lists page: cleaning the shown
// list's addresses, flagging records by checks and by status, deleting by
// status, and opening the two flagging windows.
#include "message_window/wndMessage.h"

#include "message_window/records/RecordTools.h"
#include "ui/services/ExtensionMenu.h"

#include <QMenu>

namespace {

void appendItem(QMenu *menu, const QString &text, const QString &tag)
{
    ExtensionMenu::AppendTVX(menu, text, tag, true, nullptr, false, QString(), true, -1);
    menu->actions().constLast()->setData(tag);
}

// A submenu of the status words, every item with the tag.
QMenu *statusMenu(QMenu *parent, const QString &title, const QString &tag)
{
    auto *submenu = new QMenu(title, parent);
    for (const QString &word : RecordTools::statusWords())
        appendItem(submenu, word, tag);
    return submenu;
}

} // namespace

void wndMessage::btnAddressListRecord_Menu_Action(UtilityButtonBar *, qint32, qint32)
{
    if (xCurrentAddressListRef)
        showRecordTools();
}

void wndMessage::showRecordTools()
{
    QMenu menu;
    appendItem(&menu, QStringLiteral("Clean Sub-Addressing"), QStringLiteral("CLEAN_SUBADDRESSING"));
    appendItem(&menu, QStringLiteral("Clean Whitespace"), QStringLiteral("CLEAN_WHITESPACE"));
    appendItem(&menu, QStringLiteral("Set Flag From File..."), QStringLiteral("UNSUB_FILE"));
    appendItem(&menu, QStringLiteral("Set Flag From Mailbox..."), QStringLiteral("UNSUB_MAILBOX"));
    ExtensionMenu::AddSeparatorTVX(&menu);

    auto *flag = new QMenu(QStringLiteral("Flag"), &menu);
    appendItem(flag, QStringLiteral("Duplicate E-Mails"), QStringLiteral("FLAG_SAMEEMAIL"));
    appendItem(flag, QStringLiteral("Duplicate Names"), QStringLiteral("FLAG_SAMENAME"));
    appendItem(flag, QStringLiteral("Invalid E-Mails"), QStringLiteral("FLAG_INVALIDEMAIL"));
    ExtensionMenu::AddSeparatorTVX(flag);
    for (const QString &word : RecordTools::statusWords())
        appendItem(flag, word, QStringLiteral("FLAG"));
    menu.addMenu(flag);
    menu.addMenu(statusMenu(&menu, QStringLiteral("Flag Selection As"), QStringLiteral("SETFLAG")));
    menu.addMenu(statusMenu(&menu, QStringLiteral("Delete"), QStringLiteral("DELETE")));

    // Just under the button's left edge.
    UtilityButtonBar *button = btnAddressListRecord_Menu();
    QAction *chosen = popUp(menu, button->mapToGlobal(QPoint(0, button->height() - 1)));
    if (!chosen)
        return;
    // The item's text is the status word of the status items; "&" was
    // doubled only to show it.
    QString status = chosen->text();
    status.replace(QStringLiteral("&&"), QStringLiteral("&"));
    const bool wasLoading = xThreadLoadAddressListRecords.hasFilter();
    if (runRecordTool(chosen->data().toString(), status)) {
        ContentsChanged = true;
        AddressList_ReloadRecords();
    } else if (wasLoading && !xThreadLoadAddressListRecords.hasFilter()) {
        // Nothing changed, but the load the tool stopped is not left half
        // done.
        reloadAddressRecords(false);
    }
}

bool wndMessage::runRecordTool(const QString &tag, const QString &status)
{
    using RecordTools::Operation;
    const Operation operation = RecordTools::operationFor(tag);
    if (operation == Operation::FlagFromFile) {
        openChildWindow(MessageChildWindowKind::FlagFromFile, true);
        return false;
    }
    if (operation == Operation::FlagFromMailbox) {
        openChildWindow(MessageChildWindowKind::FlagFromMailbox, true);
        return false;
    }
    if (operation == Operation::None || !xCurrentAddressListRef)
        return false;
    // The selection is read before the loader stops: stopping leaves the
    // rows as they are.
    const QList<qint32> selected = operation == Operation::FlagSelectionAs ? selectedTags(lstAddressList_Records())
                                                                           : QList<qint32>();
    // Every tool changes records the loader may be reading.
    stopAddressLoader();
    QMAddressList &list = *xCurrentAddressListRef;
    switch (operation) {
    case Operation::CleanSubAddressing:
        return RecordTools::cleanSubAddressing(list);
    case Operation::CleanWhitespace:
        return RecordTools::cleanWhitespace(list);
    case Operation::FlagDuplicateEMails:
        return RecordTools::flagDuplicateEMails(list);
    case Operation::FlagDuplicateNames:
        return RecordTools::flagDuplicateNames(list, Engine::NameChoice::fromPreferences());
    case Operation::FlagInvalidEMails:
        return RecordTools::flagInvalidEMails(list);
    case Operation::FlagByStatus:
        return RecordTools::flagByStatus(list, status);
    case Operation::FlagSelectionAs:
        return RecordTools::flagSelectionAs(list, selected, status);
    case Operation::DeleteByStatus:
        return RecordTools::deleteByStatus(list, status);
    case Operation::None:
    case Operation::FlagFromFile:
    case Operation::FlagFromMailbox:
        break;
    }
    return false;
}
