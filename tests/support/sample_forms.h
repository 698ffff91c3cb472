/*
 * Builds two sample DocumentForm subclasses out of named controls and offers them, next to
 * TFDaneUcznia, in a factory table keyed by form name. CertificateForm fills three of its edits
 * from a StudentIdentity when its identity step runs. SheetForm only lays out two memos around a
 * year edit. The control names are shared constants, so tests can read and set the same controls
 * by name.
 */
#pragma once
// Small forms standing in for the real data forms in tests; the student-data dialog is the
// real one.
#include "forms/document_form.h"
#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/student_dialog.h"
#include "forms/student_fields.h"

#include <memory>

namespace morv::test {

using namespace morv::forms;

inline const QString kName = QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT");
inline const QString kBirth = QStringLiteral("ZMIENNA_DataUrodzenia_STR1_DATA_EDIT");
inline const QString kEnding = QStringLiteral("ZMIENNA_UkonczylA_STR1_DATA_EDIT");
inline const QString kRemark = QStringLiteral("ZMIENNA_Uwagi_STR1_DATA_EDIT");
inline const QString kGrade = QStringLiteral("ZMIENNA_Zachowanie_STR2_DATA_COMBOBOX");
inline const QString kTitle = QStringLiteral("STALY_Tytul_STR1_DATA_LABEL");

// A certificate-like form that copies identity fields when it loads.
class CertificateForm : public DocumentForm {
public:
    explicit CertificateForm(const FormInfo& info) : DocumentForm(info) {
        FormBuilder b(*this);
        b.label(kTitle, QStringLiteral("ŚWIADECTWO <b>"));
        b.edit(kName, 43);
        b.edit(kBirth, 28);
        b.edit(kEnding, 1);
        b.edit(kRemark);
        b.combo(kGrade, {QStringLiteral("wzorowe"), QStringLiteral("bardzo dobre")}, 31);
    }

protected:
    // Name, birth date and ending come from the identity. The remark and the grade are left as
    // they were.
    void identityStep(const StudentIdentity& id) override {
        setText(kName, id.name());
        setText(kBirth, id.birthDate());
        setText(kEnding, id.certificateEnding());
    }
};

inline const QString kMemo1 = QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO");
inline const QString kMemo2 = QStringLiteral("ZMIENNA_Szczegolne2_DATA_MEMO");
inline const QString kYear = QStringLiteral("ZMIENNA_Rok1_DATA_EDIT");

// A record-sheet-like page with memos.
class SheetForm : public DocumentForm {
public:
    explicit SheetForm(const FormInfo& info) : DocumentForm(info) {
        FormBuilder b(*this);
        b.memo(kMemo1);
        b.edit(kYear, 4);
        b.memo(kMemo2);
    }
};

// The lambda captures nothing and makes a fresh T on each call, so every load gets its own form.
template <class T> FormFactory factoryOf() {
    return [](const FormInfo& info) { return std::make_unique<T>(info); };
}

// Keys must match the form names the code under test asks for; a name missing here has no factory.
inline FormFactories sampleFactories() {
    return {{QStringLiteral("TFDaneUcznia"), factoryOf<TFDaneUcznia>()},
            {QStringLiteral("TFKlasa1a"), factoryOf<CertificateForm>()},
            {QStringLiteral("TFArkuszStr2b"), factoryOf<SheetForm>()}};
}

// Shorthand for a CertDataRecord of id, name and value in that order, for building record lists in
// tests.
inline CertDataRecord row(const QString& id, const QString& name, const QString& value) {
    return CertDataRecord{id, name, value};
}

} // namespace morv::test
