#pragma once
// What the record sheet's practical-training page is made of, as data: a table of 22 rows by
// 6 columns with one two-line memo per cell, the printed column titles over it and the calibration
// preview's sample lines. Both editions are built from these tables; they differ in the title of
// the class column and the page number.
#include "forms/form_builder.h"

#include <QList>
#include <QString>

namespace morv::forms::training {

enum class Edition {
    Current, // MEN-I/44b/2
    Older,   // MEN-I/44/2, page 8
};

inline constexpr int kRows = 22;
// Every cell holds at most this many lines.
inline constexpr int kLineLimit = 2;

// The column names of the cells, in the order of the page.
const QStringList& columns();
// The memo of a cell: "ZMIENNA_RokSzkolny1_DATA_MEMO".
QString cellName(const QString& column, int row);

// Every control of the page in declaration order: the printed titles, then the cells row by row,
// each row's cells in column order (the order of the stored rows). No entry carries a page or a
// box: those come from the layout.
QList<ControlDesc> declaration(Edition edition);

// The calibration preview's sample line `line` (1 or 2) of a cell: "nazwa jednostki 31".
QString sampleLine(const QString& column, int row, int line);

} // namespace morv::forms::training
