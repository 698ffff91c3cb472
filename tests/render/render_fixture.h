#pragma once
// Shared pieces of the render tests: a calibration row builder, a preview that records what
// the highlight asked of it, and a context with an open portrait pass.
#include "render/drawing_primitives.h"
#include "support/calib_rows.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>

namespace morv::test {

class RecordingView final : public render::PreviewView {
public:
    QList<int> activePages;
    QList<QPair<int, int>> scrolls; // (box, y)
    QImage images[3];
    QList<int> changed;
    QList<bool> extraPagesVisible; // each showing or hiding of the tabs of pages 2 and 3

    void setActivePage(int index) override { activePages.append(index); }
    void setScrollPosition(int box, int y) override { scrolls.append({box, y}); }
    QImage& pageImage(int index) override { return images[index]; }
    void pageImageChanged(int index) override { changed.append(index); }
    void setExtraPagesVisible(bool visible) override { extraPagesVisible.append(visible); }
};

struct OpenPass {
    ErrorStream errors;
    render::RenderContext ctx{errors};
    RecordingView view;

    OpenPass() {
        ctx.view = &view;
        render::vFunGraphicBeginPages(ctx, true);
    }
    render::PageCanvas& canvas(int page = 1) { return *ctx.canvas(page); }
    const QList<render::DrawOp>& ops(int page = 1) { return canvas(page).ops(); }
};

// Bounding box of the pixels darker than the threshold (any channel), or a null rect.
inline QRect inkBounds(const QImage& image, int threshold = 128) {
    int l = image.width(), t = image.height(), r = -1, b = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < threshold) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

} // namespace morv::test
