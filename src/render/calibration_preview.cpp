#include "render/calibration_preview.h"

#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "layouts/document_catalogue.h"

#include <array>

namespace morv::render {
namespace {

using forms::FormId;

// The forms that carry sample texts, in the order they are filled. The class-year
// certificates of classes 2 and 3 and the record-sheet pages of classes 2 and 3 share the
// class-1 layouts and are never previewed, so they keep their student's values.
constexpr std::array kSampleForms = {
    FormId::Klasa3,      FormId::Klasa3wyr,   FormId::Koniec,      FormId::Koniecwyr,
    FormId::Klasa1a,     FormId::Klasa1awyr,  FormId::Konieca,     FormId::Koniecawyr,
    FormId::Wywiadowka,  FormId::ArkuszStr1,  FormId::ArkuszStr2,  FormId::ArkuszStr3,
    FormId::ArkuszStr4,  FormId::ArkuszStr5,  FormId::ArkuszStr6,  FormId::ArkuszStr7,
    FormId::ArkuszStr8,  FormId::ArkuszStr1b, FormId::ArkuszStr2b, FormId::ArkuszStr5b,
    FormId::ArkuszStr8b,
};

} // namespace

void CalibrationPreview::vFunCalibShowPreview(const QString& table) {
    const auto found = layouts::findCalibrationTable(table);
    if (!found || !found->type->hasLayout)
        return;
    const forms::FormInfo* info = forms::findFormInfo(found->type->previewForm().formClass);
    if (!info)
        return;
    // The box first: its handler may reload the selected student and preview it, and the
    // render below must come after that.
    if (found->withoutDots && m_setNoDots)
        m_setNoDots(*found->withoutDots);
    m_render(m_forms.form(info->id), found->type->renderType, found->type->pages);
}

void CalibrationPreview::vFunCalibFillAllSamples() {
    for (FormId id : kSampleForms)
        m_forms.form(id).vFunFillCalibSample();
}

} // namespace morv::render
