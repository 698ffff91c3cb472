#pragma once
// The document renderer: lays a filled form out onto the three page pictures by its layout's
// calibration table. Every render type (0 to 44) names a table, a page orientation and, for
// the preview, the blank-form bitmaps the pages are shown over. Each calibration row draws
// the value of the form's control of the same name, a dotted line, a frame, the emblem or the
// seal, on the page its name gives. The tables, pages and pictures of each type come from the
// document catalogue.
#include "layouts/document_catalogue.h"
#include "render/render_context.h"
#include "store/records.h"

#include <QString>

namespace morv {

namespace forms {
class DocumentForm;
}

enum class RenderMode { Preview = 0, Print = 1 };

} // namespace morv

namespace morv::render {

// 0 to 44; what each type draws with stands in the document catalogue (src/layouts).
bool isValidRenderType(int type);

// What one calibration row draws.
enum class RowAction { None, Text, Dots, Frame, MemoLine };

struct RowDispatch {
    bool emblem = false; // certificates: the emblem, then the other tests go on
    bool seal = false;   // certificates: the seal, then the other tests go on
    RowAction action = RowAction::None;
    int page = 1;
    // An empty value draws nothing at all, not even the strike line for empty fields.
    bool omitWhenEmpty = false;

    bool operator==(const RowDispatch&) const = default;
};

// The substring tests of the layout family, in their order; the first that holds decides (the
// two mark tests of certificates excepted). A render type draws by its catalogue row's family;
// a type without a row draws nothing.
RowDispatch dispatchRow(layouts::Family family, const QString& name);
RowDispatch dispatchRow(int type, const QString& name);

// What a render produced. drawn is false when nothing could be drawn (the renderer has
// reported why), so no print follows; pageCount is then 0.
struct RenderResult {
    bool drawn = false;
    int pageCount = 0; // the pages drawn: what a print of this render prints
    explicit operator bool() const { return drawn; }
};

// Draws form (its controls' values; null draws no values) with the layout of renderType onto
// the three page pictures of ctx, loading the layout's rows into listCalib. A preview (mode
// Preview) then shows the pages over the blank-form bitmaps of the per-user graphics folder; a
// print render leaves them complete for the print dialog. Every render first empties the
// pictures and listCalib. A type outside 0 to 44 or a calibration table that cannot be loaded
// is reported to the user, leaves the pictures empty and the print flag as it was, and returns
// a result that drew nothing, so no print follows; the preview images stay as they were.
RenderResult vFunRenderDocument(RenderContext& ctx, CalibList& listCalib,
                                const forms::DocumentForm* form, RenderMode mode, int renderType,
                                int pageCount);

// The blank-form bitmaps (file names in the per-user graphics folder) that a preview of
// renderType puts under its pages (index 0 to 2), in the order it puts them in.
struct PreviewBackground {
    int index;
    QString file;
};
QList<PreviewBackground> previewBackgrounds(int renderType);

// What the first preview of a document would otherwise wait for, done ahead of it: the bitmaps
// decoded into the context's cache on a thread of their own, in the order given; the
// calibration table of renderType (by the display options as they are now) read into it,
// giving the fonts of its texts (each once); a font loaded from its file (the first measuring
// of a font loads it), then the widths of the characters a page mostly holds measured in it,
// each taking milliseconds. Nothing is reported: a render reports what fails.
void preparePreviewBackgrounds(RenderContext& ctx, const QStringList& files);
QList<PageFont> prepareCalibration(RenderContext& ctx, int renderType);
enum class FontPreparation { Load, MeasureCharacters };
void prepareFont(RenderContext& ctx, const PageFont& font, FontPreparation part);

} // namespace morv::render
