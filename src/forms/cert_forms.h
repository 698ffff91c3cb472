#pragma once
// The twelve certificate forms. Each is the certificate form with its own description: the
// plain and with-distinction class-year certificates of classes 1 to 3 (MEN-I/27a/2,
// MEN-I/27a-w/2), the school-leaving certificates (MEN-I/28a/2, MEN-I/28a-w/2) and the older
// edition (MEN-I/27/2, MEN-I/27-w/2, MEN-I/28/2, MEN-I/28-w/2).
#include "forms/cert_form.h"
#include "forms/form_registry.h"

namespace morv::forms {

class TFKlasa1a final : public CertificateForm {
public:
    explicit TFKlasa1a(const FormInfo& info, Build build = Build::AtOnce);
};
class TFKlasa1awyr final : public CertificateForm {
public:
    explicit TFKlasa1awyr(const FormInfo& info, Build build = Build::AtOnce);
};
class TFKlasa2a final : public CertificateForm {
public:
    explicit TFKlasa2a(const FormInfo& info, Build build = Build::AtOnce);
};
class TFKlasa2awyr final : public CertificateForm {
public:
    explicit TFKlasa2awyr(const FormInfo& info, Build build = Build::AtOnce);
};
class TFKlasa3a final : public CertificateForm {
public:
    explicit TFKlasa3a(const FormInfo& info, Build build = Build::AtOnce);
};
class TFKlasa3awyr final : public CertificateForm {
public:
    explicit TFKlasa3awyr(const FormInfo& info, Build build = Build::AtOnce);
};
class TFKonieca final : public CertificateForm {
public:
    explicit TFKonieca(const FormInfo& info, Build build = Build::AtOnce);
};
class TFKoniecawyr final : public CertificateForm {
public:
    explicit TFKoniecawyr(const FormInfo& info, Build build = Build::AtOnce);
};
class TFKlasa3 final : public CertificateForm {
public:
    explicit TFKlasa3(const FormInfo& info, Build build = Build::AtOnce);
};
class TFKlasa3wyr final : public CertificateForm {
public:
    explicit TFKlasa3wyr(const FormInfo& info, Build build = Build::AtOnce);
};
class TFKoniec final : public CertificateForm {
public:
    explicit TFKoniec(const FormInfo& info, Build build = Build::AtOnce);
};
class TFKoniecwyr final : public CertificateForm {
public:
    explicit TFKoniecwyr(const FormInfo& info, Build build = Build::AtOnce);
};

// The factories of the twelve certificates and of the school-data template dialog, keyed by
// class name, for the form registry.
const FormFactories& certificateFactories();

// A student just added starts with "ę" completing "promocj" on the plain class-year
// certificates (TFKlasa3, TFKlasa1a, TFKlasa2a, TFKlasa3a); the add-student command calls this
// right after clearing the forms.
void putNewStudentPromotionEnding(const FormRegistry& registry);

} // namespace morv::forms
