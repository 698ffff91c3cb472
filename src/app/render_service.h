#pragma once
// What the main window asks of the renderer: create the three page pictures once, and draw a
// document (the values its form holds) onto them for the preview or for printing.
#include "render/render_document.h"
#include "store/error_stream.h"

class QWidget;

namespace morv {

class RenderService {
public:
    virtual ~RenderService() = default;

    // Creates the page pictures of the main window (once, at start-up).
    virtual void vFunGraphicCreatePages(ErrorStream& es) = 0;

    // Draws the document held by form with the layout of renderType onto pages 1 to pages
    // (1 or 3). In preview mode the pictures are shown in the main window's tabs; in print mode
    // they are left for the print dialog. Returns false when nothing could be drawn (the renderer
    // has reported why), so no print dialog is opened for a failed drawing.
    virtual bool vFunRenderDocument(QWidget* form, RenderMode mode, int renderType, int pages) = 0;
};

} // namespace morv
