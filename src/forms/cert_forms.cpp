#include "forms/cert_forms.h"

#include "forms/template_dialog.h"

#include <memory>
#include <stdexcept>

namespace morv::forms {
namespace {

const cert::Variant& variantOf(const char* className) {
    const cert::Variant* v = cert::findVariant(QString::fromLatin1(className));
    if (!v)
        throw std::logic_error(std::string("no certificate description for ") + className);
    return *v;
}

template <class T> FormFactory factory() {
    return [](const FormInfo& info) -> std::unique_ptr<DocumentForm> {
        return std::make_unique<T>(info);
    };
}

} // namespace

TFKlasa1a::TFKlasa1a(const FormInfo& info) : CertificateForm(info, variantOf("TFKlasa1a")) {}
TFKlasa1awyr::TFKlasa1awyr(const FormInfo& info)
    : CertificateForm(info, variantOf("TFKlasa1awyr")) {}
TFKlasa2a::TFKlasa2a(const FormInfo& info) : CertificateForm(info, variantOf("TFKlasa2a")) {}
TFKlasa2awyr::TFKlasa2awyr(const FormInfo& info)
    : CertificateForm(info, variantOf("TFKlasa2awyr")) {}
TFKlasa3a::TFKlasa3a(const FormInfo& info) : CertificateForm(info, variantOf("TFKlasa3a")) {}
TFKlasa3awyr::TFKlasa3awyr(const FormInfo& info)
    : CertificateForm(info, variantOf("TFKlasa3awyr")) {}
TFKonieca::TFKonieca(const FormInfo& info) : CertificateForm(info, variantOf("TFKonieca")) {}
TFKoniecawyr::TFKoniecawyr(const FormInfo& info)
    : CertificateForm(info, variantOf("TFKoniecawyr")) {}
TFKlasa3::TFKlasa3(const FormInfo& info) : CertificateForm(info, variantOf("TFKlasa3")) {}
TFKlasa3wyr::TFKlasa3wyr(const FormInfo& info) : CertificateForm(info, variantOf("TFKlasa3wyr")) {}
TFKoniec::TFKoniec(const FormInfo& info) : CertificateForm(info, variantOf("TFKoniec")) {}
TFKoniecwyr::TFKoniecwyr(const FormInfo& info) : CertificateForm(info, variantOf("TFKoniecwyr")) {}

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
        if (DocumentForm* form = registry.form(QStringView(className).mid(1)))
            form->setText(cert::kPromotionEndingField, cert::kNewStudentPromotionEnding);
    }
}

} // namespace morv::forms
