/*
 * Supplies each older record-sheet page's layout: the installed one when the built-in layout set
 * has it, otherwise a grid built here from the same object names. A GridBuilder collects text
 * objects, each framed in grey, placed by row numbers, row names and four 240-pixel columns.
 * gradeGrid lays out the header rows and thirty numbered rows; continuationGrid lays out the
 * remaining subjects, extra subjects, memos, hours and signature rows. pageLayout builds a page's
 * grid once and keeps it for the program's life.
 */
#include "forms/older_sheet_layout.h"

#include "forms/older_sheet_description.h"
#include "layouts/layout_set.h"

#include <array>
#include <memory>

namespace morv::forms::oldersheet {
namespace {

// The plain grid: the row numbers, the row names and four columns of 240 pixels.
constexpr int kLpLeft = 30;
constexpr int kNameLeft = 70;
constexpr int kColumnLeft = 470;
// Column c starts at 470 + (c − 1) × 240, so column 4 spans 1190 to 1430, inside the 1450-pixel
// page.
constexpr int kColumnWidth = 240;
constexpr int kRow = 24;      // one table row
constexpr int kMemoLine = 16; // one memo line

class GridBuilder {
public:
    explicit GridBuilder(int page) {
        m_layout.table = layoutTable(page);
        m_layout.description = QStringLiteral("Arkusz ocen - strona %1").arg(page);
        m_layout.orientation = layouts::Orientation::Landscape;
        m_layout.pageCount = 1;
    }
    // Each object also gets a grey frame with the same box in the layout's blank items, so the
    // plain grid shows its cells.
    void text(const QString& name, int x1, int y1, int x2, int y2, int align = layouts::AlignLeft) {
        layouts::LayoutObject o;
        o.name = name;
        o.box = {x1, y1, x2, y2};
        o.fontName = QStringLiteral("Times New Roman");
        o.fontSize = 10;
        o.align = align;
        m_layout.objects.append(o);
        layouts::BlankItem frame;
        frame.kind = layouts::BlankItem::Kind::Frame;
        frame.box = o.box;
        frame.colour = QColor(190, 190, 190);
        m_layout.blank.append(frame);
    }
    void lp(int n, int y) {
        text(QStringLiteral("STALY_Lp%1_DATA_LABEL").arg(n), kLpLeft, y, kNameLeft, y + kRow,
             layouts::AlignCentre);
    }
    void name(const QString& n, int y, int height = kRow) {
        text(n, kNameLeft, y, kColumnLeft, y + height);
    }
    void cell(const QString& n, int column, int y, int height = kRow) {
        const int x = kColumnLeft + (column - 1) * kColumnWidth;
        text(n, x, y, x + kColumnWidth, y + height, layouts::AlignCentre);
    }
    // Adds one object per memo line, 16 pixels high and inset 4 pixels from the column's sides;
    // seven lines starting at y 400 end at 512.
    void memoRows(const QString& memo, int column, int y, int lines) {
        const int x = kColumnLeft + (column - 1) * kColumnWidth;
        for (int i = 1; i <= lines; ++i)
            text(memoRowName(memo, i), x + 4, y + (i - 1) * kMemoLine, x + kColumnWidth - 4,
                 y + i * kMemoLine);
    }
    // Stacks count labels named STALY_<stem>1, STALY_<stem>2 and so on; label i spans y + (i − 1)
    // × height to y + i × height.
    void labels(const QString& stem, int count, int x1, int x2, int y, int height) {
        for (int i = 1; i <= count; ++i)
            text(QStringLiteral("STALY_%1%2_DATA_LABEL").arg(stem).arg(i), x1, y + (i - 1) * height,
                 x2, y + i * height);
    }
    // Moves the layout out, which leaves the builder empty, so take is called once.
    layouts::Layout take() { return std::move(m_layout); }

private:
    layouts::Layout m_layout;
};

QString label(const char* name) {
    return QStringLiteral("STALY_%1_DATA_LABEL").arg(QLatin1String(name));
}

layouts::Layout gradeGrid(int page) {
    GridBuilder g(page);
    const char* heads[] = {"RokSzkolny", "KlasaSemestr", "NrWDzienniku"};
    const char* fields[] = {"RokSzkolny", "Klasa", "NrDziennika"};
    for (int h = 0; h < 3; ++h) {
        g.name(label(heads[h]), 40 + h * kRow);
        for (int c = 1; c <= kColumns; ++c)
            g.cell(edit(QLatin1String(fields[h]), c), c, 40 + h * kRow);
    }
    // Row 112 holds every column's classification label; row 136 is a printed label on page 2 and
    // an edit on the other grade pages.
    for (int c = 1; c <= kColumns; ++c) {
        g.cell(QStringLiteral("STALY_WynKlasyfikacji%1_DATA_LABEL").arg(c), c, 112);
        g.cell(page == 2 ? QStringLiteral("STALY_RocznejSemestralnej%1_DATA_LABEL").arg(c)
                         : edit(QStringLiteral("WynKlasyfikacji"), c),
               c, 136);
    }
    g.text(label("Lp"), kLpLeft, 136, kNameLeft, 160, layouts::AlignCentre);
    g.name(QStringLiteral("ZMIENNA_ObowiazkoweZajEdu_DATA_LABEL"), 136);
    // Rows 1 and 2 are the fixed Zachowanie and Religia rows, and rows 3 to 30 carry subjects 1 to
    // 28. The last row starts at 160 + 29 × 24 = 856 and ends at 880, above the page number at
    // 900.
    for (int row = 1; row <= 30; ++row) {
        const int y = 160 + (row - 1) * kRow;
        g.lp(row, y);
        if (row <= 2) {
            const char* n = row == 1 ? "Zachowanie" : "Religia";
            g.name(label(n), y);
            for (int c = 1; c <= kColumns; ++c)
                g.cell(edit(QLatin1String(n), c), c, y);
            continue;
        }
        g.name(edit(QStringLiteral("EduOpis"), row - 2), y);
        for (int c = 1; c <= kColumns; ++c)
            g.cell(grade(QStringLiteral("EduOcn"), row - 2, c), c, y);
    }
    g.text(label("Strona"), 1350, 900, 1430, 924, layouts::AlignRight);
    return g.take();
}

layouts::Layout continuationGrid(int page) {
    GridBuilder g(page);
    int y = 40;
    // Subjects 29 to 39 continue those of a grade page. Their row numbers are two higher (31 to
    // 41) because of the two fixed rows there. Eleven rows starting at y 40 leave y at 304.
    for (int row = 29; row <= 39; ++row, y += kRow) {
        g.lp(row + 2, y);
        g.name(edit(QStringLiteral("EduOpis"), row), y);
        for (int c = 1; c <= kColumns; ++c)
            g.cell(grade(QStringLiteral("EduOcn"), row, c), c, y);
    }
    g.name(label("DodZajEdu"), y);
    y += kRow;
    // Three extra subjects, numbered 42 to 44, run from y 328 to 400.
    for (int k = 1; k <= 3; ++k, y += kRow) {
        g.lp(41 + k, y);
        g.name(edit(QStringLiteral("DodEduOpis"), k), y);
        for (int c = 1; c <= kColumns; ++c)
            g.cell(grade(QStringLiteral("DodEduOcn"), k, c), c, y);
    }
    // Achievements, hours absent, examinations, resolution, signature.
    g.lp(45, y);
    g.name(label("Szczegolne"), y);
    for (int c = 1; c <= kColumns; ++c)
        g.memoRows(memo(QStringLiteral("Szczegolne"), c), c, y, 7);
    // The memo's seven 16-pixel lines advance y by 112.
    y += 7 * kMemoLine;
    g.lp(46, y);
    // Four 12-pixel labels fill the same 48 pixels as the two 24-pixel rows of OpuszczoneOgolem
    // and OpuszczoneNieusp edits beside them.
    g.labels(QStringLiteral("Godziny"), 4, kNameLeft, kNameLeft + 120, y, 12);
    g.text(label("Ogolem"), kNameLeft + 130, y, kColumnLeft, y + kRow);
    g.text(label("WTym"), kNameLeft + 130, y + kRow, kColumnLeft, y + kRow + 12);
    g.text(label("Nieusprawiedliwionych"), kNameLeft + 130, y + kRow + 12, kColumnLeft,
           y + 2 * kRow);
    for (int c = 1; c <= kColumns; ++c) {
        g.cell(edit(QStringLiteral("OpuszczoneOgolem"), c), c, y);
        g.cell(edit(QStringLiteral("OpuszczoneNieusp"), c), c, y + kRow);
    }
    y += 2 * kRow;
    g.lp(47, y);
    g.labels(QStringLiteral("InfoOEgzaminach"), 7, kNameLeft, kColumnLeft, y, kMemoLine);
    for (int c = 1; c <= kColumns; ++c)
        g.memoRows(memo(QStringLiteral("Egzaminy"), c), c, y, 7);
    y += 7 * kMemoLine;
    g.lp(48, y);
    g.labels(QStringLiteral("Uchwala"), 5, kNameLeft, kColumnLeft, y, kMemoLine);
    for (int c = 1; c <= kColumns; ++c)
        g.memoRows(memo(QStringLiteral("Uchwala"), c), c, y, 5);
    y += 5 * kMemoLine;
    g.lp(49, y);
    g.labels(QStringLiteral("DataPodpis"), 2, kNameLeft, kColumnLeft, y, kRow);
    g.text(label("Strona"), 1350, 900, 1430, 924, layouts::AlignRight);
    return g.take();
}

} // namespace

const layouts::Layout& pageLayout(int page) {
    const layouts::LayoutSet& set = layouts::builtinLayouts();
    // An installed layout is used only when the set loaded and holds this page's table.
    if (const layouts::Layout* installed = set.ok() ? set.find(layoutTable(page)) : nullptr)
        return *installed;
    // One cached grid per page, indexed by page number, so page must lie between 0 and kLastPage.
    // Each grid is built on first request, and the returned reference stays valid for the
    // program's life.
    static std::array<std::unique_ptr<layouts::Layout>, kLastPage + 1> grids;
    auto& grid = grids[std::size_t(page)];
    if (!grid)
        grid = std::make_unique<layouts::Layout>(isGradePage(page) ? gradeGrid(page)
                                                                   : continuationGrid(page));
    return *grid;
}

} // namespace morv::forms::oldersheet
