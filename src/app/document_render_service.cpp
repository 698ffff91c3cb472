#include "app/document_render_service.h"

#include "app/main_window.h"
#include "forms/document_form.h"

namespace morv {

void DocumentRenderService::vFunGraphicCreatePages(ErrorStream&) {
    render::vFunGraphicCreatePages(m_main.renderContext);
}

bool DocumentRenderService::vFunRenderDocument(QWidget* form, RenderMode mode, int renderType,
                                               int pages) {
    return render::vFunRenderDocument(m_main.renderContext, {m_main.listCalib, m_printPageCount},
                                      qobject_cast<const forms::DocumentForm*>(form), mode,
                                      renderType, pages);
}

} // namespace morv
