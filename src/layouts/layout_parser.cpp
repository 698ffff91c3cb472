#include "layouts/layout_parser.h"

#include <QRegularExpression>
#include <QSet>

namespace morv::layouts {
namespace {

constexpr int kMaxIncludeDepth = 8;
constexpr qsizetype kMaxObjectName = 255;

struct ParseFailure {
    QString message;
    bool located = false; // the message already names its file and line
};

// Splits one line into words; quoted words keep their blanks.
QStringList splitWords(const QString& line) {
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

int toInt(const QString& word, const char* what) {
    bool ok = false;
    const int v = word.toInt(&ok);
    if (!ok)
        throw ParseFailure{
            QStringLiteral("%1 must be a whole number, not \"%2\"").arg(QLatin1String(what), word)};
    return v;
}

Box toBox(const QStringList& w, int first) {
    Box b{toInt(w[first], "x1"), toInt(w[first + 1], "y1"), toInt(w[first + 2], "x2"),
          toInt(w[first + 3], "y2")};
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
    static const QRegularExpression marker(QStringLiteral("_STR(\\d+)_"));
    const QRegularExpressionMatch m = marker.match(name);
    if (m.hasMatch() && m.captured(1).toInt() != page)
        throw ParseFailure{QStringLiteral("%1 carries the marker of page %2 but stands on page %3")
                               .arg(name, m.captured(1))
                               .arg(page)};
}

class Parser {
public:
    explicit Parser(const IncludeResolver& resolve) : m_resolve(resolve) {}

    void parseFile(const QString& text, const QString& source, int depth) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
                continue;
            try {
                statement(splitWords(trimmed), depth);
            } catch (const ParseFailure& f) {
                // A failure inside an included file already names its own place.
                if (f.located)
                    throw;
                throw ParseFailure{
                    QStringLiteral("%1:%2: %3").arg(source).arg(i + 1).arg(f.message), true};
            }
        }
    }

    Layout finish() {
        if (m_layout.table.isEmpty())
            throw ParseFailure{QStringLiteral("no \"layout\" statement")};
        if (m_layout.objects.isEmpty())
            throw ParseFailure{QStringLiteral("the layout has no printed objects")};
        for (const LayoutObject& o : m_layout.objects)
            m_layout.pageCount = std::max(m_layout.pageCount, o.page);
        for (const BlankItem& b : m_layout.blank)
            m_layout.pageCount = std::max(m_layout.pageCount, b.page);
        return m_layout;
    }

private:
    void statement(const QStringList& w, int depth) {
        const QString& kw = w.first();
        if (kw == QLatin1String("layout")) {
            expectWords(w, 2, "layout <table>");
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
            m_layout.description = w[1];
        } else if (kw == QLatin1String("forms")) {
            if (w.size() < 2)
                throw ParseFailure{QStringLiteral("expected: forms <form> ...")};
            requireHeader();
            m_layout.forms = w.mid(1);
        } else if (kw == QLatin1String("orientation")) {
            expectWords(w, 2, "orientation portrait|landscape");
            requireHeader();
            if (w[1] == QLatin1String("portrait"))
                m_layout.orientation = Orientation::Portrait;
            else if (w[1] == QLatin1String("landscape"))
                m_layout.orientation = Orientation::Landscape;
            else
                throw ParseFailure{QStringLiteral("orientation must be portrait or landscape")};
        } else if (kw == QLatin1String("include")) {
            expectWords(w, 2, "include <file>");
            include(w[1], depth);
        } else if (kw == QLatin1String("page")) {
            expectWords(w, 2, "page <n>");
            m_page = toInt(w[1], "page");
            if (m_page < 1)
                throw ParseFailure{QStringLiteral("pages are numbered from 1")};
        } else if (kw == QLatin1String("text")) {
            expectWords(w, 10, "text <name> x1 y1 x2 y2 \"<font>\" <size> <align> <style>");
            LayoutObject o = object(LayoutObject::Kind::Text, w[1], toBox(w, 2));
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
            LayoutObject o = object(LayoutObject::Kind::Dots, w[1], toBox(w, 2));
            if (!o.name.contains(kDotsMarker))
                throw ParseFailure{
                    QStringLiteral("a dotted line's name must contain \"%1\"").arg(kDotsMarker)};
            add(o);
        } else if (kw == QLatin1String("emblem") || kw == QLatin1String("seal")) {
            expectWords(w, 5, "emblem|seal x1 y1 x2 y2");
            const bool emblem = kw == QLatin1String("emblem");
            if (currentPage() != 1)
                throw ParseFailure{
                    QStringLiteral("the emblem and the seal are drawn on page 1 only")};
            add(object(emblem ? LayoutObject::Kind::Emblem : LayoutObject::Kind::Seal,
                       emblem ? QString(kEmblemName) : QString(kSealName), toBox(w, 1)));
        } else if (kw == QLatin1String("ramka")) {
            expectWords(w, 5, "ramka x1 y1 x2 y2");
            ++m_frames;
            add(object(
                LayoutObject::Kind::Frame,
                QStringLiteral("%1 %2").arg(kFrameName).arg(m_frames, 2, 10, QLatin1Char('0')),
                toBox(w, 1)));
        } else if (kw == QLatin1String("frame") || kw == QLatin1String("rule")) {
            expectWords(w, 7, "frame|rule x1 y1 x2 y2 <pen width> <colour>");
            BlankItem b = blankItem(kw == QLatin1String("frame") ? BlankItem::Kind::Frame
                                                                 : BlankItem::Kind::Rule);
            // A rule is a line between two points, so its "box" may be flat.
            b.box = b.kind == BlankItem::Kind::Frame ? toBox(w, 1)
                                                     : Box{toInt(w[1], "x1"), toInt(w[2], "y1"),
                                                           toInt(w[3], "x2"), toInt(w[4], "y2")};
            b.penWidth = toInt(w[5], "pen width");
            if (b.penWidth < 1)
                throw ParseFailure{QStringLiteral("pen width must be at least 1")};
            b.colour = toColour(w[6]);
            m_layout.blank.append(b);
        } else if (kw == QLatin1String("fill") || kw == QLatin1String("waves")) {
            expectWords(w, 6, "fill|waves x1 y1 x2 y2 <colour>");
            BlankItem b = blankItem(kw == QLatin1String("fill") ? BlankItem::Kind::Fill
                                                                : BlankItem::Kind::Waves);
            b.box = toBox(w, 1);
            b.colour = toColour(w[5]);
            m_layout.blank.append(b);
        } else if (kw == QLatin1String("poly")) {
            if (w.size() < 8 || w.size() % 2 != 0)
                throw ParseFailure{QStringLiteral("expected: poly <colour> x y x y x y ...")};
            BlankItem b = blankItem(BlankItem::Kind::Polygon);
            b.colour = toColour(w[1]);
            for (qsizetype i = 2; i < w.size(); i += 2)
                b.points.append(QPoint(toInt(w[i], "x"), toInt(w[i + 1], "y")));
            m_layout.blank.append(b);
        } else if (kw == QLatin1String("print")) {
            expectWords(w, 11,
                        "print x1 y1 x2 y2 \"<font>\" <size> <align> <style> <colour> \"<text>\"");
            BlankItem b = blankItem(BlankItem::Kind::Print);
            b.box = toBox(w, 1);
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

    void requireHeader() const {
        if (m_layout.table.isEmpty())
            throw ParseFailure{QStringLiteral("\"layout <table>\" must come first")};
    }

    int currentPage() const {
        if (m_page == 0)
            throw ParseFailure{QStringLiteral("\"page <n>\" must come before the page's contents")};
        return m_page;
    }

    LayoutObject object(LayoutObject::Kind kind, const QString& name, const Box& box) const {
        requireHeader();
        LayoutObject o;
        o.kind = kind;
        o.name = name;
        o.page = currentPage();
        o.box = box;
        // Rows that draw no text still carry a font in the calibration table.
        o.fontName = QStringLiteral("Times New Roman");
        o.fontSize = kind == LayoutObject::Kind::Dots ? 14 : 12;
        checkPageMarker(name, o.page);
        return o;
    }

    BlankItem blankItem(BlankItem::Kind kind) const {
        requireHeader();
        BlankItem b;
        b.kind = kind;
        b.page = currentPage();
        return b;
    }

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

    void include(const QString& file, int depth) {
        if (depth >= kMaxIncludeDepth || m_including.contains(file))
            throw ParseFailure{QStringLiteral("%1 includes itself").arg(file)};
        const std::optional<QString> text = m_resolve ? m_resolve(file) : std::nullopt;
        if (!text)
            throw ParseFailure{QStringLiteral("no file %1 to include").arg(file)};
        // The included file keeps its own page context; the includer's page stays as it was.
        const int page = m_page;
        m_including.insert(file);
        parseFile(*text, file, depth + 1);
        m_including.remove(file);
        m_page = page;
    }

    const IncludeResolver& m_resolve;
    Layout m_layout;
    int m_page = 0;
    QSet<QString> m_names;
    int m_frames = 0; // printed frames so far, for their numbers
    QSet<QString> m_including;
};

} // namespace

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
