#pragma once
// The nine stored controls of the student-data dialog, the section id they are stored under,
// and the identity values that the other forms build from them when they load.
#include <QString>

namespace morv::forms {

class DocumentForm;

inline const QString kStudentSectionId = QStringLiteral("DANE UCZNIA");

namespace student {
inline const QString kImie = QStringLiteral("Imie_DATA_EDIT");
inline const QString kNazwisko = QStringLiteral("Nazwisko_DATA_EDIT");
inline const QString kUrodzonyDnia = QStringLiteral("UrodzonyDnia_DATA_EDIT");
inline const QString kNrDziennika = QStringLiteral("NrDziennika_DATA_EDIT");
inline const QString kNrPesel = QStringLiteral("NrPesel_DATA_EDIT");
inline const QString kPlec = QStringLiteral("Plec_DATA_COMBOBOX");
inline const QString kUrodzonyRok = QStringLiteral("UrodzonyRok_DATA_COMBOBOX");
inline const QString kUrodzonyMiasto = QStringLiteral("UrodzonyMiasto_DATA_COMBOBOX");
inline const QString kUrodzonyWoj = QStringLiteral("UrodzonyWoj_DATA_COMBOBOX");

inline const QString kMale = QStringLiteral("mężczyzna");
inline const QString kFemale = QStringLiteral("kobieta");
} // namespace student

// The student as the student-data dialog holds it now.
struct StudentIdentity {
    QString firstName;
    QString surname;
    QString birthDay;
    QString birthYear;
    QString birthTown;
    QString pesel;
    QString certificateNumber;
    QString sex;

    // Read from a form holding the nine controls; a null form gives all texts empty.
    static StudentIdentity fromForm(const DocumentForm* form);

    QString name() const { return firstName + QLatin1Char(' ') + surname; }
    QString birthDate() const { return birthDay + QLatin1Char(' ') + birthYear; }
    bool isMale() const { return sex == student::kMale; }
    // "" for a man, "a" otherwise (also when no sex is chosen): "ukończył" / "ukończyła".
    QString certificateEnding() const { return isMale() ? QString() : QStringLiteral("a"); }
    // "y" for a man, "a" otherwise: "urodzony" / "urodzona".
    QString titlePageEnding() const { return isMale() ? QStringLiteral("y") : QStringLiteral("a"); }
};

} // namespace morv::forms
