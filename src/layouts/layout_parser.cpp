/*
 * Turns the text of a layout file into a Layout, following included files and expanding grid
 * blocks, or reports the first failure with its file and line. Parser reads a file line by line,
 * splits each line into words and hands it to statement, which either fills the Layout being built
 * or changes the current page, column and offset that later boxes use. A grid block is gathered up
 * to its "end" and replayed once per cell; include and grid save that current state and restore it
 * afterwards. Failures travel as ParseFailure exceptions: locate adds the place once, and
 * parseLayout catches them and writes the message to error.
 */
#include "layouts/layout_parser.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace morv::layouts {
namespace {

// Deeper nesting is reported by include in the same way as a file that includes itself.
constexpr int kMaxIncludeDepth = 8;
constexpr qsizetype kMaxObjectName = 255;
// The upper bound the "columns" statement accepts.
constexpr int kMaxColumns = 9;

// The scale every file of a layout states, page pixels per millimetre across and down, in the
// form the files write it: "4.214 4.424" on a portrait page.
QString statedScale(Orientation orientation) {
    // "scale" compares the text, not the numbers, so the written values must match these
    // three-decimal figures exactly, e.g. "4.214 4.424" on a portrait page.
    const PixelsPerMm scale = pixelsPerMm(orientation == Orientation::Portrait);
    return QStringLiteral("%1 %2").arg(scale.across, 0, 'f', 3).arg(scale.down, 0, 'f', 3);
}

// Each message is located once, by the innermost parseFile or grid that sees it; outer frames pass
// it on unchanged.
struct ParseFailure {
    QString message;
    bool located = false; // the message already names its file and line
};

const QString kGridForm = QStringLiteral(
    "expected: grid <i>=<from>..<to> step <dx> <dy> [<j>=<from>..<to> step <dx> <dy>]");

// What a grid may repeat: printed objects, the blank and the column they belong to.
const QSet<QString> kGridStatements = {
    QStringLiteral("text"), QStringLiteral("dots"),  QStringLiteral("emblem"),
    QStringLiteral("seal"), QStringLiteral("ramka"), QStringLiteral("frame"),
    QStringLiteral("rule"), QStringLiteral("fill"),  QStringLiteral("waves"),
    QStringLiteral("poly"), QStringLiteral("print"), QStringLiteral("column"),
};

// Splits one line into words; quoted words keep their blanks.
QStringList splitWords(const QString& line) {
    // Inside quotes a backslash takes the next character literally, and "" gives an empty word; a
    // quote in the middle of an unquoted word is kept as a plain character. For example text A 1 2
    // 3 4 "Times New Roman" 12 left - gives ten words.
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        QString word;
        if (line[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i++];
                // A backslash that ends the line is kept as an ordinary character, and the missing
                // closing quote is then reported.
                if (c == QLatin1Char('\\') && i < n) {
                    word += line[i++];
                } else if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed)
                throw ParseFailure{QStringLiteral("unterminated quoted text")};
            // Rejects a quoted text glued to the next word, such as "abc"def.
            if (i < n && !line[i].isSpace())
                throw ParseFailure{QStringLiteral("a blank must follow a quoted text")};
        } else {
            while (i < n && !line[i].isSpace())
                word += line[i++];
        }
        words.append(word);
    }
    return words;
}

// Also fails for an empty word and for numbers that do not fit in an int, since toInt then reports
// not ok.
int toInt(const QString& word, const char* what) {
    bool ok = false;
    const int v = word.toInt(&ok);
    if (!ok)
        throw ParseFailure{
            QStringLiteral("%1 must be a whole number, not \"%2\"").arg(QLatin1String(what), word)};
    return v;
}

// Where the statements of a shared part or of a grid's cell are moved to.
struct Offset {
    int dx = 0;
    int dy = 0;
};

// The offset is added to both edges alike, so it moves a box but cannot empty it. Boxes with zero
// width or height are rejected here, which is why rules build their box by hand.
Box toBox(const QStringList& w, int first, const Offset& at) {
    Box b{toInt(w[first], "x1") + at.dx, toInt(w[first + 1], "y1") + at.dy,
          toInt(w[first + 2], "x2") + at.dx, toInt(w[first + 3], "y2") + at.dy};
    if (b.x1 >= b.x2 || b.y1 >= b.y2)
        throw ParseFailure{
            QStringLiteral("the box %1 %2 %3 %4 is empty (x1 < x2 and y1 < y2 needed)")
                .arg(b.x1)
                .arg(b.y1)
                .arg(b.x2)
                .arg(b.y2)};
    return b;
}

int toAlign(const QString& word) {
    if (word == QLatin1String("left"))
        return AlignLeft;
    if (word == QLatin1String("centre"))
        return AlignCentre;
    if (word == QLatin1String("right"))
        return AlignRight;
    if (word == QLatin1String("justify"))
        return AlignJustify;
    throw ParseFailure{
        QStringLiteral("alignment must be left, centre, right or justify, not \"%1\"").arg(word)};
}

// "bi" gives bold italic; a repeated letter such as "bb" fails through the already-set flag, and
// an empty quoted word gives the plain style.
TextStyle toStyle(const QString& word) {
    TextStyle s;
    if (word == QLatin1String("-"))
        return s;
    for (const QChar c : word) {
        bool* flag = nullptr;
        switch (c.unicode()) {
        case 'b':
            flag = &s.bold;
            break;
        case 'i':
            flag = &s.italic;
            break;
        case 'u':
            flag = &s.underline;
            break;
        case 's':
            flag = &s.strike;
            break;
        default:
            break;
        }
        if (!flag || *flag)
            throw ParseFailure{
                QStringLiteral("style must be \"-\" or distinct letters of b, i, u, s, not \"%1\"")
                    .arg(word)};
        *flag = true;
    }
    return s;
}

int toFontSize(const QString& word) {
    const int size = toInt(word, "font size");
    if (size < 1)
        throw ParseFailure{QStringLiteral("font size must be at least 1, not %1").arg(size)};
    return size;
}

QColor toColour(const QString& word) {
    // Only '#' followed by exactly six hex digits passes, so QColor is never handed a named colour
    // or a short form.
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    if (!hex.match(word).hasMatch())
        throw ParseFailure{QStringLiteral("colour must be #rrggbb, not \"%1\"").arg(word)};
    return QColor(word);
}

void expectWords(const QStringList& w, qsizetype count, const char* form) {
    if (w.size() != count)
        throw ParseFailure{QStringLiteral("expected: %1").arg(QLatin1String(form))};
}

// A name that carries a page marker "_STRn_" must lie on page n.
void checkPageMarker(const QString& name, int page) {
    // Only the first marker in a name is checked, and names without one may stand on any page; a
    // name containing "_STR2_" placed on page 1 fails.
    static const QRegularExpression marker(QStringLiteral("_STR(\\d+)_"));
    const QRegularExpressionMatch m = marker.match(name);
    if (m.hasMatch() && m.captured(1).toInt() != page)
        throw ParseFailure{QStringLiteral("%1 carries the marker of page %2 but stands on page %3")
                               .arg(name, m.captured(1))
                               .arg(page)};
}

// One index of a grid: a letter running over a range of whole numbers, each step moving the
// cell by (dx, dy).
struct GridIndex {
    QChar name;
    int from = 0;
    int to = 0;
    Offset step;
};

constexpr int kMaxGridValues = 1000;

GridIndex toGridIndex(const QStringList& w, int first) {
    // One lowercase letter and a range whose ends may be negative; "r=1..3 step 0 40" gives r = 1,
    // 2, 3 with cells moving 0, 40 and 80 down.
    static const QRegularExpression range(QStringLiteral("^([a-z])=(-?\\d+)\\.\\.(-?\\d+)$"));
    const QRegularExpressionMatch m = range.match(w[first]);
    if (!m.hasMatch() || w[first + 1] != QLatin1String("step"))
        throw ParseFailure{kGridForm};
    GridIndex g{m.captured(1).at(0), toInt(m.captured(2), "from"), toInt(m.captured(3), "to"),
                Offset{toInt(w[first + 2], "dx"), toInt(w[first + 3], "dy")}};
    if (g.to < g.from)
        throw ParseFailure{
            QStringLiteral("the range %1..%2 of %3 is empty").arg(g.from).arg(g.to).arg(g.name)};
    // At most 1000 values per index: 0..999 passes, 0..1000 fails.
    if (g.to - g.from >= kMaxGridValues)
        throw ParseFailure{
            QStringLiteral("%1 runs over more than %2 values").arg(g.name).arg(kMaxGridValues)};
    return g;
}

// The values of the indices in one cell of a grid.
using CellValues = QList<std::pair<QChar, int>>;

// Gives text such as "grid cell r=2, c=3", appended to a failure's location.
QString describeCell(const CellValues& cell) {
    QStringList parts;
    for (const auto& [name, value] : cell)
        parts << QStringLiteral("%1=%2").arg(name).arg(value);
    return QStringLiteral("grid cell %1").arg(parts.join(QStringLiteral(", ")));
}

// Puts a cell's numbers into a line of a grid's body: {r} is the index, {r+2} and {r-1} the
// index moved by a number, {r:02} the index with leading zeros to two digits.
QString fillCell(const QString& line, const CellValues& cell) {
    // The width after ":0" is one digit from 1 to 9. With r = 3, {r} gives 3, {r+2} gives 5,
    // {r:02} gives 03 and {r-1:02} gives 02; a "}" with no "{" before it is copied as it stands.
    static const QRegularExpression mark(
        QStringLiteral("^([a-z])(?:([+-])(\\d+))?(?::0([1-9]))?$"));
    QString out;
    qsizetype i = 0;
    while (i < line.size()) {
        const qsizetype open = line.indexOf(QLatin1Char('{'), i);
        if (open < 0) {
            out += line.mid(i);
            break;
        }
        out += line.mid(i, open - i);
        const qsizetype close = line.indexOf(QLatin1Char('}'), open);
        const QString inner = close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1);
        const QRegularExpressionMatch m = mark.match(inner);
        // An unclosed brace is reported with the rest of the line.
        if (close < 0 || !m.hasMatch())
            throw ParseFailure{
                QStringLiteral("a grid number is written {r}, {r+2} or {r:02}, not \"%1\"")
                    .arg(line.mid(open, close < 0 ? -1 : close - open + 1))};
        const QChar name = m.captured(1).at(0);
        const auto found =
            std::find_if(cell.begin(), cell.end(), [&](const auto& v) { return v.first == name; });
        if (found == cell.end())
            throw ParseFailure{QStringLiteral("the grid has no index %1").arg(name)};
        int value = found->second;
        if (!m.captured(3).isEmpty())
            value += (m.captured(2) == QLatin1String("-") ? -1 : 1) * m.captured(3).toInt();
        const int width = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
        // Width 0 means no padding at all.
        out += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
        i = close + 1;
    }
    return out;
}

// Only a line that starts with '#' is a comment, so colours such as #rrggbb later in a line
// survive.
QString cleanLine(QString line) {
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    line = line.trimmed();
    return line.startsWith(QLatin1Char('#')) ? QString() : line;
}

// gridEnd needs only the keyword, so this skips splitWords and its checks on quotes.
QString firstWord(const QString& line) {
    return line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).trimmed();
}

ParseFailure locate(const ParseFailure& f, const QString& source, qsizetype line,
                    const QString& where = {}) {
    // A failure inside an included file already names its own place.
    if (f.located)
        return f;
    // Gives "file:line: message", plus the grid cell in parentheses when one is named.
    QString message = QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(f.message);
    if (!where.isEmpty())
        message += QStringLiteral(" (%1)").arg(where);
    return ParseFailure{message, true};
}

class Parser {
public:
    explicit Parser(const IncludeResolver& resolve) : m_resolve(resolve) {}

    // Line numbers reported are i + 1, counted over the raw lines, so blank and comment lines
    // count too.
    void parseFile(const QString& text, const QString& source, int depth) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Each file states its own scale; an included file's statement holds for that file only.
        const bool includerScale = std::exchange(m_fileScale, false);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = cleanLine(lines[i]);
            if (line.isEmpty())
                continue;
            try {
                const QStringList w = splitWords(line);
                // A cleaned line is non-empty and trimmed, so splitting it yields at least one
                // word.
                if (w.first() == QLatin1String("grid")) {
                    const qsizetype end = gridEnd(lines, i, source);
                    // The body is the lines between the grid line and its "end"; i + 2 is the
                    // 1-based number of the body's first line.
                    grid(w, lines.mid(i + 1, end - i - 1), i + 2, source, depth);
                    // Jumps past the body and the "end" line; the loop's ++i moves on to the line
                    // after it.
                    i = end;
                } else if (w.first() == QLatin1String("end")) {
                    throw ParseFailure{QStringLiteral("\"end\" without a \"grid\"")};
                } else {
                    statement(w, depth);
                }
            } catch (const ParseFailure& f) {
                throw locate(f, source, i + 1);
            }
        }
        m_fileScale = includerScale;
    }

    // Only pages that carry something count, so pageCount is the highest page used, and at least 1
    // once objects exist.
    Layout finish() {
        if (m_layout.table.isEmpty())
            throw ParseFailure{QStringLiteral("no \"layout\" statement")};
        if (m_layout.objects.isEmpty())
            throw ParseFailure{QStringLiteral("the layout has no printed objects")};
        for (const LayoutObject& o : m_layout.objects)
            m_layout.pageCount = std::max(m_layout.pageCount, o.page);
        for (const BlankItem& b : m_layout.blank)
            m_layout.pageCount = std::max(m_layout.pageCount, b.page);
        // A column table without rows would print nothing at all.
        for (int k = 1; k <= m_layout.columnCount; ++k)
            if (std::none_of(m_layout.objects.begin(), m_layout.objects.end(),
                             [k](const LayoutObject& o) { return o.column == k; }))
                throw ParseFailure{QStringLiteral("column %1 has no printed objects").arg(k)};
        return m_layout;
    }

private:
    // Header statements need "layout" first; boxes need a page and a stated scale too, which
    // object and blankItem check.
    void statement(const QStringList& w, int depth) {
        const QString& kw = w.first();
        if (kw == QLatin1String("layout")) {
            expectWords(w, 2, "layout <table>");
            // Only the top file may name the table, so an included part can serve more than one
            // layout.
            if (depth > 0)
                throw ParseFailure{QStringLiteral("\"layout\" cannot stand in an included file")};
            if (!m_layout.table.isEmpty())
                throw ParseFailure{QStringLiteral("a second \"layout\" statement")};
            m_layout.table = w[1];
        } else if (kw == QLatin1String("twin")) {
            expectWords(w, 2, "twin <table>");
            requireHeader();
            if (w[1] == m_layout.table)
                throw ParseFailure{QStringLiteral("the twin needs a name of its own")};
            m_layout.dotlessTwin = w[1];
        } else if (kw == QLatin1String("description")) {
            expectWords(w, 2, "description \"<text>\"");
            requireHeader();
            // A second description or forms statement replaces the earlier one.
            m_layout.description = w[1];
        } else if (kw == QLatin1String("forms")) {
            if (w.size() < 2)
                throw ParseFailure{QStringLiteral("expected: forms <form> ...")};
            requireHeader();
            m_layout.forms = w.mid(1);
        } else if (kw == QLatin1String("orientation")) {
            expectWords(w, 2, "orientation portrait|landscape");
            requireHeader();
            // The scale stated so far was checked against the orientation then in force.
            if (m_scaleStated)
                throw ParseFailure{QStringLiteral("\"orientation\" must come before \"scale\"")};
            if (w[1] == QLatin1String("portrait"))
                m_layout.orientation = Orientation::Portrait;
            else if (w[1] == QLatin1String("landscape"))
                m_layout.orientation = Orientation::Landscape;
            else
                throw ParseFailure{QStringLiteral("orientation must be portrait or landscape")};
        } else if (kw == QLatin1String("scale")) {
            expectWords(w, 3, "scale <across> <down>");
            // The flag is per file, so each included file states the scale once for itself and an
            // includer's statement does not cover it.
            if (m_fileScale)
                throw ParseFailure{QStringLiteral("a second \"scale\" statement")};
            // Boxes written for another scale would land elsewhere on the sheet.
            const QString expected = statedScale(m_layout.orientation);
            const QString stated = w.mid(1).join(QLatin1Char(' '));
            if (stated != expected)
                throw ParseFailure{
                    QStringLiteral("a %1 page has %2 pixels per millimetre across and "
                                   "down, not %3")
                        .arg(m_layout.orientation == Orientation::Portrait
                                 ? QStringLiteral("portrait")
                                 : QStringLiteral("landscape"),
                             expected, stated)};
            m_fileScale = true;
            m_scaleStated = true;
        } else if (kw == QLatin1String("columns")) {
            expectWords(w, 2, "columns <n>");
            requireHeader();
            if (m_layout.columnCount > 0)
                throw ParseFailure{QStringLiteral("a second \"columns\" statement")};
            // Must come before any "column" statement, which checks its index against this count.
            m_layout.columnCount = toInt(w[1], "the number of columns");
            if (m_layout.columnCount < 1 || m_layout.columnCount > kMaxColumns)
                throw ParseFailure{QStringLiteral("a page has 1 to %1 columns, not %2")
                                       .arg(kMaxColumns)
                                       .arg(m_layout.columnCount)};
        } else if (kw == QLatin1String("column")) {
            expectWords(w, 2, "column <k>|-");
            if (m_layout.columnCount == 0)
                throw ParseFailure{QStringLiteral("\"column\" needs \"columns <n>\" first")};
            // "-" goes back to whole-page objects; the column stays in force until the next
            // "column", and grids and includes restore it when they end.
            m_column = w[1] == QLatin1String("-") ? 0 : toInt(w[1], "column");
            if (m_column < 0 || m_column > m_layout.columnCount)
                throw ParseFailure{QStringLiteral("column %1 is not one of 1 to %2")
                                       .arg(w[1])
                                       .arg(m_layout.columnCount)};
        } else if (kw == QLatin1String("include")) {
            if (w.size() != 2 && w.size() != 4)
                throw ParseFailure{QStringLiteral("expected: include <file> [<dx> <dy>]")};
            // The offset is added to the current one, so offsets of nested includes and grids add
            // up.
            const Offset by =
                w.size() == 4 ? Offset{toInt(w[2], "dx"), toInt(w[3], "dy")} : Offset{};
            include(w[1], by, depth);
        } else if (kw == QLatin1String("page")) {
            expectWords(w, 2, "page <n>");
            // The page stays in force for the objects that follow; an included file starts on its
            // includer's page unless it states one.
            m_page = toInt(w[1], "page");
            if (m_page < 1)
                throw ParseFailure{QStringLiteral("pages are numbered from 1")};
        } else if (kw == QLatin1String("text")) {
            expectWords(w, 10, "text <name> x1 y1 x2 y2 \"<font>\" <size> <align> <style>");
            LayoutObject o = object(LayoutObject::Kind::Text, w[1], toBox(w, 2, m_offset));
            // Every text row must name a control through "_DATA_"; names are checked as written.
            if (!o.name.contains(QLatin1String("_DATA_")))
                throw ParseFailure{
                    QStringLiteral("%1 names no control (no \"_DATA_\")").arg(o.name)};
            o.fontName = w[6];
            o.fontSize = toFontSize(w[7]);
            o.align = toAlign(w[8]);
            o.style = toStyle(w[9]);
            add(o);
        } else if (kw == QLatin1String("dots")) {
            expectWords(w, 6, "dots <name> x1 y1 x2 y2");
            LayoutObject o = object(LayoutObject::Kind::Dots, w[1], toBox(w, 2, m_offset));
            if (!o.name.contains(kDotsMarker))
                throw ParseFailure{
                    QStringLiteral("a dotted line's name must contain \"%1\"").arg(kDotsMarker)};
            add(o);
        } else if (kw == QLatin1String("emblem") || kw == QLatin1String("seal")) {
            expectWords(w, 5, "emblem|seal x1 y1 x2 y2");
            const bool emblem = kw == QLatin1String("emblem");
            // The emblem and seal have fixed names, so a second one on the layout fails in add as
            // placed twice.
            if (currentPage() != 1)
                throw ParseFailure{
                    QStringLiteral("the emblem and the seal are drawn on page 1 only")};
            add(object(emblem ? LayoutObject::Kind::Emblem : LayoutObject::Kind::Seal,
                       emblem ? QString(kEmblemName) : QString(kSealName), toBox(w, 1, m_offset)));
        } else if (kw == QLatin1String("ramka")) {
            expectWords(w, 5, "ramka x1 y1 x2 y2");
            // The counter runs over the whole layout, grids and includes included; the number is
            // padded to two digits, so 1 gives "GRAFIKA: RAMKA 01" while 161 stays "GRAFIKA: RAMKA
            // 161".
            ++m_frames;
            add(object(
                LayoutObject::Kind::Frame,
                QStringLiteral("%1 %2").arg(kFrameName).arg(m_frames, 2, 10, QLatin1Char('0')),
                toBox(w, 1, m_offset)));
        } else if (kw == QLatin1String("frame") || kw == QLatin1String("rule")) {
            expectWords(w, 7, "frame|rule x1 y1 x2 y2 <pen width> <colour>");
            BlankItem b = blankItem(kw == QLatin1String("frame") ? BlankItem::Kind::Frame
                                                                 : BlankItem::Kind::Rule);
            // A rule is a line between two points, so its "box" may be flat.
            b.box = b.kind == BlankItem::Kind::Frame
                        ? toBox(w, 1, m_offset)
                        : Box{toInt(w[1], "x1") + m_offset.dx, toInt(w[2], "y1") + m_offset.dy,
                              toInt(w[3], "x2") + m_offset.dx, toInt(w[4], "y2") + m_offset.dy};
            b.penWidth = toInt(w[5], "pen width");
            if (b.penWidth < 1)
                throw ParseFailure{QStringLiteral("pen width must be at least 1")};
            b.colour = toColour(w[6]);
            m_layout.blank.append(b);
        } else if (kw == QLatin1String("fill") || kw == QLatin1String("waves")) {
            expectWords(w, 6, "fill|waves x1 y1 x2 y2 <colour>");
            BlankItem b = blankItem(kw == QLatin1String("fill") ? BlankItem::Kind::Fill
                                                                : BlankItem::Kind::Waves);
            b.box = toBox(w, 1, m_offset);
            b.colour = toColour(w[5]);
            m_layout.blank.append(b);
        } else if (kw == QLatin1String("poly")) {
            // The colour and at least three points: "poly" and the colour plus six numbers make
            // eight words, and an even count means whole pairs.
            if (w.size() < 8 || w.size() % 2 != 0)
                throw ParseFailure{QStringLiteral("expected: poly <colour> x y x y x y ...")};
            BlankItem b = blankItem(BlankItem::Kind::Polygon);
            b.colour = toColour(w[1]);
            for (qsizetype i = 2; i < w.size(); i += 2)
                b.points.append(
                    QPoint(toInt(w[i], "x") + m_offset.dx, toInt(w[i + 1], "y") + m_offset.dy));
            m_layout.blank.append(b);
        } else if (kw == QLatin1String("print")) {
            expectWords(w, 11,
                        "print x1 y1 x2 y2 \"<font>\" <size> <align> <style> <colour> \"<text>\"");
            BlankItem b = blankItem(BlankItem::Kind::Print);
            b.box = toBox(w, 1, m_offset);
            b.fontName = w[5];
            b.fontSize = toFontSize(w[6]);
            b.align = toAlign(w[7]);
            b.style = toStyle(w[8]);
            b.colour = toColour(w[9]);
            b.text = w[10];
            m_layout.blank.append(b);
        } else {
            throw ParseFailure{QStringLiteral("unknown statement \"%1\"").arg(kw)};
        }
    }

    // The line of the "end" that closes the grid opened on line `open`.
    static qsizetype gridEnd(const QStringList& lines, qsizetype open, const QString& source) {
        // Only the first word of each cleaned line is looked at, so comment lines are skipped and
        // a nested grid is reported at its own line.
        for (qsizetype j = open + 1; j < lines.size(); ++j) {
            const QString kw = firstWord(cleanLine(lines[j]));
            if (kw == QLatin1String("end"))
                return j;
            if (kw == QLatin1String("grid"))
                throw locate(ParseFailure{QStringLiteral("a grid cannot stand inside a grid")},
                             source, j + 1);
        }
        throw ParseFailure{QStringLiteral("the grid has no \"end\"")};
    }

    // Repeats the body once per cell, the first index outermost; the body's boxes are those of
    // the first cell, and each step of an index moves them by that index's step.
    void grid(const QStringList& head, const QStringList& body, qsizetype firstLine,
              const QString& source, int depth) {
        // Five words for one index, e.g. "grid r=1..3 step 0 40", nine for two.
        if (head.size() != 5 && head.size() != 9)
            throw ParseFailure{kGridForm};
        QList<GridIndex> indices{toGridIndex(head, 1)};
        if (head.size() == 9)
            indices.append(toGridIndex(head, 5));
        if (indices.size() == 2 && indices[0].name == indices[1].name)
            throw ParseFailure{QStringLiteral("the grid names %1 twice").arg(indices[0].name)};
        if (std::none_of(body.begin(), body.end(),
                         [](const QString& l) { return !cleanLine(l).isEmpty(); }))
            throw ParseFailure{QStringLiteral("the grid repeats nothing")};

        const Offset outer = m_offset;
        const int column = m_column;
        const GridIndex& a = indices.first();
        // A missing second index runs once with j = 0, and its terms in the offset are zero.
        const GridIndex b = indices.size() == 2 ? indices[1] : GridIndex{QChar(), 0, 0, {}};
        for (int i = a.from; i <= a.to; ++i) {
            for (int j = b.from; j <= b.to; ++j) {
                CellValues cell{{a.name, i}};
                if (indices.size() == 2)
                    cell.append({b.name, j});
                // With the outer offset (10, 0), r=1..3 step 0 40 and c=1..2 step 100 0, the cell
                // r=3, c=2 gets dx 10 + 0 + 100 = 110 and dy 0 + 80 + 0 = 80.
                m_offset = Offset{outer.dx + (i - a.from) * a.step.dx + (j - b.from) * b.step.dx,
                                  outer.dy + (i - a.from) * a.step.dy + (j - b.from) * b.step.dy};
                for (qsizetype k = 0; k < body.size(); ++k) {
                    const QString line = cleanLine(body[k]);
                    if (line.isEmpty())
                        continue;
                    try {
                        // Numbers are filled in before splitting, so marks inside quoted texts are
                        // replaced too.
                        const QStringList w = splitWords(fillCell(line, cell));
                        // Statements that change the header, the page or the file being read
                        // cannot repeat; "column" can, and is restored after the grid.
                        if (!kGridStatements.contains(w.first()))
                            throw ParseFailure{
                                QStringLiteral("\"%1\" cannot stand in a grid").arg(w.first())};
                        statement(w, depth);
                    } catch (const ParseFailure& f) {
                        // firstLine + k is the file's own line number of body[k].
                        throw locate(f, source, firstLine + k, describeCell(cell));
                    }
                }
            }
        }
        m_offset = outer;
        m_column = column;
    }

    void requireHeader() const {
        if (m_layout.table.isEmpty())
            throw ParseFailure{QStringLiteral("\"layout <table>\" must come first")};
    }

    int currentPage() const {
        if (m_page == 0)
            throw ParseFailure{QStringLiteral("\"page <n>\" must come before the page's contents")};
        return m_page;
    }

    // A file's boxes are page pixels at the scale it states before them.
    void requireScale() const {
        if (!m_fileScale)
            throw ParseFailure{
                QStringLiteral("\"scale <across> <down>\" must come before the file's first box")};
    }

    // The header is checked first, then the page, then the scale, so a file missing several of
    // them reports the first.
    LayoutObject object(LayoutObject::Kind kind, const QString& name, const Box& box) const {
        requireHeader();
        LayoutObject o;
        o.kind = kind;
        o.name = name;
        o.page = currentPage();
        requireScale();
        o.column = m_column;
        o.box = box;
        // Rows that draw no text still carry a font in the calibration table.
        o.fontName = QStringLiteral("Times New Roman");
        // These are the defaults of rows that draw no text; the "text" statement replaces them
        // with its own font.
        o.fontSize = kind == LayoutObject::Kind::Dots ? 14 : 12;
        checkPageMarker(name, o.page);
        return o;
    }

    BlankItem blankItem(BlankItem::Kind kind) const {
        requireHeader();
        BlankItem b;
        b.kind = kind;
        b.page = currentPage();
        requireScale();
        return b;
    }

    // Only printed objects go through here; blank items have no names and are appended directly.
    void add(const LayoutObject& o) {
        // The calibration table's fields: a name of 255 characters, a font name of 99.
        if (o.name.size() > kMaxObjectName)
            throw ParseFailure{QStringLiteral("the name %1 is longer than %2 characters")
                                   .arg(o.name)
                                   .arg(kMaxObjectName)};
        if (o.fontName.size() > CalibEntry::kMaxFontName)
            throw ParseFailure{QStringLiteral("the font name %1 is longer than %2 characters")
                                   .arg(o.fontName)
                                   .arg(CalibEntry::kMaxFontName)};
        // The calibration editor writes a row back by its name, so names must be unique.
        if (m_names.contains(o.name))
            throw ParseFailure{QStringLiteral("%1 is placed twice").arg(o.name)};
        m_names.insert(o.name);
        m_layout.objects.append(o);
    }

    void include(const QString& file, const Offset& by, int depth) {
        // m_including holds only the files now being read, so one file may be included several
        // times one after another, but not inside itself; going past eight levels is reported the
        // same way.
        if (depth >= kMaxIncludeDepth || m_including.contains(file))
            throw ParseFailure{QStringLiteral("%1 includes itself").arg(file)};
        // An empty resolver finds no file at all.
        const std::optional<QString> text = m_resolve ? m_resolve(file) : std::nullopt;
        if (!text)
            throw ParseFailure{QStringLiteral("no file %1 to include").arg(file)};
        // The included file keeps its own page and column; the includer's stay as they were.
        const int page = m_page;
        const int column = m_column;
        const Offset outer = m_offset;
        // The included file's boxes move by the includer's offset plus this one.
        m_offset = Offset{outer.dx + by.dx, outer.dy + by.dy};
        m_including.insert(file);
        parseFile(*text, file, depth + 1);
        m_including.remove(file);
        m_page = page;
        m_column = column;
        m_offset = outer;
    }

    // A reference: the resolver must outlive the Parser, which holds for the single parseLayout
    // call.
    const IncludeResolver& m_resolve;
    Layout m_layout;
    int m_page = 0;
    int m_column = 0; // the column of the objects that follow, 0 for the whole page only
    Offset m_offset;  // where the statements being read are moved to
    QSet<QString> m_names;
    int m_frames = 0;           // printed frames so far, for their numbers
    bool m_fileScale = false;   // the file being read has stated its scale
    // Kept across files so that "orientation" cannot follow a scale stated in any file, including
    // an included one.
    bool m_scaleStated = false; // some file of the layout has
    QSet<QString> m_including;
};

} // namespace

// error is written only on failure. Failures from finish carry no line and get just the source
// name in front; any others already name their file and line.
std::optional<Layout> parseLayout(const QString& text, const QString& sourceName,
                                  const IncludeResolver& resolve, QString& error) {
    Parser parser(resolve);
    try {
        parser.parseFile(text, sourceName, 0);
        return parser.finish();
    } catch (const ParseFailure& f) {
        error = f.located ? f.message : QStringLiteral("%1: %2").arg(sourceName, f.message);
        return std::nullopt;
    }
}

} // namespace morv::layouts
