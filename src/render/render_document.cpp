/*
 * Renders one document into the three page pictures from its calibration rows. vFunRenderDocument
 * opens a pass and loads the rows of the render type's table. It sends each row to drawRow, which
 * asks dispatchRow for a page and an action, found by marker substrings in the row name through
 * the family's rule table, and draws text, dots, a frame, a memo line or a mark on that page's
 * canvas. A print render then only closes the pass; a preview render also loads the blank-form
 * backgrounds and shows the pages. prepareCalibration, prepareFont and preparePreviewBackgrounds
 * fill the calibration, font-metric and bitmap caches ahead of a render.
 */
#include "render/render_document.h"

#include "forms/document_form.h"
#include "layouts/document_catalogue.h"
#include "platform/dialogs.h"
#include "render/drawing_primitives.h"
#include "store/paths.h"

#include <QImage>

#include <algorithm>
#include <array>

namespace morv::render {
namespace {

using layouts::Family;

// A marker substring of a row name and what it means: the action, the page (1..3) it draws on, and
// whether an empty value may be left blank.
struct Rule {
    const char* marker;
    RowAction action;
    int page;
    bool omitEmptyWE = false; // the school and birth-place fields of page 1
};

// Certificates: the page is in the name.
constexpr Rule kCertificateRules[] = {
    {"_STR1_DATA_LABEL", RowAction::Text, 1},     {"_STR2_DATA_LABEL", RowAction::Text, 2},
    {"_STR3_DATA_LABEL", RowAction::Text, 3},     {"_STR1_DATA_EDIT", RowAction::Text, 1, true},
    {"_STR2_DATA_EDIT", RowAction::Text, 2},      {"_STR3_DATA_EDIT", RowAction::Text, 3},
    {"_STR1_DATA_COMBOBOX", RowAction::Text, 1},  {"_STR2_DATA_COMBOBOX", RowAction::Text, 2},
    {"_STR3_DATA_COMBOBOX", RowAction::Text, 3},  {"_STR1_LINIA_Z_KROPEK", RowAction::Dots, 1},
    {"_STR2_LINIA_Z_KROPEK", RowAction::Dots, 2}, {"_STR3_LINIA_Z_KROPEK", RowAction::Dots, 3},
};

// The parent-meeting list: one page.
constexpr Rule kGradeListRules[] = {
    {"_LINIA_Z_KROPEK", RowAction::Dots, 1},
    {"_DATA_COMBOBOX", RowAction::Text, 1},
    {"_DATA_EDIT", RowAction::Text, 1},
    {"_DATA_LABEL", RowAction::Text, 1},
};

// The record sheet: one page, with frames and memo lines.
constexpr Rule kSheetRules[] = {
    {"GRAFIKA: RAMKA", RowAction::Frame, 1}, {"_LINIA_Z_KROPEK", RowAction::Dots, 1},
    {"_DATA_COMBOBOX", RowAction::Text, 1},  {"_DATA_EDIT", RowAction::Text, 1},
    {"_DATA_LABEL", RowAction::Text, 1},     {"_DATA_MEMO", RowAction::MemoLine, 1},
};

// Returns the first rule in table order whose marker occurs anywhere in the name, so a name
// holding several markers gets the earliest one. It returns null when none matches, and
// dispatchRow then keeps its defaults.
template <std::size_t N> const Rule* firstRule(const Rule (&rules)[N], const QString& name) {
    for (const Rule& rule : rules)
        if (name.contains(QLatin1String(rule.marker)))
            return &rule;
    return nullptr;
}

QString graphicsFile(const QString& mainDir, const QString& name) {
    return mainDir + QLatin1Char('/') + kGraphicsDirName + QLatin1Char('/') + name;
}

// Puts a blank-form bitmap under a preview page; a missing or unreadable file leaves the image
// as it is.
void loadBackground(RenderContext& ctx, int index, const QString& mainDir, const QString& name) {
    // With no main directory nothing is looked up, and the page keeps the image it had.
    if (mainDir.isEmpty())
        return;
    // The cache reads the file only when it has changed, or waits for a decode that prepare
    // started.
    QImage image = ctx.backgrounds.image(graphicsFile(mainDir, name));
    // This is only reached from showPreview after its check for a view, so ctx.view is set here.
    if (!image.isNull())
        ctx.view->setBackground(index, std::move(image));
}

void showPreview(RenderContext& ctx, int type, Family family, bool portrait) {
    if (ctx.view) {
        // A local stream keeps a failed directory lookup out of the render's error stream. An
        // empty path then just skips the backgrounds.
        ErrorStream quiet;
        const QString mainDir = strFunGetMainDirPath(quiet);
        // Entries are applied in list order, so a later entry for the same tab replaces an earlier
        // one. For a grade list, tab 0 ends with its own bitmap, but only if that file loads;
        // otherwise the certificate's page 1 stays.
        for (const PreviewBackground& background : previewBackgrounds(type))
            loadBackground(ctx, background.index, mainDir, background.file);
        // Once, in the state the document leaves them: every change of a tab's visibility lays
        // out and repaints the whole tab widget.
        ctx.view->setExtraPagesVisible(family == Family::Certificate);
    }
    // The backgrounds must be in place first, because each picture is drawn over the page's
    // present image.
    vFunGraphicShowPages(ctx, portrait);
}

// Memo rows name the memo followed by a two-digit line number; consecutive rows of one memo
// take its lines in row order.
struct MemoCursor {
    // The memo that the previous memo row belonged to; it is empty before the first memo row.
    QString name;
    // The index into that memo's lines for the present row; 0 for a memo's first row.
    int line = 0;
};

void drawRow(RenderContext& ctx, const forms::DocumentForm* form, Family family,
             const CalibEntry& row, MemoCursor& memo) {
    const RowDispatch d = dispatchRow(family, row.name);
    PageCanvas* page1 = ctx.canvas(1);
    // Marks always go on page 1, whatever page the row's rule names, and the same row can still
    // draw its action below.
    if (d.emblem && page1)
        vFunGraphicDrawMark(ctx, MarkKind::Emblem, row, *page1, row.name);
    if (d.seal && page1)
        vFunGraphicDrawMark(ctx, MarkKind::Seal, row, *page1, row.name);
    // A page outside 1..3, or no open pass, gives a null canvas, and the row draws nothing more.
    PageCanvas* canvas = ctx.canvas(d.page);
    if (!canvas)
        return;
    switch (d.action) {
    case RowAction::None:
        return;
    case RowAction::Dots:
        vFunGraphicDrawDots(ctx, row, *canvas, d.page, row.name);
        return;
    case RowAction::Frame:
        vFunGraphicDrawFrame(ctx, *canvas, row);
        return;
    case RowAction::Text: {
        // A control the form lacks draws nothing, not even the strike line.
        const forms::FormControl* control = form ? form->findControl(row.name) : nullptr;
        if (!control)
            return;
        const QString value = control->text();
        // Only the WE fields of page 1 skip an empty value. Any other empty value goes on to
        // vFunGraphicDrawText like any value.
        if (value.isEmpty() && d.omitWhenEmpty)
            return;
        vFunGraphicDrawText(ctx, value, row, *canvas, d.page, row.name);
        return;
    }
    case RowAction::MemoLine: {
        // The last two characters are the line number, so "X_DATA_MEMO03" gives the memo
        // "X_DATA_MEMO"; a name shorter than two characters chops to empty.
        const QString memoName = row.name.chopped(std::min<qsizetype>(2, row.name.size()));
        const forms::FormControl* control = form ? form->findControl(memoName) : nullptr;
        if (!control)
            return;
        if (memoName != memo.name) {
            memo.name = memoName;
            memo.line = 0;
        } else {
            ++memo.line;
        }
        const QStringList lines = form->lines(memoName);
        // Rows beyond the memo's line count draw an empty value.
        const QString value = memo.line < lines.size() ? lines.at(memo.line) : QString();
        // This is drawn under the memo's name, not the row's, unlike a plain text row.
        vFunGraphicDrawText(ctx, value, row, *canvas, d.page, memoName);
        return;
    }
    }
}

} // namespace

// Lists which bitmap goes under which preview tab (0..2) for a render type; an unknown type gets
// none.
QList<PreviewBackground> previewBackgrounds(int type) {
    const std::optional<Family> family = layouts::renderTypeFamily(type);
    if (!family)
        return {};
    const QString own = layouts::previewBackground(type);
    switch (*family) {
    case Family::Certificate:
        return {{0, own},
                {1, layouts::kCertificatePage2Background},
                {2, layouts::kCertificatePage3Background}};
    case Family::GradeList:
        // The certificate backgrounds go in first for the list too; its own page 1 follows.
        return {{0, layouts::kCertificatePage1Background},
                {1, layouts::kCertificatePage2Background},
                {2, layouts::kCertificatePage3Background},
                {0, own}};
    case Family::RecordSheet:
        return {{0, own}};
    }
    return {};
}

// Starts decoding the given graphics files ahead, in the order given, on the backgrounds' worker.
// Only the first call that reaches prepare has any effect, and with no main directory nothing
// starts.
void preparePreviewBackgrounds(RenderContext& ctx, const QStringList& files) {
    ErrorStream quiet;
    const QString mainDir = strFunGetMainDirPath(quiet);
    if (mainDir.isEmpty())
        return;
    QStringList paths;
    for (const QString& file : files)
        paths.append(graphicsFile(mainDir, file));
    ctx.backgrounds.prepare(paths);
}

// Loads the type's rows through the calibration cache and returns each distinct font they name, in
// order of first use. An invalid type, an empty calibration path or a failed load gives an empty
// list.
QList<PageFont> prepareCalibration(RenderContext& ctx, int type) {
    if (!isValidRenderType(type))
        return {};
    ErrorStream quiet;
    const QString calibPath = strFunGetCalibFilePath(quiet, false);
    CalibList rows;
    // This is the same table that vFunRenderDocument picks for the present noDots option.
    if (calibPath.isEmpty() ||
        !ctx.calibration.load(quiet, calibPath, layouts::renderTypeTable(type, ctx.options.noDots),
                              rows))
        return {};
    QList<PageFont> fonts;
    for (const CalibEntry& row : std::as_const(rows))
        if (const PageFont font = pageFontOf(row); !fonts.contains(font))
            fonts.append(font);
    return fonts;
}

// Load only creates or finds the cached metrics. Any other part also measures the string below,
// which fills the remembered advances where the metrics keep them.
void prepareFont(RenderContext& ctx, const PageFont& font, FontPreparation part) {
    const std::shared_ptr<const PageFontMetrics> metrics = ctx.fontCache->metrics(font);
    if (part == FontPreparation::Load)
        return;
    // The characters a page mostly holds, measured as the drawing measures them.
    metrics->width(
        QStringLiteral("0123456789 .,-/:()ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                       "ĄĆĘŁŃÓŚŹŻąćęłńóśźż"));
}

bool isValidRenderType(int type) {
    return layouts::renderTypeFamily(type).has_value();
}

// An unknown type gives a default RowDispatch.
RowDispatch dispatchRow(int type, const QString& name) {
    const std::optional<Family> family = layouts::renderTypeFamily(type);
    return family ? dispatchRow(*family, name) : RowDispatch{};
}

// Only certificates can call for the emblem or the seal, and they can do so for a row that matches
// no rule.
RowDispatch dispatchRow(Family family, const QString& name) {
    RowDispatch d;
    const Rule* rule = nullptr;
    switch (family) {
    case Family::Certificate:
        d.emblem = name.contains(QLatin1String("GRAFIKA: ORZELEK"));
        d.seal = name.contains(QLatin1String("GRAFIKA: PIECZATKA"));
        rule = firstRule(kCertificateRules, name);
        break;
    case Family::GradeList:
        rule = firstRule(kGradeListRules, name);
        break;
    case Family::RecordSheet:
        rule = firstRule(kSheetRules, name);
        break;
    }
    if (rule) {
        d.action = rule->action;
        d.page = rule->page;
        // The school and birth-place fields of page 1 stay blank when empty: no strike line.
        d.omitWhenEmpty = rule->omitEmptyWE && (name.contains(QLatin1String("ZMIENNA_UrWE")) ||
                                                name.contains(QLatin1String("ZMIENNA_SzkolaWE")));
    }
    return d;
}

RenderResult vFunRenderDocument(RenderContext& ctx, CalibList& listCalib,
                                const forms::DocumentForm* form, RenderMode mode, int renderType,
                                int pageCount) {
    // Every render starts on empty pages and an empty row list, also one that goes no further.
    const bool portrait = !layouts::isLandscapeType(renderType);
    vFunGraphicBeginPages(ctx, portrait);
    listCalib.clear();
    const std::optional<Family> family = layouts::renderTypeFamily(renderType);
    if (!family) {
        // Nothing is left open: the pictures hold empty pages.
        graphicEndPages(ctx);
        dialogs().message(QStringLiteral("Niepoprawny typ świadectwa"), QStringLiteral("Błąd"),
                          MsgIcon::Warning, MsgButtons::Ok);
        return {};
    }
    const QString calibPath = strFunGetCalibFilePath(ctx.errorStream, false);
    const QString table = layouts::renderTypeTable(renderType, ctx.options.noDots);
    // The rows land in the caller's listCalib, which the caller keeps after the render.
    if (!ctx.calibration.load(ctx.errorStream, calibPath, table, listCalib)) {
        graphicEndPages(ctx);
        dialogs().message(QStringLiteral("Błąd podczas próby wczytania danych kalibracji.\n\n") +
                              ctx.errorStream.text(),
                          QStringLiteral("Błąd"), MsgIcon::Error, MsgButtons::Ok);
        return {};
    }
    // This is set only after both checks pass, so a render that stops early leaves the previous
    // mode; the drawing reads it at every call.
    ctx.printMode = mode == RenderMode::Print;

    // One cursor serves the whole row list, so memo lines are counted across it in row order.
    MemoCursor memo;
    for (const CalibEntry& row : std::as_const(listCalib))
        drawRow(ctx, form, *family, row, memo);

    if (mode == RenderMode::Print)
        graphicEndPages(ctx);
    else
        showPreview(ctx, renderType, *family, portrait);
    // pageCount is returned as given; the render does not count pages itself.
    return {true, pageCount};
}

} // namespace morv::render
