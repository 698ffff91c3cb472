#pragma once
// The font of a page picture. Sizes are in points and become pixels at a fixed 96 dpi, so a
// text measures the same on every screen and prints at the width it was measured with, at any
// printer resolution (kerning off, no hinting: advances grow linearly with the scale).
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <memory>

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

size_t qHash(const PageFont& font, size_t seed = 0);

// Integer metrics of a page font in page pixels, as the drawing rules use them.
struct PageFontMetrics {
    // Whether width() keeps each character's advance once measured (a page measures the same
    // few dozen characters thousands of times) or measures every character anew.
    enum class Advances { Measure, Remember };

    explicit PageFontMetrics(const PageFont& font, Advances advances = Advances::Measure);
    int height() const { return m_height; } // ascent plus descent
    int ascent() const { return m_ascent; }
    int width(const QString& text) const; // sum of the characters' whole-pixel advances
    qreal exactWidth(const QString& text) const;

private:
    int advance(const QString& text, qsizetype at, qsizetype length) const;

    QFontMetricsF m_metrics;
    int m_height;
    int m_ascent;
    bool m_remember;
    mutable QHash<char32_t, int> m_advances;
};

// The metrics of every page font met so far, kept for the next page and the next render: a
// document's texts use a handful of fonts, and each metrics object keeps its advances.
class PageFontCache {
public:
    std::shared_ptr<const PageFontMetrics> metrics(const PageFont& font);

private:
    // A damaged calibration can name very many fonts; past this many the cache starts afresh.
    static constexpr qsizetype kMaxFonts = 256;
    QHash<PageFont, std::shared_ptr<const PageFontMetrics>> m_fonts;
};

} // namespace morv::render
