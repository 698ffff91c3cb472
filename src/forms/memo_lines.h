#pragma once
// The line model of a memo, as the original controls count lines: the text split at its
// line breaks, where one break at the very end does not start a further line (an empty text
// has no line at all). Appending a line keeps every earlier line, an empty one included.
#include <QString>
#include <QStringList>

class QFont;
class QTextOption;

namespace morv::forms::memo {

QStringList lines(const QString& text);
// The text that holds exactly these lines (each followed by a break).
QString textOf(const QStringList& lines);
// The text after appending one line; breaks inside `line` become blanks, since a line never
// holds a break.
QString appended(const QString& text, const QString& line);
// A single line as it may stand in a memo: CR and LF become blanks.
QString asOneLine(QString line);

// The lines a word-wrapping memo displays: each of the text's own lines broken at word
// boundaries (inside a word only when the word alone is wider) so that no line is wider than
// `width` pixels in `font`. A line broken this way loses the blanks at its break; an empty own
// line stays one empty line. The result depends only on the text, the font and the width (the
// font's design metrics, never hinting or the screen), so it is the same whether or not a
// widget shows the text, and on every machine with the same font files.
QStringList wrappedLines(const QString& text, const QFont& font, int width);
// How a word-wrapping memo breaks its lines, on screen and in wrappedLines() alike.
QTextOption wrapOption();

} // namespace morv::forms::memo
