// SPDX-License-Identifier: GPL-3.0-or-later
// The Servers pane of the preferences window: the user's own POP3 and SMTP
// accounts on two tabs, each list with its Add, Edit and Remove strip and
// its include-system option.
#include "preferences/wndPreferences.h"

#include "preferences/wndServerEditInfo.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/dialogs/ListEditStrip.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/CheckboxTVX.h"

#include <QEvent>
#include <QTabWidget>

void wndPreferences::createServerTab(ServerTab &tab, const QString &suffix, const QString &title,
                                     const QString &includeCaption)
{
    tab.page = new QWidget(m_tabs);
    m_tabs->addTab(tab.page, title);
    const QString servers = QStringLiteral("Servers") + suffix;

    tab.list = new SidebarListbox(tab.page);
    tab.list->ColumnCount(2);
    tab.list->HasHeading(true);
    tab.list->Heading(0, tr("Name"));
    tab.list->Heading(1, tr("Server"));
    tab.list->ColumnsResizable(true);
    tab.list->SelectionType(0);
    tab.list->BackgroundStyle(1);
    tab.list->DefaultRowHeight(20);
    tab.list->TextFont(QStringLiteral("SmallSystem"));
    tab.list->Border(true);
    tab.list->ScrollBarVertical(true);
    tab.list->AutoHideScrollbars(true);
    tab.list->SearchOnKeydown = true;
    tab.list->DefaultSearchColumn = 0;
    tab.list->HeadingIndex(-1);
    tab.list->SortedColumn(-1);
    _AddControl(QStringLiteral("lst") + servers, tab.list);
    m_design.insert(tab.list, QRect(32, 52, 417, 191));

    tab.add = ListEditStrip::addButton(tab.page, QStringLiteral("btn") + servers + QStringLiteral("Add"),
                                       ListEditStrip::kGlyphAdd, QRect(), true);
    tab.edit = ListEditStrip::addButton(tab.page, QStringLiteral("btn") + servers + QStringLiteral("Edit"),
                                        ListEditStrip::kGlyphPencil, QRect(), false);
    tab.remove = ListEditStrip::addButton(tab.page, QStringLiteral("btn") + servers + QStringLiteral("Remove"),
                                          ListEditStrip::kGlyphRemove, QRect(), false);
    tab.bar = ListEditStrip::addStrip(tab.page, QStringLiteral("btn") + servers + QStringLiteral("Bar"), QRect());
    m_design.insert(tab.add, QRect(32, 243, 33, 23));
    m_design.insert(tab.edit, QRect(65, 243, 32, 23));
    m_design.insert(tab.remove, QRect(97, 243, 32, 23));
    m_design.insert(tab.bar, QRect(129, 243, 320, 23));
    for (UtilityButtonBar *piece : {tab.add, tab.edit, tab.remove, tab.bar})
        _AddControl(piece->objectName(), piece);

    tab.include = new CheckboxTVX(includeCaption, tab.page);
    _AddControl(QStringLiteral("chkServersIncludeSystem") + suffix, tab.include);
    m_design.insert(tab.include, QRect(32, 278, 417, 20));

    const Kind kind = tab.kind;
    tab.list->on.Change = [this, kind] { lstServers_Change(kind); };
    tab.list->on.KeyDown = [this, kind](const QString &key) { return lstServers_KeyDown(kind, key); };
    tab.list->on.DoubleClick = [this, kind] { lstServers_DoubleClick(kind); };
    connect(tab.add, &UtilityButtonBar::Action, this, [this, kind] { NewServer(kind); });
    connect(tab.edit, &UtilityButtonBar::Action, this, [this, kind] { EditServer(kind); });
    connect(tab.remove, &UtilityButtonBar::Action, this, [this, kind] { DeleteServer(kind); });

    QWidget::setTabOrder(tab.list, tab.include);
    // The design places the tab's controls in window coordinates; each sits
    // on its page, wherever the style puts the page.
    tab.page->installEventFilter(this);
    placeTabControls(tab.page);
}

void wndPreferences::placeTabControls(QWidget *page)
{
    const QPoint origin = page->mapTo(contentArea(), QPoint());
    for (QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const auto design = m_design.constFind(control);
        if (design != m_design.cend())
            control->setGeometry(design->translated(-origin));
    }
}

bool wndPreferences::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_pop3.page || watched == m_smtp.page)
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show))
        placeTabControls(static_cast<QWidget *>(watched));
    return WindowTVX::eventFilter(watched, event);
}

// ---- the lists

void wndPreferences::ReloadServersLists()
{
    reloadList(m_pop3);
    reloadList(m_smtp);
}

void wndPreferences::reloadList(ServerTab &tab)
{
    SidebarListbox *list = tab.list;
    list->DeleteAllRows();
    for (const ServerAuthInfoRef &account : ServerAccountStore::accounts(tab.kind)) {
        // The nickname as stored, not the display label: the server has a
        // column of its own.
        list->AddRowSmartTVX(account->Name, false, account->UniqueID, nullptr, 0);
        list->Cell(list->LastIndex(), 1, account->Server);
    }
    // By the heading the user chose, if any; else in stored order.
    list->Sort();
    lstServers_Change(tab.kind);
}

void wndPreferences::lstServers_Change(Kind kind)
{
    ServerTab &tab = tabOf(kind);
    const bool one = tab.list->SelCount() == 1;
    tab.edit->setEnabled(one);
    tab.remove->setEnabled(one);
}

bool wndPreferences::lstServers_KeyDown(Kind kind, const QString &key)
{
    // The four keys never reach the type-ahead, also with nothing selected.
    if (ListEditStrip::isEditKey(key)) {
        if (tabOf(kind).list->SelCount() == 1)
            EditServer(kind);
        return true;
    }
    if (ListEditStrip::isRemoveKey(key)) {
        if (tabOf(kind).list->SelCount() == 1)
            DeleteServer(kind);
        return true;
    }
    return false;
}

void wndPreferences::lstServers_DoubleClick(Kind kind)
{
    if (tabOf(kind).list->SelCount() == 1)
        EditServer(kind);
}

// ---- the accounts

void wndPreferences::NewServer(Kind kind)
{
    // The editor stores what it changes and refreshes every list itself;
    // nothing is read back.
    auto *editor = new wndServerEditInfo;
    editor->DoControlSetup(-1, kind == Kind::SMTP);
    editor->Show(QString(), false);
}

void wndPreferences::EditServer(Kind kind)
{
    SidebarListbox *list = tabOf(kind).list;
    if (list->SelCount() != 1)
        return;
    const qint32 uid = list->RowTag(list->ListIndex()).toInt();
    auto *editor = new wndServerEditInfo;
    editor->DoControlSetup(ServerAccountStore::positionOf(kind, uid), kind == Kind::SMTP);
    editor->Show(QString(), false);
}

void wndPreferences::DeleteServer(Kind kind)
{
    SidebarListbox *list = tabOf(kind).list;
    QList<qint32> ids;
    for (int row = list->ListCount() - 1; row >= 0; --row) {
        if (!list->Selected(row))
            continue;
        ids.append(list->RowTag(row).toInt());
        list->RemoveRow(row);
    }
    // Stores the one list and has every window reload its server lists,
    // this one's included.
    ServerAccountStore::removeSelected(kind, ids);
}
