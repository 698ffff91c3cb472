#include "render/page_font.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QtMath>

#include <algorithm>
#include <cstdlib>

namespace morv::render {

int fontPixelSize(int points) {
    const qint64 magnitude = std::llabs(static_cast<qint64>(points));
    const qint64 pixels = (magnitude * 96 + 36) / 72;
    return static_cast<int>(std::clamp<qint64>(pixels, 1, kMaxFontPixels));
}

QFont PageFont::toQFont() const {
    QFont f(family);
    f.setPixelSize(pixelSize());
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

PageFontMetrics::PageFontMetrics(const PageFont& font) : m_metrics(font.toQFont()) {
    const QFontMetrics fm(font.toQFont());
    m_height = fm.height();
    m_ascent = fm.ascent();
}

int PageFontMetrics::width(const QString& text) const {
    // The sum of whole-pixel character advances, so the width of a text is the sum of the
    // widths of its parts, as the spreading arithmetic needs.
    int sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        sum += qRound(m_metrics.horizontalAdvance(text.mid(i, pair ? 2 : 1)));
        if (pair)
            ++i;
    }
    return sum;
}

qreal PageFontMetrics::exactWidth(const QString& text) const {
    return m_metrics.horizontalAdvance(text);
}

} // namespace morv::render
