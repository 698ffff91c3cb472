#include "forms/cert_forms.h"
#include "forms/classpage_form.h"
#include "forms/form_registry.h"
#include "forms/gradelist_form.h"
#include "forms/older_sheet_form.h"
#include "forms/student_dialog.h"
#include "forms/titlepage_form.h"
#include "forms/training_form.h"

namespace morv::forms {

// Every form class that this library builds, keyed by its class name. A class without an
// entry is created as a plain form of its section id and caption.
const FormFactories& formCatalogue() {
    static const FormFactories catalogue = [] {
        FormFactories all;
        // The student-data dialog.
        all.insert({QStringLiteral("TFDaneUcznia"),
                    [](const FormInfo& info) { return std::make_unique<TFDaneUcznia>(info); }});
        // The twelve certificates and the school-data template dialog.
        all.insert(certificateFactories().begin(), certificateFactories().end());
        all.insert({QStringLiteral("TFWywiadowka"), makeGradeList});
        all.insert({QStringLiteral("TFArkuszStr1b"), makeTitlePage});
        all.insert({QStringLiteral("TFArkuszStr1"), makeOlderTitlePage});
        all.insert({QStringLiteral("TFArkuszStr8b"), makeTrainingPage});
        all.insert({QStringLiteral("TFArkuszStr8"), makeOlderTrainingPage});
        all.insert(classPageFactories().begin(), classPageFactories().end());
        all.insert(olderSheetFactories().begin(), olderSheetFactories().end());
        return all;
    }();
    return catalogue;
}

} // namespace morv::forms
