#pragma once
// What the pages 2 to 7 of the older record sheet (MEN-I/44/2) are made of, as data. The
// sheet's table of four columns (one per school year or semester) runs over three spreads:
// the grade pages 2, 4 and 6 hold the column heads, behaviour, religion and subject rows 1 to
// 28; the continuation pages 3, 5 and 7 after them hold subject rows 29 to 39, three extra
// activities, the hours absent and three word-wrapping memos per column. Names of per-column
// fields end in the column digit; a grade's name is its row number followed by the column
// digit ("EduOcn111" is row 11 of column 1, "EduOcn11" row 1 of column 1).
#include "forms/form_builder.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace morv::forms::oldersheet {

inline constexpr int kColumns = 4;
inline constexpr int kFirstPage = 2;
inline constexpr int kLastPage = 7;

// Pages 2, 4, 6.
bool isGradePage(int page);

// Every control of a page in declaration order: the stored fields in the order of their rows
// (the calibration sample's order), then the fixed printed texts with their captions. No
// entry carries a page or a box: those come from the layout.
QList<ControlDesc> declaration(int page);

// "ZMIENNA_<field><number>_DATA_EDIT" and "..._DATA_MEMO".
QString edit(const QString& field, int number);
QString memo(const QString& field, int number);
// A grade: "ZMIENNA_EduOcn" + row + column digit + "_DATA_EDIT".
QString grade(const QString& field, int row, int column);

// The continuation pages' memos of one column: achievements, examinations, resolution.
QStringList columnMemos(int column);
// The most lines the user may give a memo of a continuation page (0: not such a memo).
int memoLineLimit(const QString& memoName);

// The printed boxes of a continuation page's memos: one row per line, named by the memo and
// the two-digit line number.
QString memoRowName(const QString& memoName, int line);

// The render type of one printed column (index 0 to 3 as the print column list holds it, the
// catalogue's column 1 + index); no column chosen (index -1) prints the whole page.
int columnRenderType(int page, int columnIndex);

// The certificates a page takes results from, in the order of its certificate list.
struct CertificateChoice {
    QString item;      // "MEN-I/28/2"
    QString certClass; // "TFKoniec"
};
const QList<CertificateChoice>& certificateChoices();
// "Kolumna 1" ... "Kolumna 4".
QStringList columnItems();

// The calibration preview's sample of a stored control: one text for an edit, the lines of a
// memo. Empty for a name the pages do not have.
QStringList sample(int page, const QString& controlName);

} // namespace morv::forms::oldersheet
