// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/AlertCanvas.h"

#include "ui/services/ExtensionGraphics.h"
#include "ui/services/PictureAssets.h"

AlertCanvas::AlertCanvas(QWidget *parent) : CanvasTVX(parent) {}

void AlertCanvas::Open()
{
    // The fixed size replaces whatever geometry the layout gave. It happens once, at the first
    // show.
    setFixedSize(16, 16);
}

void AlertCanvas::Paint(Graphics &g)
{
    // on.Paint is never called here, so holders cannot draw over the icon.
    ExtensionGraphics::DrawPictureTVX(g, PictureAssets::Pair(QStringLiteral("picModernAlert16px.png")), 0, 0,
                                      pictureScale());
}
