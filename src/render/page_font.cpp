/*
 * Turns a page font description into Qt fonts and measures text in whole pixels. fontPixelSize
 * converts point sizes at 96 pixels per 72 points. PageFontMetrics either measures afresh each
 * time or, in remember mode, caches each character's rounded advance. PageFontCache shares one
 * remembering metrics object per font.
 */
#include "render/page_font.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QtMath>

#include <algorithm>
#include <cstdlib>

namespace morv::render {

int fontPixelSize(int points) {
    const qint64 magnitude = std::llabs(static_cast<qint64>(points));
    // Adding 36, half of 72, rounds to nearest: 8 points gives (768 + 36) / 72 = 11 pixels. The
    // sign is dropped first, so −8 also gives 11, and 0 is raised to 1.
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
    // Kerning and hinting are off so that a character's advance does not depend on its neighbours.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

size_t qHash(const PageFont& font, size_t seed) {
    // The four style flags are packed into one int and hashed together with the family and point
    // size.
    const int flags = (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0) |
                      (font.strikeOut ? 8 : 0);
    return qHashMulti(seed, font.family, font.pointSize, flags);
}

PageFontMetrics::PageFontMetrics(const PageFont& font, Advances advances)
    : m_metrics(font.toQFont()), m_remember(advances == Advances::Remember) {
    const QFontMetrics fm(font.toQFont());
    m_height = fm.height();
    m_ascent = fm.ascent();
}

int PageFontMetrics::advance(const QString& text, qsizetype at, qsizetype length) const {
    if (!m_remember)
        return qRound(m_metrics.horizontalAdvance(text.mid(at, length)));
    const char32_t code =
        length == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : char32_t(text[at].unicode());
    auto it = m_advances.constFind(code);
    if (it == m_advances.cend())
        it = m_advances.insert(code, qRound(m_metrics.horizontalAdvance(text.mid(at, length))));
    return *it;
}

int PageFontMetrics::width(const QString& text) const {
    // The sum of whole-pixel character advances, so the width of a text is the sum of the
    // widths of its parts, as the spreading arithmetic needs.
    int sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        sum += advance(text, i, pair ? 2 : 1);
        if (pair)
            ++i;
    }
    return sum;
}

std::shared_ptr<const PageFontMetrics> PageFontCache::metrics(const PageFont& font) {
    auto it = m_fonts.constFind(font);
    if (it == m_fonts.cend()) {
        // When the cache is full it is emptied completely; metrics already handed out stay alive
        // through their shared pointers.
        if (m_fonts.size() >= kMaxFonts)
            m_fonts.clear();
        it = m_fonts.insert(font, std::make_shared<const PageFontMetrics>(
                                      font, PageFontMetrics::Advances::Remember));
    }
    return *it;
}

// The unrounded advance of the whole string, unlike width(), which sums rounded per-character
// advances.
qreal PageFontMetrics::exactWidth(const QString& text) const {
    return m_metrics.horizontalAdvance(text);
}

} // namespace morv::render
