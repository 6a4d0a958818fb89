// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class PictureTVX;
class QAction;
class QMenu;

// One item of a window's toolbar as the window describes it. The holder's
// list and the toolbar control share the records.
class CrossToolbarItemTVX
{
public:
    // The kinds of item, by their fixed codes; any other code is a plain
    // push button.
    enum StyleCode : qint32 {
        PushButton = 0,
        Separator = 1,
        ToggleButton = 2,
        DropDownButton = 3,
        Space = 5,
        FlexibleSpace = 6,
    };

    CrossToolbarItemTVX(const QString &identifier, const QString &caption, const QVariant &tag,
                        std::shared_ptr<PictureTVX> icon, qint32 style, bool enabled, bool pushed);
    CrossToolbarItemTVX(const QString &identifier, const QString &caption, const QVariant &tag,
                        std::shared_ptr<PictureTVX> icon, std::shared_ptr<PictureTVX> selectedIcon,
                        qint32 style, bool enabled, bool pushed);

    // A separator, space or flexible space: no identifier, caption, tag or
    // pictures, enabled.
    static std::shared_ptr<CrossToolbarItemTVX> spacer(qint32 style);

    QString Identifier;
    QVariant Tag;
    QString Caption;
    bool Enabled = false;
    qint32 Style = PushButton;
    std::shared_ptr<PictureTVX> Icon;
    bool Pushed = false;
    std::shared_ptr<PictureTVX> SelectedIcon;
    // Only the toolbar control's SetButtonHighlighted changes it.
    bool Highlighted = false;
};

using CrossToolbarItemPtr = std::shared_ptr<CrossToolbarItemTVX>;

// How a clicked toolbar item reports to its toolbar control.
class ButtonInterfaceTVX
{
public:
    virtual ~ButtonInterfaceTVX() = default;
    virtual void ButtonPressed(const QString &identifier) = 0;
    // A choice from the drop-down menu of the framework toolbar's item whose
    // name is the toolbar item's identifier.
    virtual void DropDownMenuAction(const QString &toolItemName, QAction *menuItem) = 0;
};
