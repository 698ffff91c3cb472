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
//   scale <across> <down>             page pixels per millimetre of the A4 sheet, to three
//                                     decimals: "4.214 4.424" portrait, "4.882 4.429"
//                                     landscape. Every file, a shared part too, states it
//                                     before its first box, after the layout's orientation
//   columns <n>                       the page is also printed one column at a time: tables
//                                     <table>_kol1 … <table>_kol<n> hold one column's objects
//   include <file> [<dx> <dy>]        the statements of a shared part file, in place, every
//                                     box and point moved by dx, dy
//   page <n>                          the page of the statements that follow
//   column <k>|-                      the column of the printed objects that follow (- for
//                                     none: the whole page's table only); an included file
//                                     and a grid keep theirs to themselves
//
// A grid repeats the statements up to its "end", once per cell, rows × columns:
//   grid <i>=<from>..<to> step <dx> <dy> [<j>=<from>..<to> step <dx> <dy>]
//     text ZMIENNA_Ocena{i}{j}_DATA_EDIT 300 150 380 170 "Times New Roman" 10 centre -
//   end
// The boxes written in the body are those of the first cell; every step of an index moves
// the cell by that index's dx, dy. Cells run with the first index outermost. In the body
// {i} stands for the index's value, {i+2} or {i-1} for the value moved by a number, and
// {i:02} for the value with leading zeros to two digits. A grid holds printed objects, the
// blank and "column" statements only.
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
