/*
 * Reads a PDF through the pdfinfo and pdftotext -bbox tools and turns word boxes from points into
 * millimetres. It then checks that the words drawn by WordPages land where the print layout put
 * them. WordPages draws one word per page at a fixed origin in its own pixel space, scaled into
 * the target rectangle, with the 180-degree turns gathered per page. The expect methods find the
 * word in the parsed PDF, and expectPlaced works out its expected box to within half a millimetre.
 */
#include "helpers/pdf_words.h"
#include "support/pdf_printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace morv::test {
namespace {

// 72 points per inch over 25.4 mm per inch, about 2.835; a width of 595.28 pt becomes 210 mm.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kToleranceMm = 0.5;

} // namespace

PdfInfo readPdf(const QString& path) {
    PdfInfo info;
    const QString meta = runTool(QStringLiteral("pdfinfo"), {path});
    info.pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(meta).captured(1).toInt();
    info.title =
        QRegularExpression(QStringLiteral("Title:\\s+([^\\n]*)")).match(meta).captured(1).trimmed();
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression pageRe(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" "
                       "yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    // The counter goes up at each page tag, so words get pages from 1. pageSizePt keeps the size
    // of the last page read. If pdfinfo gives nothing, pages is 0, because toInt of an empty
    // capture is 0.
    int page = 0;
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        if (const auto m = pageRe.match(line); m.hasMatch()) {
            ++page;
            info.pageSizePt = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        } else if (const auto w = wordRe.match(line); w.hasMatch()) {
            const QRectF pt(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                            QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
            info.words.append(
                {page, w.captured(5),
                 QRectF(pt.topLeft() / kPointsPerMm, pt.bottomRight() / kPointsPerMm)});
        }
    }
    return info;
}

namespace {

// Matches by text alone across all pages and returns the first hit.
const PdfWord* find(const PdfInfo& info, const QString& text) {
    for (const PdfWord& w : info.words)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace

// Translate then scale maps the m_size pixel space onto target. The page's turn is then combined
// inside that space, so it acts in page pixels.
void WordPages::drawPage(int index, QPainter& painter, const QRectF& target) {
    painter.translate(target.topLeft());
    painter.scale(target.width() / m_size.width(), target.height() / m_size.height());
    painter.setTransform(m_turns[index], true);
    painter.setFont(font());
    painter.drawText(m_origin, m_words[index]);
}

// Each call multiplies one more turn onto the page's transform, so two calls give two turns.
void WordPages::rotatePage180(int index) {
    m_turns[index] = m_turns[index] * printTurnTransform(m_size);
}

// The fixed pixel size lets expectPlaced measure with the same metrics the drawing used.
QFont WordPages::font() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(30);
    return f;
}

void WordPages::expectAt(const PdfInfo& pdf, int index, const MmRect& rect, int dpi,
                         int sheetPage) const {
    // Uses the turn this object applied to the page.
    const PdfWord* word = find(pdf, m_words[index]);
    ASSERT_NE(word, nullptr) << m_words[index].toStdString();
    EXPECT_EQ(word->page, sheetPage);
    expectPlaced(*word, index, rect, dpi, m_turns[index]);
}

// Takes the turn as a flag, because the same page may appear on several sheet pages, and needs
// exactly one copy of the word on each.
void WordPages::expectOnPages(const PdfInfo& pdf, int index, const MmRect& rect, int dpi,
                              const QList<int>& sheetPages, bool turned) const {
    const QTransform turn = turned ? printTurnTransform(m_size) : QTransform();
    for (const int page : sheetPages) {
        SCOPED_TRACE(testing::Message() << m_words[index].toStdString() << " on sheet page " << page
                                        << (turned ? ", turned" : ", upright"));
        QList<const PdfWord*> found;
        for (const PdfWord& w : pdf.words)
            if (w.page == page && w.text == m_words[index])
                found << &w;
        ASSERT_EQ(found.size(), 1);
        expectPlaced(*found[0], index, rect, dpi, turn);
    }
}

void WordPages::expectPlaced(const PdfWord& word, int index, const MmRect& rect, int dpi,
                             const QTransform& turn) const {
    const DeviceRect d = printDeviceRect(rect, {Dpi{dpi}, Dpi{dpi}, 0, 0});
    // mm per page pixel is device pixels per page pixel times mm per device pixel. For example,
    // with d.width 4588 at 600 dpi and m_size width 1000: 4.588 × 0.0423 gives about 0.194 mm.
    const double mmPerPxX = double(d.width) / m_size.width() * 25.4 / dpi;
    const double mmPerPxY = double(d.height) / m_size.height() * 25.4 / dpi;
    const QPointF p = turn.map(m_origin);
    const QPointF origin(d.x * 25.4 / dpi + p.x() * mmPerPxX, d.y * 25.4 / dpi + p.y() * mmPerPxY);
    const QFontMetricsF fm(font());
    // A turned word is upside down, so its descent lies above the baseline, its ascent below, and
    // its start is the right edge of its box.
    const bool turned = !turn.isIdentity();
    const double above = (turned ? fm.descent() : fm.ascent()) * mmPerPxY;
    const double below = (turned ? fm.ascent() : fm.descent()) * mmPerPxY;
    EXPECT_NEAR(turned ? word.boxMm.right() : word.boxMm.left(), origin.x(), kToleranceMm)
        << m_words[index].toStdString();
    EXPECT_NEAR(word.boxMm.top(), origin.y() - above, kToleranceMm) << m_words[index].toStdString();
    EXPECT_NEAR(word.boxMm.bottom(), origin.y() + below, kToleranceMm)
        << m_words[index].toStdString();
}

} // namespace morv::test
