#pragma once
// The main window's renderer: draws a document form onto the main window's page pictures with
// the calibration of its render type, previews it in the main window, and leaves a print
// render's page count in the print dialog.
#include "app/render_service.h"

namespace morv {

class TFGlowna;

class DocumentRenderService final : public RenderService {
public:
    // printPageCount is the print dialog's page count (TFDrukuj::iPageCount).
    DocumentRenderService(TFGlowna& main, int& printPageCount)
        : m_main(main), m_printPageCount(printPageCount) {}

    void vFunGraphicCreatePages(ErrorStream& es) override;
    bool vFunRenderDocument(QWidget* form, RenderMode mode, int renderType, int pages) override;

private:
    TFGlowna& m_main;
    int& m_printPageCount;
};

} // namespace morv
