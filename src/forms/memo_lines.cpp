/*
 * Converts between a memo's text and its lines by the model the header gives. lines() splits at
 * breaks, while textOf() and appended() write lines back with a break after each. wrappedLines()
 * lays every own line out in a QTextLayout with wrapOption(), the option the memo uses too.
 */
#include "forms/memo_lines.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

namespace morv::forms::memo {

QStringList lines(const QString& text) {
    if (text.isEmpty())
        return {};
    QStringList out = text.split(QLatin1Char('\n'));
    // Example: "a\n\n" splits into "a", "", ""; dropping the last part leaves "a" and one empty
    // line, so a single final break adds no line.
    if (out.last().isEmpty())
        out.removeLast();
    return out;
}

QString textOf(const QStringList& lines) {
    QString out;
    for (const QString& line : lines) {
        out += asOneLine(line);
        out += QLatin1Char('\n');
    }
    return out;
}

QString appended(const QString& text, const QString& line) {
    QString out = text;
    // A text whose last line has no break gets one first, so appending "b" to "a" gives "a\nb\n"
    // instead of "ab\n".
    if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
        out += QLatin1Char('\n');
    out += asOneLine(line);
    out += QLatin1Char('\n');
    return out;
}

QString asOneLine(QString line) {
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QTextOption wrapOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    return option;
}

QStringList wrappedLines(const QString& text, const QFont& font, int width) {
    QStringList out;
    for (const QString& own : lines(text)) {
        if (own.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(own, font);
        layout.setTextOption(wrapOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString part = own.mid(line.textStart(), line.textLength());
            // The blanks at a break belong to no printed line.
            if (line.textStart() + line.textLength() < own.size()) {
                while (part.endsWith(QLatin1Char(' ')))
                    part.chop(1);
            }
            out << part;
        }
        layout.endLayout();
    }
    return out;
}

} // namespace morv::forms::memo
