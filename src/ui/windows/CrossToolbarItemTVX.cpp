// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/CrossToolbarItemTVX.h"

// Delegates to the full constructor with no selected picture.
CrossToolbarItemTVX::CrossToolbarItemTVX(const QString &identifier, const QString &caption, const QVariant &tag,
                                         std::shared_ptr<PictureTVX> icon, qint32 style, bool enabled,
                                         bool pushed)
    : CrossToolbarItemTVX(identifier, caption, tag, std::move(icon), nullptr, style, enabled, pushed)
{
}

// Highlighted is not a parameter here and starts false from its member initialiser.
CrossToolbarItemTVX::CrossToolbarItemTVX(const QString &identifier, const QString &caption, const QVariant &tag,
                                         std::shared_ptr<PictureTVX> icon,
                                         std::shared_ptr<PictureTVX> selectedIcon, qint32 style, bool enabled,
                                         bool pushed)
    : Identifier(identifier)
    , Tag(tag)
    , Caption(caption)
    , Enabled(enabled)
    , Style(style)
    , Icon(std::move(icon))
    , Pushed(pushed)
    , SelectedIcon(std::move(selectedIcon))
{
}

// The item is enabled and not pushed. The style is stored as given, and nothing checks that it is
// a spacer code. With its empty identifier, the identifier lookups find it only when asked for an
// empty identifier.
std::shared_ptr<CrossToolbarItemTVX> CrossToolbarItemTVX::spacer(qint32 style)
{
    return std::make_shared<CrossToolbarItemTVX>(QString(), QString(), QVariant(), nullptr, style, true, false);
}
