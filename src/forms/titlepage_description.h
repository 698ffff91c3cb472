#pragma once
// What the two title pages of the student record sheet are made of, as data: the stored fields
// in declaration order, the fields the identity step fills, the school fields shared with the
// school-data template, the fields the current page takes over from the older one, and the
// sample texts of the calibration preview. Both forms are built from these tables alone.
#include "forms/form_builder.h"

#include <QList>
#include <QString>

namespace morv::forms::titlepage {

enum class Edition {
    Current, // MEN-I/44b/2
    Older,   // MEN-I/44/2, page 1
};

// Every control of the page in declaration order (the order of its stored rows): one-line
// edits only, without typing limits. No entry carries a page or a box: those come from the
// layout.
const QList<ControlDesc>& declaration(Edition edition);

// "ZMIENNA_<shortName>_DATA_EDIT".
QString field(const QString& shortName);

// The PESEL boxes: one character each, box 1 holding the first one.
inline constexpr int kPeselBoxes = 11;
QString peselBox(int n); // 1-based

// Fields the identity step writes; the page never lets them be typed into.
inline const QString kName = QStringLiteral("ZMIENNA_ImieNazwisko_DATA_EDIT");
inline const QString kBornEnding = QStringLiteral("ZMIENNA_UrodzonyA_DATA_EDIT");
inline const QString kAdmittedEnding = QStringLiteral("ZMIENNA_PrzyjetyA_DATA_EDIT");
inline const QString kEnteredEnding = QStringLiteral("ZMIENNA_WpisanyA_DATA_EDIT");
inline const QString kBirthDay = QStringLiteral("ZMIENNA_UrodzonyDnia_DATA_EDIT");
inline const QString kBirthYear = QStringLiteral("ZMIENNA_UrodzonyRok_DATA_EDIT");
// Filled from the student only while empty; the user may write the town in another case.
inline const QString kBirthTown = QStringLiteral("ZMIENNA_UrodzonyMiasto_DATA_EDIT");

// The read-only fields: name, the three endings, birth day and year, the PESEL boxes.
const QList<QString>& readOnlyFields();

// One school field: the template dialog's field and the page's field.
struct TemplatePair {
    QString templateName;
    QString pageName;
};
const QList<TemplatePair>& schoolPairs();

// One field the current page takes from the older page: the older page's field and its own.
struct CopyPair {
    QString olderName;
    QString currentName;
};
const QList<CopyPair>& olderPageCopies();

// The sample text that the calibration preview shows in a field, by the field's name.
QString sampleText(const QString& controlName);

} // namespace morv::forms::titlepage
