#pragma once
// The transfers of certificate results into the record sheet, written as data. A transfer
// method (one per certificate class) is a list of blocks; a block says which page and columns
// it serves, which page form it writes, what goes into the column's class field, which row
// table it copies and whether it rebuilds the achievements memo. The engine
// (transfer_plan.h) turns a block, a column and the names flag into the writes it makes.
#include "forms/form_registry.h"

#include <QString>
#include <vector>

namespace morv::transfer {

// Where a row's name comes from; it is written only with the names flag.
enum class NameFrom {
    None,        // the row has no name field (behaviour, religion)
    Literal,     // a fixed subject name
    Language,    // "język " and the certificate's language-name edit
    Certificate, // the text of a certificate edit
};

// One row of a record-sheet page: its name (written first, only with the names flag) and its
// grade (always written). Target names are "ZMIENNA_" + stem + number + column part + suffix;
// the column part is the column digit on a page of several columns, and "1" for a field
// without a number on a page of one column.
struct Row {
    NameFrom nameFrom;
    QString name;        // the literal, or the certificate control the name comes from
    QString nameStem;    // the page's name edit ("EduOpis"), numbered like the grade
    QString gradeSource; // the certificate control the grade comes from
    QString gradeStem;   // the page's grade control ("EduOcn", "ZachowanieOcn")
    int number = 0;      // the row number in the page's names; 0: a field of the column head
};

// The rows one kind of page takes, in the order they are written, and how the page names its
// grade controls.
struct RowTable {
    std::vector<Row> rows;
    QString gradeSuffix; // "_DATA_COMBOBOX" on the current pages, "_DATA_EDIT" on the older
};

// What a block writes into the column's class field.
enum class ClassFrom {
    Nothing,     // the field keeps its text
    Certificate, // the certificate's own class edit
    Literal,     // a fixed text
};

struct Block {
    forms::FormId target;
    int page;    // the page number the caller passes
    int columns; // 0: a page of one column (the column argument is not read); else 1 … columns
    ClassFrom classFrom;
    QString classText; // the literal, with ClassFrom::Literal
    const RowTable* rows;
    bool achievements; // empty the column's achievements memo and add the non-empty lines
};

// One certificate's transfer: at most one of its blocks serves a (page, column).
struct Method {
    QString certClass; // "TFKlasa1a"
    std::vector<Block> blocks;
};

// The row tables (current_rows.cpp, older_rows.cpp).
const RowTable& currentClassRows();      // class pages 2b–5b, from a current certificate
const RowTable& olderGradeRows();        // older grade pages 2, 4, 6
const RowTable& olderContinuationRows(); // older continuation pages 3, 5, 7

// A block of the current record sheet with the current rows and the achievements memo: page
// 2, 3 or 4 is the class page 2b, 3b or 4b (one column), page 5 the class-4 page 5b (two).
Block currentPageBlock(int page, ClassFrom classFrom, const QString& classText = {});

// The transfer methods, one file per certificate family.
Method classYearMethod(const QString& certClass); // TFKlasa1a … TFKlasa3awyr but 2awyr
Method klasa2awyrMethod();
Method currentLeavingMethod(const QString& certClass); // TFKonieca, TFKoniecawyr
Method olderLeavingMethod(const QString& certClass);   // TFKoniec, TFKoniecwyr

// Every transfer method; findMethod gives null for a class without a transfer.
const std::vector<Method>& transferMethods();
const Method* findMethod(const QString& certClass);

} // namespace morv::transfer
