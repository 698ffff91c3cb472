#include "forms/memo_lines.h"

namespace morv::forms::memo {

QStringList lines(const QString& text) {
    if (text.isEmpty())
        return {};
    QStringList out = text.split(QLatin1Char('\n'));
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

} // namespace morv::forms::memo
