// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/ApplicationIconCanvas.h"

#include "core/AppInfo.h"
#include "files/gui/FileIcons.h"
#include "platform/system/FWErrors.h"
#include "ui/services/ExtensionGraphics.h"
#include "ui/services/PictureAssets.h"

namespace {

// The icon is looked up anew at every paint.
PictureTVXPtr applicationIcon()
{
    const QString name = QStringLiteral("picAppIcon.png");
    if (PictureAssets::Exists(name))
        return PictureAssets::Pair(name);
    // No bundle on this platform: the program file stands for it.
    FolderItem program;
    try {
        // If ExecutableFile throws NilObjectException, no picture is made and the canvas draws
        // none.
        program = AppInfo::ExecutableFile();
    } catch (const NilObjectException &) {
        return nullptr;
    }
    PicturePtr icon = FolderItemExtension::IconTVX(program, 64, false, -1);
    if (!icon)
        return nullptr;
    // The pair holds the 64-pixel icon and a 128-pixel one. No pair is made when the 64-pixel icon
    // cannot be had.
    return std::make_shared<PictureTVX>(icon, FolderItemExtension::IconTVX(program, 128, false, -1));
}

} // namespace

ApplicationIconCanvas::ApplicationIconCanvas(QWidget *parent) : CanvasTVX(parent) {}

void ApplicationIconCanvas::Open()
{
    setFixedSize(64, 64);
}

void ApplicationIconCanvas::Paint(Graphics &g)
{
    ExtensionGraphics::DrawPictureTVX(g, applicationIcon(), 0, 0, pictureScale());
    // The holder's Paint runs after the icon is drawn, so it draws on top.
    if (on.Paint)
        on.Paint(g);
}
