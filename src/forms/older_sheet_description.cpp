/*
 * Describes the controls of pages 2 to 7 of the older sheet as plain data tables. gradePage() and
 * continuationPage() turn the head, row, memo and caption tables into ControlDesc lists, and
 * declaration() picks one by page and adds the page-number label. The name builders edit(), memo()
 * and grade() make the stored names that splitName() takes apart again, so memoLineLimit() and
 * sample() can map a control's name back to its table entry. Labels carry their printed text;
 * edits and memos carry only a name.
 */
#include "forms/older_sheet_description.h"

#include "layouts/document_catalogue.h"

#include <QRegularExpression>

namespace morv::forms::oldersheet {
namespace {

// Decodes a UTF-8 literal, so captions with non-ASCII letters keep them.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// label("Lp1") gives "STALY_Lp1_DATA_LABEL"; every fixed text's name is built this way.
QString label(const QString& name) {
    return QStringLiteral("STALY_%1_DATA_LABEL").arg(name);
}

// A per-column head field of a grade page, with the pages that have it.
struct Head {
    const char* field;
    bool onPage2;
};
// Page 2 skips only WynKlasyfikacji, so it gets 5 heads times 4 columns = 20 head edits; pages 4
// and 6 get 24.
constexpr Head kHeads[] = {
    {"RokSzkolny", true},       {"Klasa", true},      {"NrDziennika", true},
    {"WynKlasyfikacji", false}, {"Zachowanie", true}, {"Religia", true},
};

inline constexpr int kGradeRows = 28;    // subject rows 1 to 28 on a grade page
inline constexpr int kFirstMoreRow = 29; // and 29 to 39 on its continuation page
inline constexpr int kLastMoreRow = 39;
inline constexpr int kActivities = 3;   // extra activities
inline constexpr int kFirstGradeLp = 1; // printed row numbers of a grade page
inline constexpr int kLastGradeLp = 30;
inline constexpr int kFirstMoreLp = 31; // and of a continuation page
inline constexpr int kLastMoreLp = 49;

// A fixed printed text, or a run of them numbered from 1 with one caption each.
struct Caption {
    const char* name;
    QStringList captions; // one: a single label named `name`; more: name1, name2 ...
};

QList<Caption> gradeCaptions() {
    return {
        {"RokSzkolny", {u("Rok szkolny")}},
        {"KlasaSemestr", {u("Klasa / semestr (słownie)")}},
        {"NrWDzienniku", {u("Nr kolejny w dzienniku lekcyjnym")}},
    };
}

QList<Caption> continuationCaptions() {
    return {
        {"DodZajEdu", {u("Dodatkowe zajęcia edukacyjne")}},
        {"Szczegolne", {u("Szczególne osiągnięcia")}},
        {"Godziny", {u("Liczba"), u("opuszczo-"), u("nych"), u("godzin")}},
        {"Ogolem", {u("ogółem")}},
        {"WTym", {u("w tym nieuspra-")}},
        {"Nieusprawiedliwionych", {u("wiedliwionych")}},
        {"InfoOEgzaminach",
         {u("Informacje o:"), u("1) egzaminach:"), u("a) poprawkowych"), u("b) klasyfikacyjnych"),
          u("2) sprawdzianie wiadomości"), u("i umiejętności"),
          u("( zajęcia edukacyjne, ocena, data )")}},
        {"Uchwala",
         {u("Data uchwały rady pedagogicznej:"), u("1) promowany (z wyróżnieniem)"),
          u("2) niepromowany"), u("3) ukończył szkołę (z wyróżnieniem)"),
          u("4) nie ukończył szkoły")}},
        {"DataPodpis", {u("Data i podpis osoby"), u("wypełniającej arkusz ocen")}},
    };
}

// One caption gives one label named by c.name, e.g. STALY_Ogolem_DATA_LABEL. The four captions of
// Godziny give STALY_Godziny1_DATA_LABEL to STALY_Godziny4_DATA_LABEL, numbered from 1.
void addCaptions(QList<ControlDesc>& d, const QList<Caption>& captions) {
    for (const Caption& c : captions) {
        const QString name = QLatin1String(c.name);
        if (c.captions.size() == 1) {
            d.append({ControlKind::Label, label(name), 0, {}, c.captions.first()});
            continue;
        }
        for (qsizetype i = 0; i < c.captions.size(); ++i)
            d.append(
                {ControlKind::Label, label(name + QString::number(i + 1)), 0, {}, c.captions[i]});
    }
}

// Each label shows its own number: first 31 and last 49 give 19 labels, Lp31 to Lp49, with the
// texts 31 to 49.
void addRowNumbers(QList<ControlDesc>& d, int first, int last) {
    for (int n = first; n <= last; ++n)
        d.append(
            {ControlKind::Label, label(QStringLiteral("Lp%1").arg(n)), 0, {}, QString::number(n)});
}

// A subject or activity row: its name shared by the columns, then its grade in each column.
void addRow(QList<ControlDesc>& d, const QString& nameField, const QString& gradeField, int row) {
    // Row 11 gives ZMIENNA_EduOpis11_DATA_EDIT, then ZMIENNA_EduOcn111_DATA_EDIT to
    // ZMIENNA_EduOcn114_DATA_EDIT.
    d.append({ControlKind::Edit, edit(nameField, row)});
    for (int c = 1; c <= kColumns; ++c)
        d.append({ControlKind::Edit, grade(gradeField, row, c)});
}

// The stored edits come first: the heads column by column, then the 28 subject rows. A page thus
// gets 20 or 24 head edits plus 28 times 5 = 140 row edits before any label.
QList<ControlDesc> gradePage(int page) {
    QList<ControlDesc> d;
    for (const Head& h : kHeads) {
        if (page == 2 && !h.onPage2)
            continue;
        for (int c = 1; c <= kColumns; ++c)
            d.append({ControlKind::Edit, edit(QLatin1String(h.field), c)});
    }
    for (int r = 1; r <= kGradeRows; ++r)
        addRow(d, QStringLiteral("EduOpis"), QStringLiteral("EduOcn"), r);

    d.append({ControlKind::Label, label(QStringLiteral("Lp")), 0, {}, QStringLiteral("Lp.")});
    addRowNumbers(d, kFirstGradeLp, kLastGradeLp);
    addCaptions(d, gradeCaptions());
    // All four columns print the same caption; the label names differ only by the column digit.
    for (int c = 1; c <= kColumns; ++c)
        d.append({ControlKind::Label,
                  label(QStringLiteral("WynKlasyfikacji%1").arg(c)),
                  0,
                  {},
                  u("Wyniki klasyfikacji")});
    // Page 2 prints the kind of classification; pages 4 and 6 let it be written.
    if (page == 2) {
        for (int c = 1; c <= kColumns; ++c)
            d.append({ControlKind::Label,
                      label(QStringLiteral("RocznejSemestralnej%1").arg(c)),
                      0,
                      {},
                      u("rocznej / semestralnej")});
    }
    d.append({ControlKind::Label, label(QStringLiteral("Zachowanie")), 0, {}, u("Zachowanie")});
    d.append({ControlKind::Label, label(QStringLiteral("Religia")), 0, {}, u("Religia / etyka")});
    // A printed heading, although its name begins as a stored field's does.
    d.append({ControlKind::Label,
              QStringLiteral("ZMIENNA_ObowiazkoweZajEdu_DATA_LABEL"),
              0,
              {},
              u("Obowiązkowe zajęcia edukacyjne")});
    return d;
}

// A memo of the continuation pages, its line limit and its calibration sample line.
struct MemoKind {
    const char* field;
    int limit;
    const char* sample; // %1 the column, %2 the line counted from 0
};
// The limit is both the line cap memoLineLimit() reports and the number of sample lines sample()
// writes.
constexpr MemoKind kMemos[] = {
    {"Szczegolne", 7, "szczegolne %1 linia %2"},
    {"Egzaminy", 7, "egzaminy %1 linia %2"},
    {"Uchwala", 5, "uchwala %1 linia %2"},
};

// All continuation pages get this one list. Rows 29 to 39 and the 3 activities give 14 rows of 5
// edits, then come 2 times 4 hour edits and 3 times 4 memos: 90 stored controls before the labels.
QList<ControlDesc> continuationPage() {
    QList<ControlDesc> d;
    for (int r = kFirstMoreRow; r <= kLastMoreRow; ++r)
        addRow(d, QStringLiteral("EduOpis"), QStringLiteral("EduOcn"), r);
    for (int k = 1; k <= kActivities; ++k)
        addRow(d, QStringLiteral("DodEduOpis"), QStringLiteral("DodEduOcn"), k);
    for (const char* hours : {"OpuszczoneOgolem", "OpuszczoneNieusp"})
        for (int c = 1; c <= kColumns; ++c)
            d.append({ControlKind::Edit, edit(QLatin1String(hours), c)});
    for (const MemoKind& m : kMemos)
        for (int c = 1; c <= kColumns; ++c)
            d.append({ControlKind::Memo, memo(QLatin1String(m.field), c)});

    addRowNumbers(d, kFirstMoreLp, kLastMoreLp);
    addCaptions(d, continuationCaptions());
    return d;
}

// The calibration samples of the edits: %1 stands for the number that ends the field's name.
struct EditSample {
    const char* field;
    const char* text;
};
// Keyed by a name's field part alone, so a grade's %1 is row and column together: EduOcn111 gives
// "edu. ocn 111".
constexpr EditSample kGradeSamples[] = {
    {"RokSzkolny", "rok %1"},           {"Klasa", "klasa %1"},
    {"NrDziennika", "nr dziennika %1"}, {"WynKlasyfikacji", "wyn. klasyfikacji %1"},
    {"Zachowanie", "zachowanie %1"},    {"Religia", "religia %1"},
    {"EduOpis", "edu. opis %1"},        {"EduOcn", "edu. ocn %1"},
};
// The same fields read differently on continuation pages, e.g. ZMIENNA_EduOcn291_DATA_EDIT gives
// "edu 291 ocn".
constexpr EditSample kContinuationSamples[] = {
    {"EduOpis", "edu %1 opis"},
    {"EduOcn", "edu %1 ocn"},
    {"DodEduOpis", "dod. edu. opis %1"},
    {"DodEduOcn", "dod. edu. ocn %1"},
    {"OpuszczoneOgolem", "opuszczone ogolem %1"},
    {"OpuszczoneNieusp", "opuszczone nieusp. %1"},
};

// "ZMIENNA_EduOcn111_DATA_EDIT" -> "EduOcn" and "111".
bool splitName(const QString& name, QString& field, QString& number) {
    // The letters stop at the first digit, so the field part holds no digit. Label names, ending
    // in _DATA_LABEL, never match.
    static const QRegularExpression re(
        QStringLiteral("^ZMIENNA_([A-Za-z]+)([0-9]+)_DATA_(EDIT|MEMO)$"));
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        return false;
    field = m.captured(1);
    number = m.captured(2);
    return true;
}

} // namespace

bool isGradePage(int page) {
    return page == 2 || page == 4 || page == 6;
}

QList<ControlDesc> declaration(int page) {
    QList<ControlDesc> d = isGradePage(page) ? gradePage(page) : continuationPage();
    d.append({ControlKind::Label,
              label(QStringLiteral("Strona")),
              0,
              {},
              QStringLiteral("str. %1").arg(page)});
    return d;
}

QString edit(const QString& field, int number) {
    return QStringLiteral("ZMIENNA_%1%2_DATA_EDIT").arg(field).arg(number);
}

QString memo(const QString& field, int number) {
    return QStringLiteral("ZMIENNA_%1%2_DATA_MEMO").arg(field).arg(number);
}

// grade("EduOcn", 11, 1) gives ZMIENNA_EduOcn111_DATA_EDIT; the row and column digits simply
// follow each other.
QString grade(const QString& field, int row, int column) {
    return QStringLiteral("ZMIENNA_%1%2%3_DATA_EDIT").arg(field).arg(row).arg(column);
}

// One name per entry of kMemos, in its order: column 2 gives the Szczegolne2, Egzaminy2 and
// Uchwala2 memos.
QStringList columnMemos(int column) {
    QStringList names;
    for (const MemoKind& m : kMemos)
        names << memo(QLatin1String(m.field), column);
    return names;
}

// The name must parse and end in _MEMO, so an edit name yields 0 even when its field matches.
// ZMIENNA_Uchwala3_DATA_MEMO gives 5.
int memoLineLimit(const QString& memoName) {
    QString field, number;
    if (!splitName(memoName, field, number) || !memoName.endsWith(QLatin1String("_MEMO")))
        return 0;
    for (const MemoKind& m : kMemos)
        if (field == QLatin1String(m.field))
            return m.limit;
    return 0;
}

QString memoRowName(const QString& memoName, int line) {
    return memoName + QStringLiteral("%1").arg(line, 2, 10, QLatin1Char('0'));
}

// Index 0 asks the catalogue for column 1 and index 3 for column 4; any negative index asks for 0.
int columnRenderType(int page, int columnIndex) {
    return layouts::olderSheetType(page, columnIndex >= 0 ? 1 + columnIndex : 0);
}

const QList<CertificateChoice>& certificateChoices() {
    static const QList<CertificateChoice> choices = {
        {QStringLiteral("MEN-I/28/2"), QStringLiteral("TFKoniec")},
        {QStringLiteral("MEN-I/28-w/2"), QStringLiteral("TFKoniecwyr")},
    };
    return choices;
}

QStringList columnItems() {
    QStringList items;
    for (int c = 1; c <= kColumns; ++c)
        items << QStringLiteral("Kolumna %1").arg(c);
    return items;
}

// The number after the field is passed on whole as the sample texts' %1.
QStringList sample(int page, const QString& controlName) {
    QString field, number;
    if (!splitName(controlName, field, number))
        return {};
    // On a continuation page a memo gets `limit` lines. For example, ZMIENNA_Uchwala2_DATA_MEMO
    // gives "uchwala 2 linia 0" to "uchwala 2 linia 4".
    if (controlName.endsWith(QLatin1String("_MEMO"))) {
        if (isGradePage(page))
            return {};
        for (const MemoKind& m : kMemos) {
            if (field != QLatin1String(m.field))
                continue;
            QStringList lines;
            for (int i = 0; i < m.limit; ++i)
                lines << QString::fromLatin1(m.sample).arg(number).arg(i);
            return lines;
        }
        return {};
    }
    // Generic, so both arrays, of different lengths, go through one search; a field missing from
    // the page's table gives an empty list.
    const auto pick = [&](const auto& table) -> QStringList {
        for (const EditSample& s : table)
            if (field == QLatin1String(s.field))
                return {QString::fromLatin1(s.text).arg(number)};
        return {};
    };
    return isGradePage(page) ? pick(kGradeSamples) : pick(kContinuationSamples);
}

} // namespace morv::forms::oldersheet
