#pragma once
// What the main window shows while the calibration editor is open: the layout being
// calibrated, drawn on its form filled with sample texts. Which form, render type and page
// count preview a calibration table, and what "Wyłącz kropki" must say for it, come from the
// document catalogue.
#include <QString>

#include <functional>

namespace morv::forms {
class DocumentForm;
class FormRegistry;
} // namespace morv::forms

namespace morv::render {

class CalibrationPreview {
public:
    // Draws a form in preview mode with a render type and page count.
    using Render = std::function<void(forms::DocumentForm& form, int renderType, int pages)>;
    // Sets "Wyłącz kropki"; a real change runs the box's own click handler.
    using SetNoDots = std::function<void(bool checked)>;

    CalibrationPreview(const forms::FormRegistry& forms, Render render, SetNoDots setNoDots)
        : m_forms(forms), m_render(std::move(render)), m_setNoDots(std::move(setNoDots)) {}

    // Previews the calibration table named exactly so; a name the catalogue does not know
    // (another letter case, a table of a page not built yet) does nothing at all.
    void vFunCalibShowPreview(const QString& table);
    // Puts the sample texts into every calibrated document form; nothing is stored.
    void vFunCalibFillAllSamples();

private:
    const forms::FormRegistry& m_forms;
    Render m_render;
    SetNoDots m_setNoDots;
};

} // namespace morv::render
