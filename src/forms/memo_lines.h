#pragma once
// The line model of a memo, as the original controls count lines: the text split at its
// line breaks, where one break at the very end does not start a further line (an empty text
// has no line at all). Appending a line keeps every earlier line, an empty one included.
#include <QString>
#include <QStringList>

namespace morv::forms::memo {

QStringList lines(const QString& text);
// The text that holds exactly these lines (each followed by a break).
QString textOf(const QStringList& lines);
// The text after appending one line; breaks inside `line` become blanks, since a line never
// holds a break.
QString appended(const QString& text, const QString& line);
// A single line as it may stand in a memo: CR and LF become blanks.
QString asOneLine(QString line);

} // namespace morv::forms::memo
