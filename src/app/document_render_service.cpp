/*
 * Forwards page creation and rendering to the render module, using the main window's render
 * context and calibration list. A successful render also sets the print dialog's page count.
 */
#include "app/document_render_service.h"

#include "app/main_window.h"
#include "forms/document_form.h"
#include "print/print_dialog.h"

namespace morv {

void DocumentRenderService::vFunGraphicCreatePages(ErrorStream&) {
    render::vFunGraphicCreatePages(m_main.renderContext);
}

bool DocumentRenderService::vFunRenderDocument(QWidget* form, RenderMode mode, int renderType,
                                               int pages) {
    // qobject_cast yields nullptr for a widget that is not a DocumentForm, and that null is passed
    // on as it is.
    const render::RenderResult drawn = render::vFunRenderDocument(
        m_main.renderContext, m_main.listCalib, qobject_cast<const forms::DocumentForm*>(form),
        mode, renderType, pages);
    // A failed render leaves the print dialog's count as it was.
    if (drawn)
        m_print.iPageCount = drawn.pageCount;
    return drawn.drawn;
}

} // namespace morv
