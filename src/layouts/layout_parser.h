#pragma once
// Reads the text form of a layout (data/layouts/*.layout). One statement per line; blank
// lines and lines whose first character is '#' are ignored; words are separated by blanks and
// a word in double quotes may hold blanks (\" and \\ stand for a quote and a backslash).
//
//   layout <table>                    calibration table name (first statement of a layout)
//   twin <table>                      also a twin table without the dotted lines
//   description "<text>"
//   forms <form> ...                  the forms whose values this layout prints
//   orientation portrait|landscape
//   include <file>                    the statements of a shared part file, in place
//   page <n>                          the page of the statements that follow
//
// Printed objects, one calibration row each, in row order:
//   text <name> x1 y1 x2 y2 "<font>" <size> <align> <style>
//   dots <name> x1 y1 x2 y2
//   emblem x1 y1 x2 y2
//   seal x1 y1 x2 y2
//   ramka x1 y1 x2 y2                 a printed frame, named "GRAFIKA: RAMKA <nn>" in order
// Pre-printed blank, never printed by the program, in painting order:
//   frame x1 y1 x2 y2 <pen width> <colour>
//   rule x1 y1 x2 y2 <pen width> <colour>
//   fill x1 y1 x2 y2 <colour>
//   poly <colour> x y x y x y ...
//   waves x1 y1 x2 y2 <colour>
//   print x1 y1 x2 y2 "<font>" <size> <align> <style> <colour> "<text>"
//
// <align> is left, centre, right or justify; <style> is "-" or letters of b(old), i(talic),
// u(nderline), s(trike); <colour> is #rrggbb; sizes are points.
#include "layouts/layout.h"

#include <functional>
#include <optional>

namespace morv::layouts {

// Returns the text of an included file, or nothing when there is no such file.
using IncludeResolver = std::function<std::optional<QString>(const QString& fileName)>;

// Parses one layout. On failure returns nothing and sets error to "<source>:<line>: <what>".
std::optional<Layout> parseLayout(const QString& text, const QString& sourceName,
                                  const IncludeResolver& resolve, QString& error);

} // namespace morv::layouts
