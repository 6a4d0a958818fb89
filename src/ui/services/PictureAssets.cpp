// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/PictureAssets.h"

#include "platform/system/DebugLog.h"

#include <QFileInfo>
#include <QHash>

// The resource file lives in a static library; naming its initialiser pulls
// it into every program that asks for a picture.
static void initPictureResources()
{
    // The lambda runs once, on the first lookup, so later calls skip the resource initialiser. A
    // function-local static is initialised once even when threads race.
    static const bool done = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    Q_UNUSED(done)
}

namespace {

// A function-local static, so setFolder and every path built here share one mutable folder. A
// change affects only lookups made after it.
QString &folder()
{
    static QString path = QStringLiteral(":/pictures");
    return path;
}

// Drops a trailing ".png" in any letter case, so "picAppIcon.PNG" and "picAppIcon" both give
// "picAppIcon" and share one cache entry.
QString baseName(const QString &name)
{
    return name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

QString pathOf(const QString &base)
{
    return folder() + QLatin1Char('/') + base + QLatin1String(".png");
}

PicturePtr emptyPicture()
{
    return std::make_shared<Picture>(0, 0);
}

void reportMissing(const QString &name)
{
    DebugLog::write(QStringLiteral("Missing interface picture: ") + name);
}

} // namespace

namespace PictureAssets {

// The cache is keyed by full path, so after setFolder the same name is looked up in the new
// folder. Only found pictures are cached, so a miss checks the file again on every call.
PicturePtr Find(const QString &name)
{
    initPictureResources();
    static QHash<QString, PicturePtr> loaded;
    const QString path = pathOf(baseName(name));
    const auto found = loaded.constFind(path);
    if (found != loaded.constEnd())
        return found.value();
    PicturePtr picture = QFileInfo::exists(path) ? Picture::fromFile(path) : nullptr;
    if (picture)
        loaded.insert(path, picture);
    return picture;
}

bool Exists(const QString &name)
{
    return Find(name) != nullptr;
}

PicturePtr Load(const QString &name)
{
    if (PicturePtr picture = Find(name))
        return picture;
    reportMissing(name);
    return emptyPicture();
}

// For "picX.png" this looks up "picX" and "picX@2x". When only one of them exists, the PictureTVX
// constructor derives the other from it.
PictureTVXPtr Pair(const QString &name)
{
    const QString base = baseName(name);
    PicturePtr pic = Find(base);
    PicturePtr pic2x = Find(base + QLatin1String("@2x"));
    if (!pic && !pic2x) {
        reportMissing(name);
        return std::make_shared<PictureTVX>(emptyPicture(), emptyPicture());
    }
    return std::make_shared<PictureTVX>(pic, pic2x);
}

QString setFolder(const QString &next)
{
    QString previous = folder();
    folder() = next;
    return previous;
}

} // namespace PictureAssets
