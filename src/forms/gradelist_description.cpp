/*
 * Builds the grade list's tables from the fixed subject rows and serves each one by reference from
 * a function-local static, so it is built on the first call only. The declaration walks the
 * subject rows, then the ten additional rows, then the absence footer. leaders() reuses the same
 * rows for the screen's dotted leaders. templatePairs() maps template fields onto form fields, and
 * sampleText() picks preview text from a control's variable name.
 */
#include "forms/gradelist_description.h"

#include "forms/control_names.h"

#include <QHash>
#include <iterator>

namespace morv::forms::gradelist {
namespace {

// Makes a stored field's full name from its short name, e.g. "Klasa" gives
// "ZMIENNA_Klasa_DATA_EDIT". The form looks up this same name in the layout, so a renamed field
// also needs its layout box renamed.
QString edit(const QString& shortName) {
    return QStringLiteral("ZMIENNA_%1_DATA_EDIT").arg(shortName);
}
// Takes a C string because the subject table stores its labels as const char*.
QString label(const char* shortName) {
    return QStringLiteral("STALY_%1_DATA_LABEL").arg(QLatin1String(shortName));
}

// The fixed subject rows, top to bottom. The proposed grades are not numbered in row order.
struct SubjectRow {
    const char* label;
    const char* caption;
    const char* grade;
    // The n of this row's "PropOcn<n>" field. For example, Wok has 8 while Historia, the row below
    // it, has 6.
    int proposed;
    // Null for every row but the two language rows.
    const char* language; // the language's name, typed beside "język"
};
// clang-format off
constexpr SubjectRow kSubjects[] = {
    {"Zachowanie",  "zachowanie",                  "ZachowanieOcn",   1, nullptr},
    {"Religia",     "religia / etyka",             "ReligiaOcn",      2, nullptr},
    {"JPolski",     "język polski",                "JPolskiOcn",      3, nullptr},
    {"Jezyk1",      "język",                       "JezykOcn1",       4, "JezykOpis1"},
    {"Jezyk2",      "język",                       "JezykOcn2",       5, "JezykOpis2"},
    {"Wok",         "wiedza o kulturze",           "WokOcn",          8, nullptr},
    {"Historia",    "historia",                    "HistoriaOcn",     6, nullptr},
    {"Wos",         "wiedza o społeczeństwie",     "WosOcn",          7, nullptr},
    {"PodstPrzed",  "podstawy przedsiębiorczości", "PodstPrzedOcn",  14, nullptr},
    {"Geografia",   "geografia",                   "GeografiaOcn",   13, nullptr},
    {"Biologia",    "biologia",                    "BiologiaOcn",    12, nullptr},
    {"Chemia",      "chemia",                      "ChemiaOcn",      11, nullptr},
    {"Fizyka",      "fizyka",                      "FizykaOcn",      10, nullptr},
    {"Matematyka",  "matematyka",                  "MatematykaOcn",   9, nullptr},
    {"Informatyka", "informatyka",                 "InformatykaOcn", 15, nullptr},
    {"Wf",          "wychowanie fizyczne",         "WfOcn",          16, nullptr},
    {"EduDlaBezp",  "edukacja dla bezpieczeństwa", "EduDlaBezpOcn",  17, nullptr},
};
// clang-format on
constexpr int kAdditionalRows = 10;

// The typing limits handed to each field's ControlDesc; labels get 0.
constexpr int kNameLimit = 50;
constexpr int kClassLimit = 12;
constexpr int kYearLimit = 4;
constexpr int kSemesterLimit = 20;
constexpr int kGradeLimit = 35;
constexpr int kProposedLimit = 20;
constexpr int kLanguageLimit = 32;
constexpr int kFootLimit = 5;
// The additional subjects' names: the first three are a little shorter.
int additionalNameLimit(int row) {
    // The row is 1-based, as passed by the loop below: rows 1 to 3 get 38 and rows 4 to 10 get 40.
    return row <= 3 ? 38 : 40;
}

// The order of the appends is the order of the form's stored rows, so moving an append moves where
// a field's row is stored.
QList<ControlDesc> buildDeclaration() {
    // Captions are decoded from UTF-8 because they hold Polish letters.
    const auto text = [](const char* name, const char* caption) {
        return ControlDesc{ControlKind::Label, label(name), 0, {}, QString::fromUtf8(caption)};
    };
    const auto field = [](const QString& shortName, int limit) {
        return ControlDesc{ControlKind::Edit, edit(shortName), limit};
    };
    // Captures by reference only to reach the field lambda above.
    const auto proposed = [&](int n) {
        return field(QStringLiteral("PropOcn%1").arg(n), kProposedLimit);
    };

    // The header: name, class, the two halves of the school year, the semester combo, and the
    // column heads.
    QList<ControlDesc> d = {
        text("ImieNazwisko", "Imię i nazwisko:"),
        field(QStringLiteral("ImieNazwisko"), kNameLimit),
        text("Klasa", "klasa:"),
        field(QStringLiteral("Klasa"), kClassLimit),
        text("RokSzkolny", "rok szkolny"),
        field(QStringLiteral("RokSzkolny1"), kYearLimit),
        text("RokSzkolnySlash", "/"),
        field(QStringLiteral("RokSzkolny2"), kYearLimit),
        text("Semestr", "semestr"),
        {ControlKind::Combo,
         QStringLiteral("ZMIENNA_Semestr_DATA_COMBOBOX"),
         kSemesterLimit,
         {QStringLiteral("pierwszy"), QStringLiteral("drugi")}},
        text("Proponowana", "Proponowana"),
        text("OcenaSemestralna", "ocena semestralna"),
    };
    for (const SubjectRow& r : kSubjects) {
        d.append(text(r.label, r.caption));
        // A language row puts its language name before its grade, e.g. Jezyk1 gives the label,
        // JezykOpis1, JezykOcn1 and then PropOcn4.
        if (r.language)
            d.append(field(QLatin1String(r.language), kLanguageLimit));
        d.append(field(QLatin1String(r.grade), kGradeLimit));
        d.append(proposed(r.proposed));
    }
    // There are 17 subject rows, so this is 18, and the additional rows take PropOcn18 to
    // PropOcn27 after the subjects' 1 to 17.
    const int firstProposed = int(std::size(kSubjects)) + 1;
    for (int k = 1; k <= kAdditionalRows; ++k) {
        d.append(field(QStringLiteral("Dodatkowy%1").arg(k), additionalNameLimit(k)));
        d.append(field(QStringLiteral("DodatkowyOcn%1").arg(k), kGradeLimit));
        d.append(proposed(firstProposed + k - 1));
    }
    d.append(text("GodzOpuszczone", "godziny opuszczone:"));
    d.append(text("GodzOpuszczOgolem", "- ogółem"));
    d.append(field(QStringLiteral("GodzOpuszczoneOgolem"), kFootLimit));
    d.append(text("GodzOpuszczNieusp", "- w tym nieusprawiedliwione"));
    d.append(field(QStringLiteral("GodzOpuszczoneNieusp"), kFootLimit));
    d.append(text("Spoznien", "liczba spóźnień"));
    d.append(field(QStringLiteral("Spoznien"), kFootLimit));
    return d;
}

} // namespace

const QList<ControlDesc>& declaration() {
    static const QList<ControlDesc> d = buildDeclaration();
    return d;
}

const QList<Leader>& leaders() {
    // Only 15 of the 17 rows get a leader, because the two language rows are skipped.
    static const QList<Leader> list = [] {
        QList<Leader> l;
        for (const SubjectRow& r : kSubjects) {
            if (!r.language) // a language row ends in the language's own field
                l.append(
                    {label(r.label), QString::fromUtf8(r.caption), edit(QLatin1String(r.grade))});
        }
        return l;
    }();
    return list;
}

const QList<TemplatePair>& templatePairs() {
    static const QList<TemplatePair> pairs = [] {
        // Most pairs use one name on both sides. The languages differ: the template's JObcy1 fills
        // the form's JezykOpis1.
        QList<TemplatePair> p = {
            {edit(QStringLiteral("Klasa")), edit(QStringLiteral("Klasa"))},
            {edit(QStringLiteral("RokSzkolny1")), edit(QStringLiteral("RokSzkolny1"))},
            {edit(QStringLiteral("RokSzkolny2")), edit(QStringLiteral("RokSzkolny2"))},
            {edit(QStringLiteral("JObcy1")), edit(QStringLiteral("JezykOpis1"))},
            {edit(QStringLiteral("JObcy2")), edit(QStringLiteral("JezykOpis2"))},
        };
        // Adds ten pairs, k = 1 to 10: DodatkowyOpis<k>_STR2 fills Dodatkowy<k>.
        for (int k = 1; k <= kAdditionalRows; ++k)
            p.append({edit(QStringLiteral("DodatkowyOpis%1_STR2").arg(k)),
                      edit(QStringLiteral("Dodatkowy%1").arg(k))});
        return p;
    }();
    return pairs;
}

QString sampleText(const QString& controlName) {
    static const QHash<QString, QString> fixed = {
        {QStringLiteral("ImieNazwisko"), QStringLiteral("imię i nazwisko")},
        {QStringLiteral("Klasa"), QStringLiteral("klasa")},
        {QStringLiteral("RokSzkolny1"), QStringLiteral("rok1")},
        {QStringLiteral("RokSzkolny2"), QStringLiteral("rok2")},
        {QStringLiteral("Semestr"), QStringLiteral("pierwszy")},
        {QStringLiteral("ZachowanieOcn"), QStringLiteral("dobre")},
        {QStringLiteral("JezykOpis1"), QStringLiteral("angielski")},
        {QStringLiteral("JezykOpis2"), QStringLiteral("niemiecki")},
        {QStringLiteral("GodzOpuszczoneOgolem"), QStringLiteral("1")},
        {QStringLiteral("GodzOpuszczoneNieusp"), QStringLiteral("2")},
        {QStringLiteral("Spoznien"), QStringLiteral("3")},
    };
    // Lookups go by the variable name derived from the control's name, so the fixed table's keys
    // are short names, not full control names.
    const QString name = variableName(controlName);
    // Only a nonzero result takes this branch, e.g. n = 18 gives "prop. ocn 18"; a zero falls
    // through to the next test. PropOcn is tested before Dodatkowy.
    if (const int n = numberAfter(name, QLatin1String("PropOcn")))
        return QStringLiteral("prop. ocn %1").arg(n);
    if (const int n = numberAfter(name, QLatin1String("Dodatkowy")))
        return QStringLiteral("dodatkowy%1").arg(n);
    // Every other variable is a grade.
    return fixed.value(name, QStringLiteral("dobry"));
}

} // namespace morv::forms::gradelist
