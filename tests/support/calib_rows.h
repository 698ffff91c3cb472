#pragma once
// Calibration rows in tests: compared and printed field by field, and built from their box.
#include "store/records.h"

#include <ostream>

namespace morv {
// Rows compare field by field, so a whole table is compared before and after a write.
inline bool operator==(const CalibEntry& a, const CalibEntry& b) {
    return a.name == b.name && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.font_name == b.font_name && a.font_size == b.font_size &&
           a.font_align == b.font_align && a.font_style_bold == b.font_style_bold &&
           a.font_style_italic == b.font_style_italic &&
           a.font_style_underline == b.font_style_underline &&
           a.font_style_strike == b.font_style_strike;
}
// A row as a failed comparison names it.
inline void PrintTo(const CalibEntry& e, std::ostream* os) {
    *os << e.name.toStdString() << " box " << e.x1 << ',' << e.y1 << ',' << e.x2 << ',' << e.y2
        << " font \"" << e.font_name.toStdString() << "\" " << e.font_size << " align "
        << e.font_align << " bold/italic/underline/strike " << e.font_style_bold
        << e.font_style_italic << e.font_style_underline << e.font_style_strike;
}
} // namespace morv

namespace morv::test {

inline CalibEntry calibRow(const QString& name, int x1, int y1, int x2, int y2, int size = 12,
                           int align = 0,
                           const QString& font = QStringLiteral("Liberation Serif")) {
    CalibEntry e;
    e.name = name;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.font_name = font;
    e.font_size = size;
    e.font_align = align;
    return e;
}

} // namespace morv::test
