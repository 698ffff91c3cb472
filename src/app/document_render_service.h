#pragma once
// The main window's renderer: draws a document form onto the main window's page pictures with
// the calibration of its render type, previews it in the main window, and hands the page count
// of what it drew to the print dialog.
#include "app/render_service.h"

namespace morv {

class TFDrukuj;
class TFGlowna;

class DocumentRenderService final : public RenderService {
public:
    // print: the dialog that prints the pictures this service draws.
    DocumentRenderService(TFGlowna& main, TFDrukuj& print) : m_main(main), m_print(print) {}

    void vFunGraphicCreatePages(ErrorStream& es) override;
    bool vFunRenderDocument(QWidget* form, RenderMode mode, int renderType, int pages) override;

private:
    TFGlowna& m_main;
    TFDrukuj& m_print;
};

} // namespace morv
