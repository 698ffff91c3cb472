/*
 * Describes the practical training page as data: a table of six columns gives each column's field
 * name, sample word and printed title lines. The title lines become numbered labels, and the
 * fields form a grid of memo cells, kRows rows by six columns. Only the class column's title and
 * the page number differ between editions.
 */
#include "forms/training_description.h"

namespace morv::forms::training {
namespace {

struct Column {
    const char* name;
    const char* sample;
    QStringList titles; // the printed title, line by line
};

// Built anew on every call; names and samples are the same in both editions, so columns() and
// sampleLine read the current one.
QList<Column> columnTable(Edition edition) {
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    return {
        {"RokSzkolny", "rok", {u("Rok"), u("szkolny")}},
        {"KlasaSemestr", "klasa",
         edition == Edition::Older ? QStringList{u("Klasa /"), u("semestr")}
                                   : QStringList{u("Klasa")}},
        {"NazwaIAdres",
         "nazwa jednostki",
         {u("Nazwa i adres jednostki"), u("organizacyjnej, w której prowadzone"),
          u("są zajęcia lub praktyka")}},
        {"RodzajZajec", "zaj.", {u("Rodzaj"), u("zajęć")}},
        {"LiczbaGodzin", "godz.", {u("Liczba"), u("godzin")}},
        {"Ocena", "ocn", {u("Ocena")}},
    };
}

// The printed last column, which has no field.
const QStringList kSignatureTitles = {QStringLiteral("Data i podpis osoby"),
                                      QString::fromUtf8("wypełniającej"),
                                      QStringLiteral("arkusz ocen")};

QString label(const QString& shortName) {
    return QStringLiteral("STALY_%1_DATA_LABEL").arg(shortName);
}

// One label per title line, numbered from 1: the RokSzkolny column gives
// STALY_RokSzkolnyNaglowek1_DATA_LABEL with "Rok" and STALY_RokSzkolnyNaglowek2_DATA_LABEL with
// "szkolny".
void addTitles(QList<ControlDesc>& d, const QString& column, const QStringList& titles) {
    for (qsizetype k = 0; k < titles.size(); ++k)
        d.append({ControlKind::Label,
                  label(QStringLiteral("%1Naglowek%2").arg(column).arg(k + 1)),
                  0,
                  {},
                  titles[k]});
}

} // namespace

const QStringList& columns() {
    static const QStringList names = [] {
        QStringList n;
        for (const Column& c : columnTable(Edition::Current))
            n << QLatin1String(c.name);
        return n;
    }();
    return names;
}

QString cellName(const QString& column, int row) {
    return QStringLiteral("ZMIENNA_%1%2_DATA_MEMO").arg(column).arg(row);
}

// Returned by value and rebuilt on each call. Labels come first: page title, column titles, the
// signature column's titles and the page number; the cells follow row by row, each row in column
// order.
QList<ControlDesc> declaration(Edition edition) {
    QList<ControlDesc> d;
    d.append({ControlKind::Label,
              label(QStringLiteral("Tytul")),
              0,
              {},
              QString::fromUtf8("ZAJĘCIA PRAKTYCZNE / PRAKTYKA ZAWODOWA")});
    for (const Column& c : columnTable(edition))
        addTitles(d, QLatin1String(c.name), c.titles);
    addTitles(d, QStringLiteral("DataPodpis"), kSignatureTitles);
    d.append({ControlKind::Label,
              label(QStringLiteral("Strona")),
              0,
              {},
              edition == Edition::Older ? QStringLiteral("str. 8") : QStringLiteral("str. 6")});
    for (int row = 1; row <= kRows; ++row)
        for (const QString& column : columns())
            d.append({ControlKind::Memo, cellName(column, row)});
    return d;
}

// For example ("Ocena", 2, 1) gives "ocn 21"; a column not in the table gives an empty string.
QString sampleLine(const QString& column, int row, int line) {
    for (const Column& c : columnTable(Edition::Current))
        if (column == QLatin1String(c.name))
            return QStringLiteral("%1 %2%3").arg(QLatin1String(c.sample)).arg(row).arg(line);
    return {};
}

} // namespace morv::forms::training
