// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/CrossToolbarItemTVX.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class FWToolbarTVX;
class NSToolbarItemTVX;
class NSToolbarTVX;
class QAction;
class QMenu;
class WindowTVX;

// The toolbar control a window holds: a control without a face of its own
// through which the window builds its toolbar from item records, learns of
// presses and drop-down choices, and sets or reads single items by their
// identifiers. The events reach the holder through the std::function
// members; an empty one is an unhandled event.
class CrossToolbarTVX : public QObject, public ButtonInterfaceTVX
{
    Q_OBJECT

public:
    explicit CrossToolbarTVX(WindowTVX *window);

    // ---- events
    std::function<void(const CrossToolbarItemPtr &item)> Action;
    std::function<void(const CrossToolbarItemPtr &item, QAction *menuItem)> DropDownMenuActionEvent;
    std::function<void()> RequestToolbarDetails;
    std::function<void()> Open;
    // Fills the menu of a drop-down item, or puts another in its place.
    std::function<void(const CrossToolbarItemPtr &item, QMenu *&menu)> CreateMenuForItem;
    std::function<void()> Close;

    FWToolbarTVX *xWinToolbar = nullptr;
    NSToolbarTVX *xMacToolbar() const;
    const QList<CrossToolbarItemPtr> &xItems() const { return m_items; }
    qint32 Scaling = 0;

    // Builds the toolbar on the control's window. A framework toolbar handed
    // in is closed. The control must sit on a window (NilObjectException
    // otherwise).
    void CreateToolbar(FWToolbarTVX *frameworkToolbar, const QString &identifier, bool customizable,
                       bool autosave, qint32 displayMode, qint32 sizeMode, bool visible,
                       const QList<CrossToolbarItemPtr> &items);

    void ButtonPressed(const QString &identifier) override;
    void DropDownMenuAction(const QString &toolItemName, QAction *menuItem) override;

    void SetButtonEnabled(const QString &identifier, bool enabled);
    void SetButtonCaption(const QString &identifier, const QString &caption);
    QString GetButtonCaption(const QString &identifier) const;
    NSToolbarItemTVX *GetToolbarItemMac(const QString &identifier) const;
    CrossToolbarItemPtr GetToolbarItemCross(const QString &identifier) const;
    // Makes the item the toolbar's selected one, whatever the value.
    void SetButtonPushed(const QString &identifier, bool pushed);
    bool GetButtonPushed(const QString &identifier) const;
    // Makes the item the one highlighted item, whatever the value, and
    // refreshes every button's picture.
    void SetButtonHighlighted(const QString &identifier, bool highlighted);
    bool IsCustomizable() const;
    bool Visible() const;
    void setVisible(bool visible);
    void ShowCustomizationSheet();
    qint32 ViewMode() const;
    void setViewMode(qint32 mode);
    qint32 ViewSize() const;
    void setViewSize(qint32 size);

    // The window opens and closes its toolbar control.
    void openControl();
    void closeControl();

    // Shows a drop-down menu and answers the chosen item (nullptr when none
    // was chosen); tests choose through it. Returns the previous hook.
    using PopupHook = std::function<QAction *(QMenu *menu)>;
    static PopupHook setPopupHook(PopupHook hook);

private:
    QPointer<NSToolbarTVX> m_macToolbar;
    QList<CrossToolbarItemPtr> m_items;
};
