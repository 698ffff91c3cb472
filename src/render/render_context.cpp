/*
 * Opens, closes and shows drawing passes over the three page pictures. A pass is a set of
 * PageCanvas objects, one per picture: vFunGraphicBeginPages creates them, graphicEndPages
 * destroys them, and passOpen and canvas read that set. vFunGraphicShowPages closes the pass, then
 * has the view draw each picture over its preview image, stretched into the preview rectangle of
 * the orientation.
 */
#include "render/render_context.h"

#include <QPainter>

namespace morv::render {

bool RenderContext::passOpen() const {
    for (const auto& c : pageCanvas)
        if (c)
            return true;
    return false;
}

PageCanvas* RenderContext::canvas(int page) const {
    if (page < 1 || page > kPageCount)
        return nullptr;
    // Pages count from 1 and the array from 0, so page 1 is pageCanvas[0].
    return pageCanvas[page - 1].get();
}

void vFunGraphicCreatePages(RenderContext& ctx) {
    ctx.pageCanvas = {};
    for (PagePicture& p : ctx.pageMetafile)
        p.clear();
}

void vFunGraphicBeginPages(RenderContext& ctx, bool bPortrait) {
    // The canvases of an earlier pass are destroyed before new ones open on the same pictures.
    graphicEndPages(ctx);
    ctx.textOverflows.clear();
    for (int i = 0; i < kPageCount; ++i)
        ctx.pageCanvas[i] = std::make_unique<PageCanvas>(
            ctx.pageMetafile[i], layouts::pageSize(bPortrait), ctx.fontCache.get());
}

void graphicEndPages(RenderContext& ctx) {
    for (auto& c : ctx.pageCanvas)
        c.reset();
}

QRectF previewTarget(bool portrait) {
    return QRectF(layouts::previewPageRect(portrait));
}

void drawOverPreviewImage(QImage& image, const PagePicture& picture, const QRectF& target,
                          bool portrait) {
    if (image.isNull()) {
        // Never loaded: a white sheet large enough for the page and its margins.
        const QSize size = portrait ? QSize(1031, 1462) : QSize(1462, 1031);
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::white);
    } else if (image.format() != QImage::Format_RGB32 &&
               image.format() != QImage::Format_ARGB32_Premultiplied) {
        // Indexed or one-bit bitmaps cannot be painted on.
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    }
    // The painter draws into the image itself, so the drawing stays in the caller's image; nothing
    // underneath is cleared.
    QPainter p(&image);
    picture.play(p, target);
}

void PreviewView::showPicture(int index, const PagePicture& picture, const QRectF& target,
                              bool portrait) {
    // pageImage returns a reference, so the drawing lands in the view's own image before the view
    // is told of the change.
    drawOverPreviewImage(pageImage(index), picture, target, portrait);
    pageImageChanged(index);
}

void vFunGraphicShowPages(RenderContext& ctx, bool bPortrait) {
    graphicEndPages(ctx);
    // Even without a view the pass has already been closed above.
    if (!ctx.view)
        return;
    const QRectF target = previewTarget(bPortrait);
    for (int i = 0; i < kPageCount; ++i)
        ctx.view->showPicture(i, ctx.pageMetafile[i], target, bPortrait);
}

} // namespace morv::render
