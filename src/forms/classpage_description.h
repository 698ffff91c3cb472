#pragma once
// What the record sheet's class pages are made of, as data: the stored fields of one result
// column (classes 1 to 3) or two (class 4) in declaration order with their kinds, typing limits,
// scales and memo line limits, the printed texts of the table, what distinguishes the four
// pages, and the calibration preview's sample texts. The forms are built from these tables.
#include "forms/cert_description.h"
#include "forms/form_builder.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace morv::forms::classpage {

// The header and hour edits and every grade combo take at most this many typed characters.
inline constexpr int kTypingLimit = 40;

// One stored field of a class page.
struct Field {
    QString name;     // the whole control name: "ZMIENNA_EduOcn121_DATA_COMBOBOX"
    ControlKind kind; // Edit, Combo or Memo
    QString stem;     // the name's variable without its numbers: "EduOcn"
    int row = 0;    // the numbered row (1 …) of a subject, supplementary or extra row; 0 if none
    int column = 1; // the result column (1 or 2); 0 for a description that both columns share
    int limit = 0;  // typing limit of an edit or combo (0: none of its own)
    cert::Scale scale = cert::Scale::None;
    int lineLimit = 0; // the most lines a memo keeps
};

// The stored fields of a page with `columns` result columns (1 or 2), in declaration order.
const QList<Field>& fields(int columns);

// Every control of the page in declaration order: its printed texts (the page number with
// `pageLabel` as caption), then the stored fields. No entry carries a page or a box: those come
// from the layout.
QList<ControlDesc> declaration(int columns, const QString& pageLabel);

// What distinguishes the four class pages.
struct PageSpec {
    int page;              // the page number the certificate's transfer is called with
    int columns;           // result columns
    QString pageLabel;     // "str. 2"
    QStringList choices;   // the certificate choice's items
    QStringList certForms; // the certificate class behind each item
    QString layoutTable;   // the calibration table the page is printed with
};
const PageSpec& pageSpec(int page); // 2 … 5

// The calibration preview's sample text of an edit or combo, and sample line `line` (1 …) of a
// memo, on a page of `columns` result columns.
QString sampleText(const Field& field, int columns);
QString sampleLine(const Field& field, int columns, int line);
// How many sample lines a memo is given (its line limit keeps fewer of some).
int sampleLineCount(const Field& field);

} // namespace morv::forms::classpage
