// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/CrossToolbarTVX.h"

#include "platform/gui/Picture.h"
#include "platform/system/DebugLog.h"
#include "platform/system/FWErrors.h"
#include "ui/services/ExtensionRectControl.h"
#include "ui/windows/NSToolbarTVX.h"
#include "ui/windows/WindowTVX.h"

#include <QCursor>
#include <QMenu>

#include <memory>

namespace {
// Shared by every toolbar control in the process. While it is empty, ButtonPressed shows drop-down
// menus with QMenu::exec at the cursor.
CrossToolbarTVX::PopupHook s_popupHook;
}

// The window becomes the QObject parent, which deletes this control with the window; CreateToolbar
// reads it back to find where the toolbar goes.
CrossToolbarTVX::CrossToolbarTVX(WindowTVX *window)
    : QObject(window)
{
}

NSToolbarTVX *CrossToolbarTVX::xMacToolbar() const
{
    return m_macToolbar;
}

void CrossToolbarTVX::openControl()
{
    // Open runs before RequestToolbarDetails, so the holder's open handling has finished before it
    // is asked for the toolbar's details.
    if (Open)
        Open();
    if (RequestToolbarDetails)
        RequestToolbarDetails();
}

void CrossToolbarTVX::closeControl()
{
    if (Close)
        Close();
}

void CrossToolbarTVX::CreateToolbar(FWToolbarTVX *frameworkToolbar, const QString &identifier,
                                    bool customizable, bool autosave, qint32 displayMode, qint32 sizeMode,
                                    bool visible, const QList<CrossToolbarItemPtr> &items)
{
    // The framework toolbar is disposed of before the window check, so it is gone even when the
    // call then throws.
    if (frameworkToolbar) {
        frameworkToolbar->close();
        frameworkToolbar->deleteLater();
    }
    auto *window = qobject_cast<WindowTVX *>(parent());
    if (!window)
        throw NilObjectException(QStringLiteral("The toolbar control is on no window"));
    // A toolbar from an earlier call is taken off the window first; m_macToolbar clears itself
    // once deleteLater destroys it.
    if (m_macToolbar) {
        window->removeToolBar(m_macToolbar);
        m_macToolbar->deleteLater();
    }
    m_macToolbar = new NSToolbarTVX(identifier, window);
    m_macToolbar->setAllowsUserCustomization(customizable);
    m_macToolbar->setAutosavesConfiguration(autosave);
    m_macToolbar->setDisplayMode(displayMode);
    m_macToolbar->setSizeMode(sizeMode);
    // Fractional scales of 1.5 and more show the 2x pictures.
    Scaling = Picture::scaleForRatio(ExtensionRectControl::BackingScaleFactorTVX(window));
    for (const CrossToolbarItemPtr &item : items) {
        // This control is handed to each native item as the receiver of its presses. The same
        // shared record is kept in m_items, so the holder and this control see one record.
        m_macToolbar->AddItemTVX(this, *item);
        m_items.append(item);
    }
    window->addToolBar(Qt::TopToolBarArea, m_macToolbar);
    m_macToolbar->setVisible(visible);
}

void CrossToolbarTVX::ButtonPressed(const QString &identifier)
{
    // With no matching identifier, Action still runs and gets nullptr. For matches that are not
    // drop-downs the loop goes on, so among records sharing an identifier the last one is
    // reported. The first drop-down match ends the call without Action.
    CrossToolbarItemPtr pressed;
    for (const CrossToolbarItemPtr &item : std::as_const(m_items)) {
        if (item->Identifier != identifier)
            continue;
        pressed = item;
        if (item->Style == CrossToolbarItemTVX::DropDownButton) {
            // The menu made here is the toolbar's; one the holder puts in
            // its place stays the holder's.
            const auto made = std::make_unique<QMenu>();
            QMenu *menu = made.get();
            const CrossToolbarItemPtr record = item;
            if (CreateMenuForItem)
                CreateMenuForItem(record, menu);
            // The handler may set the reference to nullptr, which is refused here.
            if (!menu)
                throw NilObjectException(QStringLiteral("No menu for the drop-down item"));
            // The window, and this control with it, may go while the menu
            // is up.
            const QPointer<CrossToolbarTVX> self(this);
            // exec blocks in a nested event loop until the menu closes and answers nullptr when it
            // is dismissed; in that case, or when this control is gone, nothing is reported.
            QAction *chosen = s_popupHook ? s_popupHook(menu) : menu->exec(QCursor::pos());
            if (self && chosen && DropDownMenuActionEvent)
                DropDownMenuActionEvent(record, chosen);
            return;
        }
    }
    if (Action)
        Action(pressed);
}

void CrossToolbarTVX::DropDownMenuAction(const QString &toolItemName, QAction *menuItem)
{
    // Choices arriving this way are acted on only while a framework toolbar is set, and only the
    // first record with that name is reported.
    if (!xWinToolbar)
        return;
    for (const CrossToolbarItemPtr &item : std::as_const(m_items)) {
        if (item->Identifier == toolItemName) {
            if (DropDownMenuActionEvent)
                DropDownMenuActionEvent(item, menuItem);
            return;
        }
    }
}

void CrossToolbarTVX::SetButtonEnabled(const QString &identifier, bool enabled)
{
    if (!m_macToolbar)
        return;
    for (NSToolbarItemTVX *item : m_macToolbar->xItems()) {
        if (item->itemIdentifier() == identifier && item->isEnabled() != enabled)
            item->setEnabled(enabled);
    }
}

void CrossToolbarTVX::SetButtonCaption(const QString &identifier, const QString &caption)
{
    if (!m_macToolbar)
        return;
    for (NSToolbarItemTVX *item : m_macToolbar->xItems()) {
        // Both the label and the palette label take the caption, and only when the label differs
        // from it.
        if (item->itemIdentifier() == identifier && item->label() != caption) {
            item->setLabel(caption);
            item->setPaletteLabel(caption);
        }
    }
}

QString CrossToolbarTVX::GetButtonCaption(const QString &identifier) const
{
    NSToolbarItemTVX *item = GetToolbarItemMac(identifier);
    return item ? item->label() : QString();
}

NSToolbarItemTVX *CrossToolbarTVX::GetToolbarItemMac(const QString &identifier) const
{
    return m_macToolbar ? m_macToolbar->itemForItemIdentifier(identifier) : nullptr;
}

CrossToolbarItemPtr CrossToolbarTVX::GetToolbarItemCross(const QString &identifier) const
{
    for (const CrossToolbarItemPtr &item : m_items) {
        if (item->Identifier == identifier)
            return item;
    }
    return nullptr;
}

void CrossToolbarTVX::SetButtonPushed(const QString &identifier, bool pushed)
{
    Q_UNUSED(pushed);
    if (m_macToolbar)
        m_macToolbar->setSelectedItemIdentifier(identifier);
}

bool CrossToolbarTVX::GetButtonPushed(const QString &identifier) const
{
    // False with no native toolbar; otherwise true only for the single selected identifier.
    return m_macToolbar && m_macToolbar->selectedItemIdentifier() == identifier;
}

void CrossToolbarTVX::SetButtonHighlighted(const QString &identifier, bool highlighted)
{
    Q_UNUSED(highlighted);
    // Every record's flag is rewritten. With records "a" and "b", highlighting "b" leaves a false
    // and b true, and an unknown identifier clears them all.
    for (const CrossToolbarItemPtr &item : std::as_const(m_items))
        item->Highlighted = item->Identifier == identifier;
    if (!m_macToolbar)
        return;
    bool anyRecord = false;
    for (NSToolbarItemTVX *native : m_macToolbar->xItems()) {
        if (const CrossToolbarItemPtr record = GetToolbarItemCross(native->itemIdentifier())) {
            native->setImage(NSToolbarTVX::CreateImageTVX(double(Scaling), *record));
            anyRecord = true;
        }
    }
    // The log is written only when no native item has a record at all, not when the given
    // identifier matched nothing.
    if (!anyRecord)
        DebugLog::write(QStringLiteral("Failed to SetButtonPushed with name: ") + identifier);
}

bool CrossToolbarTVX::IsCustomizable() const
{
    // These getters answer false or 0 while no native toolbar exists, and the setters below then
    // do nothing.
    return m_macToolbar && m_macToolbar->allowsUserCustomization();
}

bool CrossToolbarTVX::Visible() const
{
    return m_macToolbar && m_macToolbar->isShownTVX();
}

void CrossToolbarTVX::setVisible(bool visible)
{
    if (m_macToolbar)
        m_macToolbar->setVisible(visible);
}

void CrossToolbarTVX::ShowCustomizationSheet()
{
    if (m_macToolbar)
        m_macToolbar->runCustomizationPalette();
}

qint32 CrossToolbarTVX::ViewMode() const
{
    return m_macToolbar ? m_macToolbar->displayMode() : 0;
}

void CrossToolbarTVX::setViewMode(qint32 mode)
{
    if (m_macToolbar)
        m_macToolbar->setDisplayMode(mode);
}

qint32 CrossToolbarTVX::ViewSize() const
{
    return m_macToolbar ? m_macToolbar->sizeMode() : 0;
}

void CrossToolbarTVX::setViewSize(qint32 size)
{
    if (m_macToolbar)
        m_macToolbar->setSizeMode(size);
}

CrossToolbarTVX::PopupHook CrossToolbarTVX::setPopupHook(PopupHook hook)
{
    // Returning the old hook lets a test put it back when done; installing an empty hook returns
    // to exec.
    PopupHook previous = std::move(s_popupHook);
    s_popupHook = std::move(hook);
    return previous;
}
