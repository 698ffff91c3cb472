#pragma once
// Steps the window tests take as a user would: answering the student-data dialog, and finding a
// document under a student in the tree.
#include "forms/student_dialog.h"

#include <QDialog>
#include <QList>
#include <QTreeWidgetItem>
#include <functional>
#include <utility>

namespace morv::test {

using DialogFields = QList<std::pair<QString, QString>>;

// The student-data dialog with these fields typed in, then OK.
inline std::function<int(QDialog&)> answerStudentDialog(DialogFields fields) {
    return [fields = std::move(fields)](QDialog& d) {
        auto& dialog = dynamic_cast<forms::TFDaneUcznia&>(d);
        for (const auto& [name, value] : fields)
            dialog.setText(name, value);
        dialog.OKButtonClick();
        return dialog.result();
    };
}

// A new student: surname, first name, sex and PESEL, then OK.
inline std::function<int(QDialog&)> newStudent(const QString& surname, const QString& firstName,
                                               const QString& sex, const QString& pesel) {
    return answerStudentDialog({{QStringLiteral("Nazwisko_DATA_EDIT"), surname},
                                {QStringLiteral("Imie_DATA_EDIT"), firstName},
                                {QStringLiteral("Plec_DATA_COMBOBOX"), sex},
                                {QStringLiteral("NrPesel_DATA_EDIT"), pesel}});
}

// The document node of a student node with this label, nullptr when there is none.
inline QTreeWidgetItem* documentNode(const QTreeWidgetItem* student, const QString& label) {
    for (int c = 0; student && c < student->childCount(); ++c)
        if (student->child(c)->text(0) == label)
            return student->child(c);
    return nullptr;
}

} // namespace morv::test
