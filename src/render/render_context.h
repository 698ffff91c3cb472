#pragma once
// The state that the page routines and the drawing primitives reach through the main window:
// the three page pictures and the canvases of the open drawing pass, the tool-bar's display
// options, the print and calibration flags, the error stream and the preview. The main window
// owns one RenderContext for the whole run; the primitives read its fields at every call.
#include "print/text_overflow.h"
#include "render/calibration_cache.h"
#include "render/page_canvas.h"
#include "render/preview_backgrounds.h"
#include "store/error_stream.h"

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace morv::render {

inline constexpr int kPageCount = 3;

// The three tool-bar check boxes the drawing reads.
struct DisplayOptions {
    bool strikeEmpty = true; // "Wykresuj puste pola": an empty value gets a strike line
    bool noDots = false;     // "Wyłącz kropki": the strike line sits 15 px above the bottom
    bool clipText = false;   // "Ogranicz pola tekstowe": text is kept inside its box
};

// The preview of the main window: the page tabs, their scroll boxes and images.
class PreviewView {
public:
    virtual ~PreviewView() = default;
    virtual void setActivePage(int index) = 0;          // tab 0..2
    virtual void setScrollPosition(int box, int y) = 0; // vertical position of scroll box 0..2
    virtual QImage& pageImage(int index) = 0;           // the composite shown on tab 0..2
    virtual void pageImageChanged(int index) = 0;       // after drawing onto pageImage
    // Shows or hides the tabs of pages 2 and 3 (shown for three-page documents only).
    virtual void setExtraPagesVisible(bool visible) {}
    // Puts a blank-form bitmap in as page `index`'s image, under the next picture shown.
    virtual void setBackground(int index, QImage image) { pageImage(index) = std::move(image); }
    // Draws a page picture over page `index`'s image, stretched into target, and shows it.
    // A view may put off the drawing of a page that is not on screen until it is shown (or
    // its image is asked for); the picture is kept for it.
    virtual void showPicture(int index, const PagePicture& picture, const QRectF& target,
                             bool portrait);
};

// Draws picture over image stretched into target; a null image becomes a white sheet large
// enough for the page and its margins, and a bitmap that cannot be painted on is converted.
void drawOverPreviewImage(QImage& image, const PagePicture& picture, const QRectF& target,
                          bool portrait);

struct RenderContext {
    explicit RenderContext(ErrorStream& errors) : errorStream(errors) {}

    ErrorStream& errorStream;
    std::array<PagePicture, kPageCount> pageMetafile;               // page 1 at index 0
    std::array<std::unique_ptr<PageCanvas>, kPageCount> pageCanvas; // set while a pass is open
    DisplayOptions options;
    bool printMode = false;  // the emblem and the seal are drawn only in a print render
    bool formatting = false; // set while the calibration editor is shown
    // The object chosen in the calibration editor (read at every call); none when unset.
    std::function<QString()> selectedName;
    PreviewView* view = nullptr;    // none: highlights and ShowPages leave the screen alone
    PreviewBackgrounds backgrounds; // the blank-form bitmaps of the preview, decoded once
    // The texts of the present pictures that do not fit their boxes; every pass starts empty.
    TextOverflowList textOverflows;
    CalibrationCache calibration; // the layouts' rows, read from the file when it changed
    // The metrics of the fonts drawn so far, for every pass; none: each pass measures anew.
    std::unique_ptr<PageFontCache> fontCache = std::make_unique<PageFontCache>();

    QString currentSelectedName() const { return selectedName ? selectedName() : QString(); }
    bool passOpen() const;
    PageCanvas* canvas(int page) const; // page 1..3; null outside a pass
};

// Empties the three pictures; once at start-up.
void vFunGraphicCreatePages(RenderContext& ctx);
// Opens a drawing pass: sizes the pictures for the orientation and opens a canvas on each.
// A pass still open is closed first.
void vFunGraphicBeginPages(RenderContext& ctx, bool bPortrait);
// Closes the pass without showing: every open canvas completes its picture.
void graphicEndPages(RenderContext& ctx);
// Closes the pass and draws every page over its preview image, stretched into the preview
// rectangle of the orientation.
void vFunGraphicShowPages(RenderContext& ctx, bool bPortrait);

// Where a page is drawn on its preview image: left 74, top 74, 883 x 1314 (portrait) or
// 1314 x 883 (landscape).
QRectF previewTarget(bool portrait);

} // namespace morv::render
