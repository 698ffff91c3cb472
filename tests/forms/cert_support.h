#pragma once
// One set of real forms shared by the certificate and template tests (creating the twelve
// certificates takes a while); the student-data dialog among them supplies the identity.
#include "forms/cert_forms.h"
#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/student_dialog.h"
#include "forms/student_fields.h"
#include "forms/template_dialog.h"
#include "support/qt_printers.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace morv::test {

using namespace morv::forms;

// The program's student-data dialog, for the tests that build a registry of a few forms.
inline FormFactory studentDialog() {
    return [](const FormInfo& info) { return std::make_unique<TFDaneUcznia>(info); };
}

inline std::unique_ptr<FormRegistry>& sharedFormsSlot() {
    static std::unique_ptr<FormRegistry> forms;
    return forms;
}

inline FormRegistry& sharedForms() {
    std::unique_ptr<FormRegistry>& forms = sharedFormsSlot();
    if (!forms)
        forms = std::make_unique<FormRegistry>();
    return *forms;
}

// The forms go before the application object does.
class SharedFormsEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { sharedFormsSlot().reset(); }
};
inline ::testing::Environment* const kSharedFormsEnvironment =
    ::testing::AddGlobalTestEnvironment(new SharedFormsEnvironment);

inline CertificateForm& certificate(const cert::Variant& v) {
    return dynamic_cast<CertificateForm&>(*sharedForms().form(QStringView(v.className).mid(1)));
}

inline TFDaneSzkoly& templateDialog() {
    return sharedForms().as<TFDaneSzkoly>(FormId::DaneSzkoly);
}

inline QStringList fixtureLines(const QString& name) {
    QFile f(QStringLiteral(MORV_TEST_FIXTURES "/forms/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing fixture %1>").arg(name)};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The names of a form's stored controls, in walk order.
inline QStringList storedNames(const DocumentForm& form) {
    QStringList names;
    for (const FormControl& c : form.controls()) {
        if (c.stored())
            names << c.name;
    }
    return names;
}

} // namespace morv::test
