#pragma once
// The order of the students in the tree: by a key in which letter case and the Polish
// diacritics do not count, compared as Windows-1250 bytes; equal keys keep the order of the
// document file.
#include "store/records.h"

#include <QByteArray>
#include <QList>

namespace morv {

// a-z become A-Z, the 18 Polish letters become their plain capitals, the rest stays; the
// result is the Windows-1250 bytes of that text.
QByteArray studentSortKey(const QString& name);

// Indexes into students in display order (a stable sort by studentSortKey).
QList<qsizetype> sortedStudentOrder(const StudentList& students);

} // namespace morv
