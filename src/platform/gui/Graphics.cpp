// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Graphics.h"

#include "platform/gui/Picture.h"
#include "platform/gui/SystemLook.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QTextLayout>
#include <QWidget>

#include <cstdlib>

// Every copy made by clip shares this surface, so sub-graphics draw on the same painter or image;
// each constructor sets only one of the two pointers.
struct Graphics::Surface
{
    QPainter *painter = nullptr;
    QImage *image = nullptr;
};

// The painter stays the caller's; paint draws nothing while it is inactive.
Graphics::Graphics(QPainter *painter, int width, int height)
    : m_surface(std::make_shared<Surface>()), m_width(width), m_height(height)
{
    m_surface->painter = painter;
}

// A null image leaves width and height at their defaults; the size is in device-independent
// pixels, so a 200×100 image at pixel ratio 2 gives 100×50.
Graphics::Graphics(QImage *image) : m_surface(std::make_shared<Surface>())
{
    m_surface->image = image;
    if (image && !image->isNull()) {
        const QSizeF size = image->deviceIndependentSize();
        m_width = int(size.width());
        m_height = int(size.height());
    }
}

void Graphics::setForeColor(const QColor &color)
{
    // Colours of this kit are opaque 24-bit values.
    m_foreColor = color;
    // Any alpha the caller passes is dropped, so every shape is drawn fully opaque.
    m_foreColor.setAlpha(255);
}

QPaintDevice *Graphics::device() const
{
    // When both pointers are set, the image wins over the painter.
    if (m_surface->image)
        return m_surface->image;
    return m_surface->painter ? m_surface->painter->device() : nullptr;
}

void Graphics::paint(const std::function<void(QPainter &)> &operation) const
{
    // A clip that came out empty, either zero-sized or outside its parent, draws nothing.
    if (m_clip && m_clip->isEmpty())
        return;
    // The clip is set before translating because m_clip is kept in surface coordinates, while the
    // origin moves drawing to the clip's corner.
    const auto run = [&](QPainter &painter) {
        if (m_clip)
            painter.setClipRect(*m_clip, Qt::IntersectClip);
        painter.translate(m_origin);
        operation(painter);
    };
    if (m_surface->image) {
        if (m_surface->image->isNull())
            return;
        // A new painter for each operation ends with its scope, so the image is complete after
        // every call.
        QPainter painter(m_surface->image);
        run(painter);
    } else if (m_surface->painter && m_surface->painter->isActive()) {
        QPainter &painter = *m_surface->painter;
        // Saving and restoring keeps the clip, translation, pen and hints of one operation out of
        // the caller's painter and the next operation.
        painter.save();
        run(painter);
        painter.restore();
    }
}

void Graphics::drawLine(int x1, int y1, int x2, int y2)
{
    const int pw = m_penWidth;
    const int ph = m_penHeight;
    const QColor color = m_foreColor;
    paint([&](QPainter &p) {
        // A straight line is one rectangle covering both ends plus the pen size: (2,5)-(8,5) with
        // a 1×1 pen fills x 2 to 8 on row 5, 7 pixels.
        if (x1 == x2 || y1 == y2) {
            p.fillRect(QRect(QPoint(qMin(x1, x2), qMin(y1, y2)),
                             QPoint(qMax(x1, x2) + pw - 1, qMax(y1, y2) + ph - 1)),
                       color);
            return;
        }
        // Bresenham, so that both end points and every step between them
        // get the pen's rectangle.
        const int dx = std::abs(x2 - x1);
        // dy is kept negative, so the single error term error = dx + dy handles every direction.
        const int dy = -std::abs(y2 - y1);
        const int sx = x1 < x2 ? 1 : -1;
        const int sy = y1 < y2 ? 1 : -1;
        int error = dx + dy;
        int x = x1;
        int y = y1;
        for (;;) {
            p.fillRect(QRect(x, y, pw, ph), color);
            if (x == x2 && y == y2)
                break;
            // Tracing (0,0)-(3,1): dx 3, dy -1, error 2; the steps give (1,0), then (2,1), where
            // both tests pass, then (3,1), which ends the loop.
            const int doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                x += sx;
            }
            if (doubled <= dx) {
                error += dx;
                y += sy;
            }
        }
    });
}

void Graphics::drawRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // The pen is clamped to the rectangle, so a 5-wide pen on a 3-wide rectangle fills its 3
    // columns and draws nothing past its edges.
    const int pw = qMin(m_penWidth, width);
    const int ph = qMin(m_penHeight, height);
    const QColor color = m_foreColor;
    paint([&](QPainter &p) {
        // Top, bottom, left and right bands; the corners are filled twice with the same opaque
        // colour.
        p.fillRect(QRect(x, y, width, ph), color);
        p.fillRect(QRect(x, y + height - ph, width, ph), color);
        p.fillRect(QRect(x, y, pw, height), color);
        p.fillRect(QRect(x + width - pw, y, pw, height), color);
    });
}

void Graphics::fillRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const QColor color = m_foreColor;
    paint([&](QPainter &p) { p.fillRect(QRect(x, y, width, height), color); });
}

void Graphics::clearRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    paint([&](QPainter &p) {
        const QRect area(x, y, width, height);
        QPaintDevice *target = p.device();
        // Clearing gives the background: a widget's window colour, a transparent hole in an image
        // with alpha (Source mode replaces pixels, where blending transparency would change
        // nothing), and white otherwise.
        if (auto *widget = dynamic_cast<QWidget *>(target)) {
            p.fillRect(area, widget->palette().window());
        } else if (auto *image = dynamic_cast<QImage *>(target); image && image->hasAlphaChannel()) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(area, Qt::transparent);
        } else {
            p.fillRect(area, Qt::white);
        }
    });
}

void Graphics::shape(int x, int y, int width, int height, bool fill,
                     const std::function<void(QPainter &, const QRectF &)> &draw)
{
    if (width <= 0 || height <= 0)
        return;
    const QColor color = m_foreColor;
    // A fill has no pen and takes the whole rectangle; a stroke moves in by half a pen, so x 10,
    // width 20, pen 2 puts the path from 11 to 29, and the ink covers 10 to 30.
    const double pen = fill ? 0 : m_penWidth;
    paint([&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(fill ? QPen(Qt::NoPen) : QPen(color, pen));
        p.setBrush(fill ? QBrush(color) : QBrush(Qt::NoBrush));
        // A stroke is centred on its path: half a pen inside keeps the
        // frame within the rectangle, as drawRect does.
        draw(p, QRectF(x + pen / 2, y + pen / 2, width - pen, height - pen));
    });
}

void Graphics::drawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight)
{
    shape(x, y, width, height, false, [&](QPainter &p, const QRectF &area) {
        // Arc sizes are full diameters, while Qt takes radii, so arcWidth 10 gives a radius of 5.
        p.drawRoundedRect(area, arcWidth / 2.0, arcHeight / 2.0);
    });
}

void Graphics::fillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight)
{
    shape(x, y, width, height, true, [&](QPainter &p, const QRectF &area) {
        p.drawRoundedRect(area, arcWidth / 2.0, arcHeight / 2.0);
    });
}

void Graphics::fillVerticalGradient(int x, int y, int width, int height, const QColor &top, const QColor &bottom)
{
    if (width <= 0 || height <= 0)
        return;
    paint([&](QPainter &p) {
        // The gradient runs from the rectangle's top to its bottom in drawing coordinates, so its
        // colours match the filled area wherever it sits.
        QLinearGradient gradient(QPointF(0, y), QPointF(0, y + height));
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        p.fillRect(QRect(x, y, width, height), gradient);
    });
}

void Graphics::drawOval(int x, int y, int width, int height)
{
    shape(x, y, width, height, false, [](QPainter &p, const QRectF &area) { p.drawEllipse(area); });
}

void Graphics::fillOval(int x, int y, int width, int height)
{
    shape(x, y, width, height, true, [](QPainter &p, const QRectF &area) { p.drawEllipse(area); });
}

void Graphics::polygon(const QList<int> &points, bool fill)
{
    QPolygonF corners;
    // The element at index 0 is not read as a coordinate; pairs from index 1 are each corner's x
    // and y, and an unpaired last value is dropped.
    for (qsizetype i = 1; i + 1 < points.size(); i += 2)
        corners << QPointF(points.at(i), points.at(i + 1));
    // Fewer than two corners draws nothing; two draw a line.
    if (corners.size() < 2)
        return;
    const QColor color = m_foreColor;
    const double pen = m_penWidth;
    paint([&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        if (fill) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            // Winding fill also fills the overlapping parts of a self-crossing outline, which
            // odd-even fill would leave hollow.
            p.drawPolygon(corners, Qt::WindingFill);
        } else {
            p.setPen(QPen(color, pen));
            p.setBrush(Qt::NoBrush);
            // The stroke is shifted by half a pen so it lies right of and below the corners, like
            // drawLine's pen rectangle.
            p.translate(pen / 2, pen / 2);
            p.drawPolygon(corners);
        }
    });
}

void Graphics::drawPolygon(const QList<int> &points)
{
    polygon(points, false);
}

void Graphics::fillPolygon(const QList<int> &points)
{
    polygon(points, true);
}

QFont Graphics::font() const
{
    // The font is rebuilt from the current style fields on every call, so drawing and measuring
    // always use the latest settings.
    QFont font = SystemLook::font(m_textFont, m_textSize);
    font.setBold(m_bold);
    font.setItalic(m_italic);
    font.setUnderline(m_underline);
    return font;
}

QStringList Graphics::wrappedLines(const QString &text, int wrapWidth) const
{
    QString prepared = text;
    // CRLF is replaced first so it becomes one break and not two; every ending becomes a line
    // separator, which QTextLayout takes as a forced break inside one paragraph.
    prepared.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    prepared.replace(QLatin1Char('\r'), QChar::LineSeparator);
    prepared.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(prepared, font(), device());
    QTextOption option;
    // A width of 0 or less turns off wrapping, and the 1e9 line width below means no line ever
    // fills up, so lines break only at the separators.
    option.setWrapMode(wrapWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(wrapWidth > 0 ? wrapWidth : 1e9);
        // The separator ends the line it breaks, but it is removed so it is never drawn.
        QString part = prepared.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        lines << part;
    }
    layout.endLayout();
    return lines;
}

void Graphics::drawString(const QString &text, int x, int y, int wrapWidth, bool condense)
{
    if (text.isEmpty())
        return;
    QStringList lines;
    // Condensed text is a single line: line breaks become spaces, and with a wrap width the end is
    // elided to fit.
    if (condense) {
        QString single = text;
        single.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (wrapWidth > 0)
            single = QFontMetricsF(font(), device()).elidedText(single, Qt::ElideRight, wrapWidth);
        lines << single;
    } else {
        lines = wrappedLines(text, wrapWidth);
    }
    const QFont textFont = font();
    const int lineHeight = textHeight();
    const QColor color = m_foreColor;
    paint([&](QPainter &p) {
        p.setFont(textFont);
        p.setPen(color);
        for (qsizetype i = 0; i < lines.size(); ++i)
            p.drawText(QPointF(x, y + i * lineHeight), lines.at(i));
    });
}

double Graphics::stringWidth(const QString &text) const
{
    return QFontMetricsF(font(), device()).horizontalAdvance(text);
}

int Graphics::stringHeight(const QString &text, int wrapWidth) const
{
    // Height follows the same wrapping as drawString, so a measure matches what is drawn.
    return int(wrappedLines(text, wrapWidth).size()) * textHeight();
}

int Graphics::textHeight() const
{
    // Metrics are taken for the target device, so they follow its resolution.
    return QFontMetrics(font(), device()).lineSpacing();
}

int Graphics::textAscent() const
{
    return QFontMetrics(font(), device()).ascent();
}

void Graphics::drawPicture(const Picture &picture, int x, int y)
{
    // The whole picture is drawn at its own size.
    drawPicture(picture, x, y, picture.width(), picture.height(), 0, 0, picture.width(), picture.height());
}

void Graphics::drawPicture(const Picture &picture, int x, int y, int destWidth, int destHeight, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight)
{
    // An empty picture, or any size of 0 or less, draws nothing.
    if (picture.isEmpty() || destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    const QImage composed = picture.composedImage();
    paint([&](QPainter &p) {
        // Smooth scaling is used only when the size changes, so a 1:1 copy stays pixel-exact.
        p.setRenderHint(QPainter::SmoothPixmapTransform, destWidth != sourceWidth || destHeight != sourceHeight);
        p.drawImage(QRectF(x, y, destWidth, destHeight), composed,
                    QRectF(sourceX, sourceY, sourceWidth, sourceHeight));
    });
}

// Coordinates are relative to this origin, and the sub-clip is intersected with the current one:
// origin (10,10) and clip(5,5,20,20) give area (15,15,20,20); a negative width makes the clip
// empty, and paint then draws nothing.
Graphics Graphics::clip(int x, int y, int width, int height) const
{
    Graphics sub = *this;
    const QRect area(m_origin.x() + x, m_origin.y() + y, qMax(0, width), qMax(0, height));
    sub.m_clip = m_clip ? m_clip->intersected(area) : area;
    sub.m_origin = area.topLeft();
    sub.m_width = area.width();
    sub.m_height = area.height();
    return sub;
}
