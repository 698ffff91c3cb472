#pragma once
// What the parent-meeting grade list "Wykaz ocen" is made of, as data: its fields with their
// kinds and typing limits and its fixed printed texts in declaration order, the fields it takes
// from the school-data template, and the sample texts of the calibration preview. The form is
// built from these tables and nothing else.
#include "forms/form_builder.h"

#include <QList>
#include <QString>

namespace morv::forms::gradelist {

// Every control of the form in declaration order (the order of its stored rows), the fixed
// printed texts among them. No entry carries a page or a box: those come from the layout.
const QList<ControlDesc>& declaration();

// A subject name printed by a fixed text and the field of its current grade: the screen draws
// a dotted leader from the one to the other.
struct Leader {
    QString label;
    QString caption;
    QString grade;
};
const QList<Leader>& leaders();

// One field taken from the school-data template: the dialog's field and the form's field.
struct TemplatePair {
    QString templateName;
    QString formName;
};
const QList<TemplatePair>& templatePairs();

// The sample text that the calibration preview shows in a stored control, by the control's name.
QString sampleText(const QString& controlName);

// The field filled from the student-data dialog on every load.
inline const QString kNameField = QStringLiteral("ZMIENNA_ImieNazwisko_DATA_EDIT");

} // namespace morv::forms::gradelist
