#pragma once
// A text wider than the box it is printed in: on paper it is cut at the box's edge
// ("Ogranicz pola tekstowe") or runs over whatever lies beside the box. The drawing notes
// every such text of a pass so that the print dialog can name them before a job starts.
#include <QList>
#include <QString>

namespace morv {

struct TextOverflow {
    int page = 1;       // 1 to 3
    QString objectName; // the calibration row; for a memo line, the memo
    QString text;       // the whole value as drawn
    bool operator==(const TextOverflow&) const = default;
};

using TextOverflowList = QList<TextOverflow>;

} // namespace morv
