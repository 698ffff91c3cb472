/*
 * Binds each of the twelve certificate classes to its description by a literal class name and
 * offers them, together with the school-data dialog, as factories for the form registry. Every
 * constructor looks its variant up at construction time, so a class name absent from the
 * descriptions throws std::logic_error. Forms made by the registry are built in parts, while a
 * form constructed directly defaults to AtOnce. putNewStudentPromotionEnding reaches the plain
 * class-year forms through the registry after a student is added.
 */
#include "forms/cert_forms.h"

#include "forms/template_dialog.h"

#include <memory>
#include <stdexcept>

namespace morv::forms {
namespace {

// The form keeps the returned reference as m_variant rather than a copy.
const cert::Variant& variantOf(const char* className) {
    const cert::Variant* v = cert::findVariant(QString::fromLatin1(className));
    if (!v)
        throw std::logic_error(std::string("no certificate description for ") + className);
    return *v;
}

// Every factory builds with Build::InParts, the template dialog included.
template <class T> FormFactory factory() {
    return [](const FormInfo& info) -> std::unique_ptr<DocumentForm> {
        return std::make_unique<T>(info, DocumentForm::Build::InParts);
    };
}

} // namespace

TFKlasa1a::TFKlasa1a(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKlasa1a"), build) {}
TFKlasa1awyr::TFKlasa1awyr(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKlasa1awyr"), build) {}
TFKlasa2a::TFKlasa2a(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKlasa2a"), build) {}
TFKlasa2awyr::TFKlasa2awyr(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKlasa2awyr"), build) {}
TFKlasa3a::TFKlasa3a(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKlasa3a"), build) {}
TFKlasa3awyr::TFKlasa3awyr(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKlasa3awyr"), build) {}
TFKonieca::TFKonieca(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKonieca"), build) {}
TFKoniecawyr::TFKoniecawyr(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKoniecawyr"), build) {}
TFKlasa3::TFKlasa3(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKlasa3"), build) {}
TFKlasa3wyr::TFKlasa3wyr(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKlasa3wyr"), build) {}
TFKoniec::TFKoniec(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKoniec"), build) {}
TFKoniecwyr::TFKoniecwyr(const FormInfo& info, Build build)
    : CertificateForm(info, variantOf("TFKoniecwyr"), build) {}

// Built once on the first call; the keys are the full class names, such as "TFKlasa1a".
const FormFactories& certificateFactories() {
    static const FormFactories factories = {
        {QStringLiteral("TFKlasa1a"), factory<TFKlasa1a>()},
        {QStringLiteral("TFKlasa1awyr"), factory<TFKlasa1awyr>()},
        {QStringLiteral("TFKlasa2a"), factory<TFKlasa2a>()},
        {QStringLiteral("TFKlasa2awyr"), factory<TFKlasa2awyr>()},
        {QStringLiteral("TFKlasa3a"), factory<TFKlasa3a>()},
        {QStringLiteral("TFKlasa3awyr"), factory<TFKlasa3awyr>()},
        {QStringLiteral("TFKonieca"), factory<TFKonieca>()},
        {QStringLiteral("TFKoniecawyr"), factory<TFKoniecawyr>()},
        {QStringLiteral("TFKlasa3"), factory<TFKlasa3>()},
        {QStringLiteral("TFKlasa3wyr"), factory<TFKlasa3wyr>()},
        {QStringLiteral("TFKoniec"), factory<TFKoniec>()},
        {QStringLiteral("TFKoniecwyr"), factory<TFKoniecwyr>()},
        {QStringLiteral("TFDaneSzkoly"), factory<TFDaneSzkoly>()},
    };
    return factories;
}

void putNewStudentPromotionEnding(const FormRegistry& registry) {
    for (const QString& className : cert::promotionEndingForms()) {
        // The registry is asked for the name without its first letter, so "TFKlasa1a" becomes
        // "FKlasa1a"; a name for which the registry returns no form is skipped.
        if (DocumentForm* form = registry.form(QStringView(className).mid(1)))
            form->setText(cert::kPromotionEndingField, cert::kNewStudentPromotionEnding);
    }
}

} // namespace morv::forms
