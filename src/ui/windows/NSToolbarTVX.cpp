// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/NSToolbarTVX.h"

#include "core/GlobalMethods.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/services/PictureTVX.h"
#include "ui/windows/CrossToolbarTVX.h"

#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>

namespace {
// Icon sizes of the size modes: regular and small.
constexpr int kRegularIconSize = 32;
// Size mode 2 picks this side; every other mode, the default 0 included, picks the regular one.
constexpr int kSmallIconSize = 24;
// Width of a fixed space item; it does not change with the size mode.
constexpr int kSpaceWidth = 24;

// Defined at the end of the file. Both callers pass a non-null pair, and it turns that pair's 1x
// or 2x picture into a pixmap.
QPixmap pixmapOf(const PictureTVX *pair, bool twoX);
} // namespace

// ---- items

NSToolbarItemTVX::NSToolbarItemTVX(const QString &itemIdentifier, QObject *parent)
    : QWidgetAction(parent)
    , m_identifier(itemIdentifier)
{
    setObjectName(itemIdentifier);
    // Each triggering of the action goes through Event_Action, which reports the identifier.
    connect(this, &QAction::triggered, this, &NSToolbarItemTVX::Event_Action);
}

void NSToolbarItemTVX::setLabel(const QString &label)
{
    m_label = label;
    // Qt reads a single "&" as a mnemonic marker, in the action's text and in
    // the text its tool button shows.
    const QString shown = fw::escapedMnemonicText(label);
    setText(shown);
    setIconText(shown);
    // The tooltip gets the raw label, because a tooltip does not parse mnemonics.
    setToolTip(label);
}

void NSToolbarItemTVX::setImage(const QPixmap &image)
{
    m_image = image;
    // A null pixmap clears the icon instead of making an icon from it, so the button shows no
    // picture.
    setIcon(image.isNull() ? QIcon() : QIcon(image));
}

void NSToolbarItemTVX::Event_Action()
{
    // A selectable item is selected by the click before the press is
    // reported, so the holder's answer to the press has the last word.
    if (IsToggleButton) {
        // Only an item whose parent is the toolbar takes part. setSelectedItemIdentifier then
        // checks this item and unchecks the other toggles.
        if (auto *toolbar = qobject_cast<NSToolbarTVX *>(parent()))
            toolbar->setSelectedItemIdentifier(m_identifier);
    }
    // Spaces and separators keep a null ButtonInterface, so triggering them reports nothing.
    if (ButtonInterface)
        ButtonInterface->ButtonPressed(m_identifier);
}

QWidget *NSToolbarItemTVX::createWidget(QWidget *parent)
{
    // The flexible space grows into the toolbar's free width and pushes later items to the far
    // end.
    if (m_identifier == NSToolbarFlexibleSpaceItemIdentifier) {
        auto *space = new QWidget(parent);
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return space;
    }
    if (m_identifier == NSToolbarSpaceItemIdentifier) {
        auto *space = new QWidget(parent);
        space->setFixedWidth(kSpaceWidth);
        return space;
    }
    if (m_identifier == NSToolbarSeparatorItemIdentifier) {
        auto *line = new QFrame(parent);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    return nullptr; // a button: the toolbar makes its tool button
}

// ---- the toolbar

NSToolbarTVX::NSToolbarTVX(const QString &identifier, QWidget *parent)
    : QToolBar(parent)
    , m_toggles(new QActionGroup(this))
{
    setObjectName(identifier);
    setMovable(false);
    setFloatable(false);
    // The window's toolbar is fixed in place; its context menu would offer
    // to hide it, which the View menu does.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Exclusive but optional: at most one toggle is checked at a time, and the checked one may be
    // unchecked, which leaves none checked.
    m_toggles->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The defaults go through the setters so that the button style and icon size match mode 0:
    // text under a 32-pixel icon.
    setDisplayMode(0);
    setSizeMode(0);
}

void NSToolbarTVX::AddItemTVX(CrossToolbarTVX *toolbar, const CrossToolbarItemTVX &item)
{
    NSToolbarItemTVX *native = nullptr;
    switch (item.Style) {
    case CrossToolbarItemTVX::FlexibleSpace:
        native = new NSToolbarItemTVX(NSToolbarFlexibleSpaceItemIdentifier, this);
        break;
    case CrossToolbarItemTVX::Separator:
        // On a system that reports at least 10.7, a separator record becomes a fixed space; on an
        // earlier one it becomes a sunken vertical line.
        native = new NSToolbarItemTVX(GlobalMethods::IsAtLeastOS(QStringLiteral("10.7"))
                                          ? NSToolbarSpaceItemIdentifier
                                          : NSToolbarSeparatorItemIdentifier,
                                      this);
        break;
    case CrossToolbarItemTVX::Space:
        native = new NSToolbarItemTVX(NSToolbarSpaceItemIdentifier, this);
        break;
    default:
        native = new NSToolbarItemTVX(item.Identifier, this);
        native->setEnabled(item.Enabled);
        if (item.Icon) {
            const CrossToolbarItemTVX *shown = &item;
            // The selected picture is used only when the record is highlighted and has one.
            // Otherwise the icon is used, which the enclosing check makes non-null.
            const PictureTVX *pair = shown->Highlighted && shown->SelectedIcon ? shown->SelectedIcon.get()
                                                                                 : shown->Icon.get();
            // The 2x picture is used only when a control was given and its scaling is exactly 2; a
            // null control gets the 1x picture.
            native->setImage(pixmapOf(pair, toolbar && toolbar->Scaling == 2));
        }
        native->setLabel(item.Caption);
        native->setPaletteLabel(item.Caption);
        // Only these buttons report their presses to the control.
        native->ButtonInterface = toolbar;
        native->IsToggleButton = item.Style == CrossToolbarItemTVX::ToggleButton;
        if (native->IsToggleButton) {
            native->setCheckable(true);
            // Within the group, checking one toggle unchecks the one checked before.
            m_toggles->addAction(native);
        }
        break;
    }
    // Items are appended in the order the records arrive, and that order sets the order of the
    // identifier lists.
    addAction(native);
    m_items.append(native);
}

QPixmap NSToolbarTVX::CreateImageTVX(double scale, const CrossToolbarItemTVX &item)
{
    const PictureTVX *pair = item.Highlighted && item.SelectedIcon ? item.SelectedIcon.get() : item.Icon.get();
    if (!pair)
        return QPixmap();
    // The scale is compared exactly, so 1.5 or 3 gives the 1x picture.
    return pixmapOf(pair, scale == 2.0);
}

NSToolbarItemTVX *NSToolbarTVX::itemForItemIdentifier(const QString &identifier) const
{
    // A linear search where the first match wins. Spaces and separators can share an identifier,
    // so for those the first one added is returned.
    for (NSToolbarItemTVX *item : m_items) {
        if (item->itemIdentifier() == identifier)
            return item;
    }
    return nullptr;
}

QStringList NSToolbarTVX::toolbarAllowedItemIdentifiers() const
{
    QStringList identifiers;
    // Lists all items in add order, spaces and repeated identifiers included.
    for (const NSToolbarItemTVX *item : m_items)
        identifiers.append(item->itemIdentifier());
    return identifiers;
}

QStringList NSToolbarTVX::toolbarDefaultItemIdentifiers() const
{
    // The default set is the whole allowed set.
    return toolbarAllowedItemIdentifiers();
}

QStringList NSToolbarTVX::toolbarSelectableItemIdentifiers() const
{
    QStringList identifiers;
    for (const NSToolbarItemTVX *item : m_items) {
        // Only toggle buttons can be selected.
        if (item->IsToggleButton)
            identifiers.append(item->itemIdentifier());
    }
    return identifiers;
}

void NSToolbarTVX::setDisplayMode(qint32 mode)
{
    m_displayMode = mode;
    switch (mode) {
    case 1:
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    case 2:
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    case 3:
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        break;
    // Mode 0 and any unknown value fall back to text under the icon, the same as mode 1.
    default:
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    }
}

void NSToolbarTVX::setSizeMode(qint32 mode)
{
    m_sizeMode = mode;
    // Example: mode 1 gives 32×32, mode 2 gives 24×24, and mode 7 gives 32×32.
    const int side = mode == 2 ? kSmallIconSize : kRegularIconSize;
    setIconSize(QSize(side, side));
}

void NSToolbarTVX::setSelectedItemIdentifier(const QString &identifier)
{
    // The identifier is stored even when no item matches. An empty or unknown identifier leaves
    // every toggle unchecked.
    m_selected = identifier;
    for (NSToolbarItemTVX *item : m_items) {
        if (item->IsToggleButton)
            item->setChecked(item->itemIdentifier() == identifier);
    }
}

namespace {
QPixmap pixmapOf(const PictureTVX *pair, bool twoX)
{
    const Picture *picture = twoX ? pair->Pic2x.get() : pair->Pic.get();
    // A missing or empty picture yields a null pixmap, and setImage turns that into no icon.
    if (!picture || picture->isEmpty())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(picture->composedImage());
    // The 2x picture shows at the size of the 1x one, in twice the detail.
    pixmap.setDevicePixelRatio(twoX ? 2.0 : 1.0);
    return pixmap;
}
} // namespace
