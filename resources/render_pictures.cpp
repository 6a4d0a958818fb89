// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every SVG of a folder to "name.png" at its own size and to
// "name@2x.png" at twice that. With --check it writes nothing and fails when
// a PNG is missing or differs from a fresh rendering beyond rounding.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

QImage render(QSvgRenderer &renderer, int scale)
{
    QImage image(renderer.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Raster paths differ a little between processors; a drawing that changed
// differs by far more than this.
bool sameWithin(const QImage &stored, const QImage &fresh, int tolerance)
{
    if (stored.size() != fresh.size())
        return false;
    const QImage a = stored.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = fresh.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance
                || qAbs(qBlue(p) - qBlue(q)) > tolerance || qAbs(qAlpha(p) - qAlpha(q)) > tolerance)
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Pictures are drawn off screen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool check = arguments.removeAll(QStringLiteral("--check")) > 0;
    QTextStream err(stderr);
    if (arguments.size() != 1) {
        err << "usage: qm_render_pictures [--check] FOLDER\n";
        return 2;
    }
    const QDir folder(arguments.first());
    int problems = 0;
    const QStringList sources = folder.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString &source : sources) {
        QSvgRenderer renderer(folder.filePath(source));
        if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
            err << source << ": not a drawable SVG\n";
            ++problems;
            continue;
        }
        const QString base = source.chopped(4);
        for (int scale : {1, 2}) {
            const QString target = folder.filePath(base + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png")));
            const QImage image = render(renderer, scale);
            if (check) {
                const QImage stored(target);
                if (!sameWithin(stored, image, 3)) {
                    err << target << ": missing or out of date\n";
                    ++problems;
                }
            } else if (!image.save(target, "PNG")) {
                err << target << ": cannot write\n";
                ++problems;
            }
        }
    }
    return problems == 0 ? 0 : 1;
}
