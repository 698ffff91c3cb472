#pragma once
// Checks of printed PDF files through poppler's tools: page count, title, paper, and where a
// word stands on the sheet; and pages that each show one word at a known point.
#include "print/print_length.h"
#include "print/print_page_source.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QTransform>

#include <array>

namespace morv::test {

struct PdfWord {
    int page = 0; // 1-based
    QString text;
    QRectF boxMm; // on the sheet, from its top left corner
};

struct PdfInfo {
    int pages = 0;
    QString title;
    QSizeF pageSizePt; // of the last page
    QList<PdfWord> words;
};

// The pages, title and words of a PDF as pdfinfo and pdftotext read them
// (`pdfReadersInstalled()` says whether they can be run).
PdfInfo readPdf(const QString& path);

// Pages that each show one word with its baseline starting at a known page-pixel point.
class WordPages final : public PrintPageSource {
public:
    WordPages(QSize size, QStringList words, QPointF origin)
        : m_size(size), m_words(std::move(words)), m_origin(origin) {}

    void drawPage(int index, QPainter& painter, const QRectF& target) override;
    void rotatePage180(int index) override;

    // Checks where the word of page index, printed into rect, stands in the PDF: the
    // baseline origin's side exactly, and the font's ascent and descent around the baseline
    // (an upright word starts at the origin, a turned one ends there with its ascent below),
    // each within 0.5 mm.
    void expectAt(const PdfInfo& pdf, int index, const MmRect& rect, int dpi, int sheetPage) const;
    // The same for the word of page index on each of the given sheet pages (once on each),
    // upright or turned once by printTurnTransform() as said, whatever these pages were asked.
    void expectOnPages(const PdfInfo& pdf, int index, const MmRect& rect, int dpi,
                       const QList<int>& sheetPages, bool turned) const;

private:
    static QFont font();
    void expectPlaced(const PdfWord& word, int index, const MmRect& rect, int dpi,
                      const QTransform& turn) const;

    QSize m_size;
    QStringList m_words;
    QPointF m_origin;
    std::array<QTransform, 3> m_turns;
};

} // namespace morv::test
