// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>

namespace fw {

// Something that answers menu commands by name: a control, a window or the
// application object. A window or control takes part by deriving from it.
class MenuTarget
{
public:
    virtual ~MenuTarget() = default;
    // The enabling pass: enable the items that apply now.
    virtual void enableMenuItems() {}
    // A chosen item; true ends the search for a handler.
    virtual bool handleMenuItem(const QString &name)
    {
        Q_UNUSED(name);
        return false;
    }
};

// The text for a menu item or button that shows plain text as it is: a
// single "&" would otherwise mark the next letter as a keyboard mnemonic.
QString escapedMnemonicText(const QString &plain);

// A menu item with the original item's own events: an action of its own,
// asked before any handler, and an enabling event of its own. An item with
// AutoEnable false starts every enabling pass disabled, so it is enabled only
// by code that knows it applies.
class MenuItem : public QAction
{
    Q_OBJECT

public:
    explicit MenuItem(QObject *parent = nullptr);
    MenuItem(const QString &name, const QString &text, QObject *parent = nullptr);

    bool AutoEnable = true;
    QVariant Tag;
    // The item's place among items of one name (the entries of a list menu);
    // -1 for an item that has none.
    qint32 Index = -1;

    // True when the item handled its own choice.
    virtual bool Event_Action() { return false; }
    virtual void Event_EnableMenu() {}
};

// Routes menu commands as the original menu bar did. Every item is bound to
// its handlers by its name (the action's objectName): a choice is offered to
// the item itself, then to the focused control and each widget above it up
// to its window, then to the application; the first that answers true wins.
// Before a menu shows and before a shortcut fires, the enabling pass sets
// each item to its AutoEnable state and lets the application, the active
// window and the focused controls enable what they answer.
//
// The Edit menu's standard items (fw::BuiltInEditing) also reach the focused
// text widget's own editing: right after the focused control's handler, and
// before the widgets above it. While their AutoEnable is true, the enabling
// pass starts them from that widget's state (disabled when no text widget
// has the focus) instead of enabling them outright.
//
// The menus form one model shared by every window: each window gets a menu
// bar of its own holding the same menus, so the Window menu, for one, is the
// same menu in every bar.
class MenuDispatcher : public QObject
{
    Q_OBJECT

public:
    static MenuDispatcher &instance();

    // A top-level menu at the end of every menu bar; the existing one when
    // the name is taken.
    QMenu *addMenu(const QString &name, const QString &title);
    QMenu *menu(const QString &name) const;
    QList<QMenu *> menus() const;

    // A named item at the end of the menu.
    MenuItem *addItem(QMenu *menu, const QString &name, const QString &text,
                      const QKeySequence &shortcut = QKeySequence(), bool autoEnable = true);
    QAction *addSeparator(QMenu *menu, const QString &name);
    // Appends an item made elsewhere and routes its choice.
    void appendItem(QMenu *menu, QAction *item);
    // The first item of the model with the name, or nullptr.
    QAction *item(const QString &name) const;

    // ---- items by place, removal and shortcuts outside the menu bars
    // (MenuDispatcherItems.cpp)

    // The item of the model with the name and index, or nullptr.
    QAction *item(const QString &name, qint32 index) const;
    // An item's index: MenuItem::Index, else the "Index" property, else -1.
    static qint32 indexOf(const QAction *item);
    // Takes the item out of every menu and window and deletes it, so that
    // looking it up gives nullptr from now on.
    void closeItem(QAction *item);
    // The window answers the shortcuts of the model's items (and of items
    // added later) while it is active, with or without a menu bar.
    void attachShortcuts(QWidget *window);
    // One key sequence for several items: the dispatcher takes the key once
    // (two actions with one sequence would cancel each other) and gives the
    // press to the first of the items, in the order given, that the
    // enabling pass left enabled. The items show the sequence in their menus
    // but no longer answer it themselves.
    void shareShortcut(const QKeySequence &keys, const QList<QAction *> &items);

    // A new menu bar holding every menu of the model (and the menus added
    // later), owned by parent.
    QMenuBar *createMenuBar(QWidget *parent);

    void setApplicationTarget(MenuTarget *target);
    MenuTarget *applicationTarget() const;

    // The enabling pass over every item of the model.
    void runEnablingPass();
    // Offers the item to its handlers; true when one handled it.
    bool dispatch(QAction *item);

    // The window whose controls and self handle commands: the active one.
    static QWidget *commandWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MenuDispatcher();
    void route(QAction *item);
    void watchMenu(QMenu *menu);
    QList<QAction *> allItems() const;
    bool matchesShortcut(const QKeySequence &keys) const;
    static QList<MenuTarget *> targetChain();

    void attachShortcutItem(QAction *item);
    static bool answersOwnShortcut(const QAction *item);

    // The control of the command window that commands go to: the focused
    // one, or the one last focused when the menu bar holds the focus (as it
    // does after Escape closed one of its menus); nullptr for none.
    static QWidget *focusedControl();
    void focusMoved(QWidget *now);

    // The standard edit items (MenuDispatcherEditing.cpp).
    void enableEditItems();
    bool dispatchEditItem(const QString &name);

    QList<QPointer<QMenu>> m_menus;
    QList<QPointer<QMenuBar>> m_bars;
    MenuTarget *m_application = nullptr;
    QList<QPointer<QWidget>> m_shortcutWindows;
    QList<QAction *> m_sharedShortcuts;
    QPointer<QWidget> m_lastControl;
};

} // namespace fw
