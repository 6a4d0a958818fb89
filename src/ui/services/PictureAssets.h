// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/Picture.h"
#include "ui/services/PictureTVX.h"

#include <QString>

// The interface pictures compiled into the program. A picture is named with
// or without ".png" ("picAppIcon.png", "picAppIcon"); its 2x twin carries
// "@2x" before the extension. Each file is read once and then kept.
namespace PictureAssets {

// The picture, or the empty picture and one debug-log line when the program
// has no picture of that name: a missing picture never stops a window.
PicturePtr Load(const QString &name);
// The picture when the program has it, else nullptr (nothing logged).
PicturePtr Find(const QString &name);
bool Exists(const QString &name);
// The picture and its 2x twin as a pair; one of the two may be missing and
// is then derived. When both are missing the pair holds two empty pictures
// (and one debug-log line is written).
PictureTVXPtr Pair(const QString &name);

// The folder the pictures are read from, ":/pictures" unless a test points
// it elsewhere. Returns the previous folder.
QString setFolder(const QString &folder);

} // namespace PictureAssets
