// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/gui/FileIcons.h"

#include "platform/system/FWErrors.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>

namespace FolderItemExtension {

PicturePtr IconTVX(const FolderItem &file, qint32 size, bool flag, qint32 iconMode)
{
    Q_UNUSED(flag)
    Q_UNUSED(iconMode)
    if (file.isNull())
        throw NilObjectException(QStringLiteral("IconTVX needs a file."));
    if (!file.exists() || size < 1)
        return nullptr;

    const QIcon icon = QFileIconProvider().icon(QFileInfo(file.path()));
    if (icon.isNull())
        return nullptr;
    const QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
    if (pixmap.isNull())
        return nullptr;

    // Themes offer a few fixed sizes; the callers count on exactly the size
    // they asked for, so the nearest one is fitted into a transparent square.
    QImage square(size, size, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QSizeF fitted = QSizeF(pixmap.size()).scaled(QSizeF(size, size), Qt::KeepAspectRatio);
        const QRectF target(QPointF((size - fitted.width()) / 2, (size - fitted.height()) / 2), fitted);
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    }
    return Picture::fromImage(square);
}

} // namespace FolderItemExtension
