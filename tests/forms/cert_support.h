#pragma once
// One set of real forms shared by the certificate and template tests (creating the twelve
// certificates takes a while), with a stand-in student-data dialog that supplies the identity.
#include "forms/cert_forms.h"
#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/student_fields.h"
#include "forms/template_dialog.h"
#include "support/qt_printers.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace morv::test {

using namespace morv::forms;

// The nine stored controls of the student-data dialog.
class StudentStandIn final : public DocumentForm {
public:
    explicit StudentStandIn(const FormInfo& info) : DocumentForm(info) {
        FormBuilder b(*this);
        b.edit(student::kImie, 48);
        b.edit(student::kNazwisko, 48);
        b.edit(student::kUrodzonyDnia, 46);
        b.edit(student::kNrDziennika, 48);
        b.edit(student::kNrPesel, 11);
        b.combo(student::kPlec, {student::kFemale, student::kMale});
        b.combo(student::kUrodzonyRok, {QStringLiteral("1996 r.")});
        b.combo(student::kUrodzonyMiasto, {});
        b.combo(student::kUrodzonyWoj, {});
    }
};

inline std::unique_ptr<FormRegistry>& sharedFormsSlot() {
    static std::unique_ptr<FormRegistry> forms;
    return forms;
}

inline FormRegistry& sharedForms() {
    std::unique_ptr<FormRegistry>& forms = sharedFormsSlot();
    if (!forms) {
        FormFactories standIn{{QStringLiteral("TFDaneUcznia"), [](const FormInfo& i) {
                                   return std::make_unique<StudentStandIn>(i);
                               }}};
        forms = std::make_unique<FormRegistry>(standIn);
    }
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
