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
    return qRound(exactWidth(text));
}

qreal PageFontMetrics::exactWidth(const QString& text) const {
    return m_metrics.horizontalAdvance(text);
}

} // namespace morv::render
