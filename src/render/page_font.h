#pragma once
// The font of a page picture. Sizes are in points and become pixels at a fixed 96 dpi, so a
// text measures the same on every screen and prints at the width it was measured with, at any
// printer resolution (kerning off, no hinting: advances grow linearly with the scale).
#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace morv::render {

// round(points x 96 / 72) of the magnitude, at least 1 pixel, at most kMaxFontPixels.
int fontPixelSize(int points);
inline constexpr int kMaxFontPixels = 4000;

struct PageFont {
    QString family = QStringLiteral("Liberation Sans");
    int pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    int pixelSize() const { return fontPixelSize(pointSize); }
    QFont toQFont() const;
    bool operator==(const PageFont&) const = default;
};

// Integer metrics of a page font in page pixels, as the drawing rules use them.
struct PageFontMetrics {
    explicit PageFontMetrics(const PageFont& font);
    int height() const { return m_height; } // ascent plus descent
    int ascent() const { return m_ascent; }
    int width(const QString& text) const; // sum of the characters' whole-pixel advances
    qreal exactWidth(const QString& text) const;

private:
    QFontMetricsF m_metrics;
    int m_height;
    int m_ascent;
};

} // namespace morv::render
