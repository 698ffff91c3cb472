/*
 * Generates the class-page fields, their printed texts and their calibration samples from compact
 * tables. kBlocks drives buildFields, which expands each block into edits, combos or memos for one
 * or two columns in the page's order, and fields() keeps the one-column and two-column lists.
 * declaration() lists the page's labels first, with an Lp label for each row from 1 to 45 placed
 * between the row's headings and its captions, then the field controls. pageSpec maps pages 2 to 5
 * to their forms, and the sample functions fill a per-stem pattern with row, column and memo line.
 */
#include "forms/classpage_description.h"

#include <array>
#include <stdexcept>

namespace morv::forms::classpage {
namespace {

using cert::Scale;

// The fields of a column, in the order of the page: each block gives its fields for column 1,
// then for column 2 (a numbered row: its shared description, then its grade in each column).
enum class Block {
    Head,  // one edit per column: "Rok1", "Rok2"
    Grade, // one combo per column: "ZachowanieOcn1"
    Rows,  // numbered rows: a description edit and a grade combo per column
    Memo,  // one memo per column: "Szczegolne1"
};

struct BlockSpec {
    Block block;
    const char* stem;
    const char* descriptionStem = nullptr;
    Scale scale = Scale::None;
    // The row count of a Rows block, or the lineLimit given to each memo of a Memo block; Head and
    // Grade blocks leave it at 0.
    int count = 0; // rows of a Rows block, lines kept by a Memo block
};

// The order here is the order of the built list and so of the declaration: one column yields 85
// fields (5 heads, 2 grades, 37 rows of 2, 4 memos), two columns yield 133.
constexpr BlockSpec kBlocks[] = {
    {Block::Head, "Rok"},
    {Block::Head, "Klasa"},
    {Block::Head, "NrDziennika"},
    {Block::Grade, "ZachowanieOcn", nullptr, Scale::Behaviour},
    {Block::Grade, "ReligiaOcn", nullptr, Scale::Religion},
    {Block::Rows, "EduOcn", "EduOpis", Scale::Subject, 33},
    {Block::Rows, "PrzedUzupOcn", "PrzedUzupOpis", Scale::Subject, 2},
    {Block::Rows, "DodEduOcn", "DodEduOpis", Scale::Subject, 2},
    {Block::Memo, "Szczegolne", nullptr, Scale::None, 3},
    {Block::Head, "GodzOpuszczoneOgolem"},
    {Block::Head, "OpuszczoneNieusp"},
    {Block::Memo, "InfoOEgzaminach", nullptr, Scale::None, 7},
    {Block::Memo, "DataUchwaly", nullptr, Scale::None, 5},
    // Spelled so: a field of its own, not the examinations memo above.
    {Block::Memo, "InfoOEgazminach", nullptr, Scale::None, 5},
};

// Kind picks the suffix; any kind other than Memo or Combo is named as an edit.
QString controlName(const QString& variable, ControlKind kind) {
    const char* marker = kind == ControlKind::Memo    ? "MEMO"
                         : kind == ControlKind::Combo ? "COMBOBOX"
                                                      : "EDIT";
    return QStringLiteral("ZMIENNA_%1_DATA_%2").arg(variable, QLatin1String(marker));
}

// For example, the Head "Rok" in column 2 gives Rok2, and EduOpis row 5 (column 0) gives EduOpis5.
// The EduOcn grade of row 5 is EduOcn5 on a one-column page but EduOcn51 and EduOcn52 on a
// two-column page.
Field field(const QString& stem, ControlKind kind, int row, int column, int columns) {
    // A numbered row's grade carries the column digit only where there are two columns.
    QString variable = stem;
    if (row > 0)
        variable += QString::number(row);
    if (column > 0 && (row == 0 || columns == 2))
        variable += QString::number(column);
    Field f{controlName(variable, kind), kind, stem, row, column};
    // The typing limit goes to combos and to per-column edits; memos and the shared row
    // descriptions in column 0 get none.
    if (kind != ControlKind::Memo && !(kind == ControlKind::Edit && column == 0))
        f.limit = kTypingLimit;
    return f;
}

QList<Field> buildFields(int columns) {
    QList<Field> all;
    for (const BlockSpec& b : kBlocks) {
        const QString stem = QLatin1String(b.stem);
        switch (b.block) {
        case Block::Head:
            for (int c = 1; c <= columns; ++c)
                all.append(field(stem, ControlKind::Edit, 0, c, columns));
            break;
        case Block::Grade:
            for (int c = 1; c <= columns; ++c) {
                all.append(field(stem, ControlKind::Combo, 0, c, columns));
                // last() is the field just appended; scale and lineLimit are set here because
                // field() does not take them.
                all.last().scale = b.scale;
            }
            break;
        case Block::Rows:
            for (int r = 1; r <= b.count; ++r) {
                // The description edit comes first, then the row's grade in each column, following
                // the page from left to right.
                all.append(
                    field(QLatin1String(b.descriptionStem), ControlKind::Edit, r, 0, columns));
                for (int c = 1; c <= columns; ++c) {
                    all.append(field(stem, ControlKind::Combo, r, c, columns));
                    all.last().scale = b.scale;
                }
            }
            break;
        case Block::Memo:
            for (int c = 1; c <= columns; ++c) {
                all.append(field(stem, ControlKind::Memo, 0, c, columns));
                all.last().lineLimit = b.count;
            }
            break;
        }
    }
    return all;
}

// The printed texts of the table, top to bottom (the page number's caption is the page's own).
struct Text {
    const char* name;
    const char* caption;
};

// clang-format off
constexpr Text kHeadTexts[] = {
    {"RokSzkolny", "Rok szkolny"},
    {"Klasa", "Klasa (słownie)"},
    {"NrDziennika", "Nr kolejny w dzienniku lekcyjnym"},
    {"LpNaglowek", "Lp."},
    {"ZajeciaNaglowek", "Zajęcia edukacyjne"},
    {"Wyniki1Naglowek", "Wyniki klasyfikacji rocznej"},
};
// Added only on the two-column page.
constexpr Text kFinalColumnHead = {"Wyniki2Naglowek", "Wyniki klasyfikacji końcowej"};

// The texts of the numbered rows, by row number; a section's heading stands above the number of
// its first row.
struct RowText {
    // The row number a text belongs to; heading texts go before that row's Lp label, the others
    // after it.
    int lp;
    Text text;
    bool heading = false;
};
constexpr RowText kRowTexts[] = {
    {1, {"Zachowanie", "Zachowanie"}},
    {2, {"Religia", "Religia / etyka"}},
    {3, {"Obowiazkowe", "Obowiązkowe zajęcia edukacyjne"}, true},
    {36, {"PrzedUzup", "przedmioty uzupełniające:"}, true},
    {38, {"DodEdu", "Dodatkowe zajęcia edukacyjne"}, true},
    {40, {"Szczegolne", "Szczególne osiągnięcia"}},
    {41, {"GodzOgolem", "Liczba godzin opuszczonych: ogółem"}},
    {41, {"GodzNieusp", "w tym nieusprawiedliwionych"}},
    {42, {"Egzaminy1", "Informacja o:"}},
    {42, {"Egzaminy2", "egzaminach poprawkowych,"}},
    {42, {"Egzaminy3", "egzaminach klasyfikacyjnych,"}},
    {42, {"Egzaminy4", "sprawdzianach wiadomości i umiejętności"}},
    {42, {"Egzaminy5", "(zajęcia edukacyjne, ocena, data)"}},
    {43, {"Uchwala1", "Data uchwały rady pedagogicznej:"}},
    {43, {"Uchwala2", "o promowaniu do klasy programowo wyższej"}},
    {43, {"Uchwala3", "o niepromowaniu do klasy programowo wyższej"}},
    {43, {"Uchwala4", "o ukończeniu szkoły"}},
    {43, {"Uchwala5", "o nieukończeniu szkoły"}},
    {44, {"Podpis1", "Data i podpis osoby"}},
    {44, {"Podpis2", "wypełniającej arkusz ocen"}},
    {45, {"Kwalifikacje1", "Informacja o zdanym egzaminie potwierdzającym"}},
    {45, {"Kwalifikacje2", "kwalifikacje zawodowe"}},
};
// clang-format on
constexpr int kLastLp = 45;

QString labelName(const QString& shortName) {
    return QStringLiteral("STALY_%1_DATA_LABEL").arg(shortName);
}

// Only the name and caption are set; labels carry no limit, items, page or box here.
ControlDesc label(const QString& shortName, const QString& caption) {
    return {ControlKind::Label, labelName(shortName), 0, {}, caption};
}

ControlDesc label(const Text& t) {
    return label(QLatin1String(t.name), QString::fromUtf8(t.caption));
}

// The calibration preview's sample texts, by stem: {r} is the row, {c} the column, {k} a
// memo's line; the one-column page writes some of them differently.
struct Sample {
    const char* stem;
    const char* oneColumn;
    const char* twoColumns; // null: as on the one-column page
    int lines = 0;          // memo lines appended
};

// clang-format off
constexpr Sample kSamples[] = {
    {"Rok", "rok{c}", nullptr},
    {"Klasa", "klasa{c}", nullptr},
    {"NrDziennika", "nr dziennika{c}", nullptr},
    {"ZachowanieOcn", "zachowanie{c}", nullptr},
    {"ReligiaOcn", "religia{c}", nullptr},
    {"EduOpis", " edu. opis {r}", nullptr},
    {"EduOcn", "edu. ocn {r}", "edu. ocn {r}{c}"},
    {"PrzedUzupOpis", "przed. uzup. opis {r}", nullptr},
    {"PrzedUzupOcn", "przed. uzup. ocn {r}", "przed. uzup. ocn {r}{c}"},
    {"DodEduOpis", "dod opis {r}", nullptr},
    {"DodEduOcn", "dod ocn {r}", "dod ocn {r}{c}"},
    {"GodzOpuszczoneOgolem", "ogolem{c}", "ogolem {c}"},
    {"OpuszczoneNieusp", "nieusp{c}", "nieusp {c}"},
    {"Szczegolne", "szczegolne{c} linia{k}", nullptr, 5},
    {"InfoOEgzaminach", "egzaminy{c} linia{k}", nullptr, 7},
    {"DataUchwaly", "uchawala{c} linia{k}", nullptr, 6},
    {"InfoOEgazminach", "info. o egzam. linia {k}", "info. o egzam. {c} linia {k}", 5},
};
// clang-format on

const Sample& sampleOf(const Field& f) {
    // Field stems, description stems included, are matched against kSamples.
    for (const Sample& s : kSamples)
        if (f.stem == QLatin1String(s.stem))
            return s;
    // A stem without a sample throws, so every stem in kBlocks needs an entry in kSamples.
    throw std::logic_error("no sample for " + f.name.toStdString());
}

QString fillIn(const Sample& s, int columns, int row, int column, int line) {
    // The two-column pattern applies only on a two-column page and only when the sample has one.
    // For example, EduOcn row 7 in column 2 reads "edu. ocn 72" there, while on a one-column page
    // it reads "edu. ocn 7".
    QString text = QString::fromUtf8(columns == 2 && s.twoColumns ? s.twoColumns : s.oneColumn);
    text.replace(QLatin1String("{r}"), QString::number(row));
    text.replace(QLatin1String("{c}"), QString::number(column));
    text.replace(QLatin1String("{k}"), QString::number(line));
    return text;
}

} // namespace

const QList<Field>& fields(int columns) {
    // Each list is built once; any column count other than 2, including 0 or 3, gets the
    // one-column list.
    static const QList<Field> one = buildFields(1);
    static const QList<Field> two = buildFields(2);
    return columns == 2 ? two : one;
}

QList<ControlDesc> declaration(int columns, const QString& pageLabel) {
    QList<ControlDesc> d;
    // The page-number label comes first, captioned with the caller's page label.
    d.append(label(QStringLiteral("Strona"), pageLabel));
    for (const Text& t : kHeadTexts)
        d.append(label(t));
    if (columns == 2)
        d.append(label(kFinalColumnHead));
    // Called twice for each row number, once for the headings and once for the captions. Row 3
    // gives Obowiazkowe, then Lp3 "3."; row 41 gives Lp41, then GodzOgolem and GodzNieusp; row 4
    // gives only Lp4.
    const auto rowTexts = [&d](int lp, bool headings) {
        for (const RowText& t : kRowTexts)
            if (t.lp == lp && t.heading == headings)
                d.append(label(t.text));
    };
    for (int lp = 1; lp <= kLastLp; ++lp) {
        rowTexts(lp, true);
        d.append(label(QStringLiteral("Lp%1").arg(lp), QStringLiteral("%1.").arg(lp)));
        rowTexts(lp, false);
    }
    // The field controls follow all the labels in buildFields order; each gets its kind, name,
    // limit and scale items.
    for (const Field& f : fields(columns)) {
        ControlDesc c{f.kind, f.name, f.limit};
        c.items = cert::scaleItems(f.scale);
        d.append(c);
    }
    return d;
}

const PageSpec& pageSpec(int page) {
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    static const std::array<PageSpec, 4> pages = {{
        {2,
         1,
         u("str. 2"),
         {u("MEN-I/27a/2 Klasa 1"), u("MEN-I/27a/2 Klasa 1 z wyr.")},
         {u("TFKlasa1a"), u("TFKlasa1awyr")},
         u("arkusz_str2b_4b")},
        {3,
         1,
         u("str. 3"),
         {u("MEN-I/27a/2 Klasa 2"), u("MEN-I/27a/2 Klasa 2 z wyr.")},
         {u("TFKlasa2a"), u("TFKlasa2awyr")},
         u("arkusz_str2b_4b")},
        {4,
         1,
         u("str. 4"),
         {u("MEN-I/27a/2 Klasa 3"), u("MEN-I/27a/2 Klasa 3 z wyr.")},
         {u("TFKlasa3a"), u("TFKlasa3awyr")},
         u("arkusz_str2b_4b")},
        {5,
         2,
         u("str. 5"),
         {u("MEN-I/28a/2 Koniec"), u("MEN-I/28a/2 Koniec wyr")},
         {u("TFKonieca"), u("TFKoniecawyr")},
         u("arkusz_str5b")},
    }};
    // Only pages 2 to 5 exist, stored from index 0, so page 4 maps to index 2; any other page
    // throws.
    if (page < 2 || page > 5)
        throw std::logic_error("no class page " + std::to_string(page));
    return pages[std::size_t(page - 2)];
}

QString sampleText(const Field& f, int columns) {
    return fillIn(sampleOf(f), columns, f.row, f.column, 0);
}

QString sampleLine(const Field& f, int columns, int line) {
    return fillIn(sampleOf(f), columns, f.row, f.column, line);
}

int sampleLineCount(const Field& f) {
    // The number of memo lines the preview appends; stems without a count give 0.
    return sampleOf(f).lines;
}

} // namespace morv::forms::classpage
