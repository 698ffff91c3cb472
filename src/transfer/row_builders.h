#pragma once
// Small helpers the row tables share: certificate control names and the numbered runs of rows
// whose name and grade both come from the certificate.
#include "transfer/transfer_table.h"

namespace morv::transfer::rows {

// "ZMIENNA_<key>_DATA_COMBOBOX" / "ZMIENNA_<key>_DATA_EDIT" of a certificate.
QString certGrade(const QString& key);
QString certEdit(const QString& key);

// A fixed subject of the certificate's printed list.
struct Subject {
    NameFrom from;     // Literal or Language
    const char* name;  // the subject name (UTF-8), or the language-name edit's key
    const char* grade; // the grade combo's key
};

// Behaviour and religion from the certificate's page 2 into the head fields of that stem.
void addHead(RowTable& table, const QString& behaviourStem, const QString& religionStem);
// The printed subjects, into rows firstRow, firstRow + 1 … of "EduOpis"/"EduOcn".
void addSubjects(RowTable& table, const Subject* subjects, int count, int firstRow);
// Certificate rows <nameKey>k / <gradeKey>k (with %1 for k) for k = first … last, into rows
// firstRow … of the page stems.
void addCopiedRows(RowTable& table, const QString& nameKey, const QString& gradeKey, int first,
                   int last, const QString& nameStem, const QString& gradeStem, int firstRow);

} // namespace morv::transfer::rows
