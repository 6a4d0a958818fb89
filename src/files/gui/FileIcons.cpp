// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/gui/FileIcons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>

namespace {

QIcon iconForFile(const QString &path)
{
    // The icon theme knows the file's type best; the widget style's generic
    // file and folder pictures stand in when no theme is installed.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileInfo(path));
    return icon;
}

} // namespace

namespace FolderItemExtension {

QPixmap IconTVX(const FolderItem &item, int size, bool thumbnailFlag, int method)
{
    Q_UNUSED(thumbnailFlag);
    Q_UNUSED(method);
    if (!item.exists() || size <= 0)
        return {};
    const QIcon icon = iconForFile(item.path());
    if (icon.isNull())
        return {};
    // Device pixel ratio 1: callers ask for 1x and 2x pictures by size.
    const QPixmap drawn = icon.pixmap(QSize(size, size), 1.0);
    if (drawn.isNull())
        return {};
    if (drawn.size() == QSize(size, size) && drawn.hasAlphaChannel())
        return drawn;
    // An icon without a picture of this size comes smaller: centre it on a
    // transparent square so every caller gets the size it laid out for.
    QPixmap square(size, size);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    const QSize fitted = drawn.size().scaled(QSize(size, size), Qt::KeepAspectRatio).boundedTo(drawn.size());
    painter.drawPixmap(QRect(QPoint((size - fitted.width()) / 2, (size - fitted.height()) / 2), fitted), drawn);
    return square;
}

} // namespace FolderItemExtension
