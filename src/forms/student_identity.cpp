/*
 * Copies the texts of the nine stored student controls from a form, looked up by control name,
 * into a StudentIdentity. The sex text read here is what isMale and the ending helpers compare.
 */
#include "forms/document_form.h"
#include "forms/student_fields.h"

namespace morv::forms {

StudentIdentity StudentIdentity::fromForm(const DocumentForm* form) {
    StudentIdentity id;
    if (!form)
        return id;
    id.firstName = form->text(student::kImie);
    id.surname = form->text(student::kNazwisko);
    id.birthDay = form->text(student::kUrodzonyDnia);
    id.birthYear = form->text(student::kUrodzonyRok);
    id.birthTown = form->text(student::kUrodzonyMiasto);
    id.pesel = form->text(student::kNrPesel);
    id.certificateNumber = form->text(student::kNrDziennika);
    id.sex = form->text(student::kPlec);
    return id;
}

} // namespace morv::forms
