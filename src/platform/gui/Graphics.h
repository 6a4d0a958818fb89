// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drawing layer of the window kit, with plain class names and no
// namespace: Graphics (this file), Picture and PicturePtr (Picture.h), Clock
// (microsecond clock and 1/60 s ticks), Timer (period in ms, mode 0 off,
// 1 single, 2 repeating) and SystemLook (the "System" and "SmallSystem"
// fonts, the disabled text colour). Graphics keeps the drawing rules the
// program's painters were written for, which differ from QPainter's: a line
// includes both end pixels and is drawn with a rectangular pen hanging right
// and down from each point, round-rectangle arcs are diameters, text is
// placed by its baseline, and clip() hands out a sub-context whose origin is
// the clip rectangle's corner. Coordinates are whole points of the context.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QImage;
class QPainter;
class QPaintDevice;
class Picture;

class Graphics
{
public:
    // Draws through a painter that its owner keeps open for as long as this
    // context is used (a paint event). The size is the drawing area in points.
    Graphics(QPainter *painter, int width, int height);
    // Draws into an image. A painter is opened for each operation only, so
    // the image may be read and copied between drawing calls.
    explicit Graphics(QImage *image);

    int width() const { return m_width; }
    int height() const { return m_height; }

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color);
    // "System" (or empty) and "SmallSystem" name the desktop's fonts;
    // any other name is a family that fontconfig resolves.
    QString textFont() const { return m_textFont; }
    void setTextFont(const QString &name) { m_textFont = name; }
    // Size in points; 0 is the font's default size. Held in single precision.
    double textSize() const { return m_textSize; }
    void setTextSize(double size) { m_textSize = float(size); }
    bool bold() const { return m_bold; }
    void setBold(bool on) { m_bold = on; }
    bool italic() const { return m_italic; }
    void setItalic(bool on) { m_italic = on; }
    bool underline() const { return m_underline; }
    void setUnderline(bool on) { m_underline = on; }
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width) { m_penWidth = qMax(1, width); }
    int penHeight() const { return m_penHeight; }
    void setPenHeight(int height) { m_penHeight = qMax(1, height); }

    void drawLine(int x1, int y1, int x2, int y2);
    // The frame lies inside the rectangle, pen width thick at the sides and
    // pen height thick at top and bottom.
    void drawRect(int x, int y, int width, int height);
    void fillRect(int x, int y, int width, int height);
    // Back to the surface's empty state: transparent where the surface has
    // an alpha channel, white on opaque surfaces such as pictures and masks.
    void clearRect(int x, int y, int width, int height);
    // arcWidth and arcHeight are the diameters of the corner ellipses.
    void drawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void fillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    // A smooth vertical blend: top at row y, bottom at row y + height.
    void fillVerticalGradient(int x, int y, int width, int height, const QColor &top, const QColor &bottom);
    void drawOval(int x, int y, int width, int height);
    void fillOval(int x, int y, int width, int height);
    // Corner coordinates from index 1 on (x1, y1, x2, y2, ...); index 0 is
    // not read.
    void drawPolygon(const QList<int> &points);
    void fillPolygon(const QList<int> &points);

    // Draws text with its first baseline at y. A wrap width above 0 breaks
    // the text into lines of at most that width, each textHeight() below the
    // one before; with condense the text stays on one line and is shortened
    // with an ellipsis when it is wider than the wrap width.
    void drawString(const QString &text, int x, int y, int wrapWidth = 0, bool condense = false);
    double stringWidth(const QString &text) const;
    // Lines after wrapping at the width (0: only at line breaks) times the
    // line height.
    int stringHeight(const QString &text, int wrapWidth) const;
    // Line height: ascent, descent and leading.
    int textHeight() const;
    int textAscent() const;
    QFont font() const;

    // Draws the picture with its mask at its own size.
    void drawPicture(const Picture &picture, int x, int y);
    // Draws the source rectangle of the picture into the destination
    // rectangle, resampled smoothly when the sizes differ.
    void drawPicture(const Picture &picture, int x, int y, int destWidth, int destHeight,
                     int sourceX, int sourceY, int sourceWidth, int sourceHeight);

    // A context for the rectangle: its origin is the rectangle's top-left
    // corner, its size the rectangle's, and nothing is drawn outside the
    // rectangle or outside this context's own clip. It shares this context's
    // surface and starts with a copy of its settings.
    Graphics clip(int x, int y, int width, int height) const;

private:
    struct Surface;
    void paint(const std::function<void(QPainter &)> &operation) const;
    QPaintDevice *device() const;
    QStringList wrappedLines(const QString &text, int wrapWidth) const;
    void polygon(const QList<int> &points, bool fill);
    void shape(int x, int y, int width, int height, bool fill,
               const std::function<void(QPainter &, const QRectF &)> &draw);

    std::shared_ptr<Surface> m_surface;
    QPoint m_origin;
    std::optional<QRect> m_clip; // in surface coordinates; none: the whole surface
    int m_width = 0;
    int m_height = 0;

    QColor m_foreColor = Qt::black;
    QString m_textFont = QStringLiteral("System");
    float m_textSize = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    int m_penWidth = 1;
    int m_penHeight = 1;
};
