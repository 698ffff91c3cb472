#pragma once
// A preview that keeps the pictures a preview render shows and whether it shows pages 2 and 3.
#include "render/render_document.h"

#include <QImage>

namespace morv::test {

class RecordingPreview final : public render::PreviewView {
public:
    QImage images[3];
    bool extraPages = true;
    void setActivePage(int) override {}
    void setScrollPosition(int, int) override {}
    QImage& pageImage(int index) override { return images[index]; }
    void pageImageChanged(int) override {}
    void setExtraPagesVisible(bool visible) override { extraPages = visible; }
};

// A render context drawing into a RecordingPreview, its pages created, with the calibration list
// and page count a render fills. Tests take its parts by name:
//   auto& [view, ctx, calib, pageCount] = rig;
struct RecordingRender {
    explicit RecordingRender(ErrorStream& errors) : ctx{errors} {
        ctx.view = &view;
        render::vFunGraphicCreatePages(ctx);
    }
    RecordingPreview view;
    render::RenderContext ctx;
    CalibList calib;
    int pageCount = 0;

    // Draws as the program's renderer does: the page count of a drawn render is kept for the
    // print dialog, a failed one leaves it as it was.
    bool draw(const forms::DocumentForm* form, RenderMode mode, int type, int pages) {
        const render::RenderResult drawn =
            render::vFunRenderDocument(ctx, calib, form, mode, type, pages);
        if (drawn)
            pageCount = drawn.pageCount;
        return drawn.drawn;
    }
};

} // namespace morv::test
