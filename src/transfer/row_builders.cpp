/*
 * Appends rows to a RowTable in call order, which is also the order planBlock writes them.
 * Certificate control names are "ZMIENNA_" + key + "_DATA_COMBOBOX" for grades or + "_DATA_EDIT"
 * for edits. The head rows, the printed subjects and the numbered copied runs all read the
 * certificate through these names.
 */
#include "transfer/row_builders.h"

namespace morv::transfer::rows {

QString certGrade(const QString& key) {
    return QStringLiteral("ZMIENNA_") + key + QStringLiteral("_DATA_COMBOBOX");
}

QString certEdit(const QString& key) {
    return QStringLiteral("ZMIENNA_") + key + QStringLiteral("_DATA_EDIT");
}

void addHead(RowTable& table, const QString& behaviourStem, const QString& religionStem) {
    // Number 0 marks a head field without a name. On a one-column page its target gets the column
    // part "1", e.g. "ZMIENNA_ZachowanieOcn1_DATA_COMBOBOX".
    table.rows.push_back({NameFrom::None,
                          {},
                          {},
                          certGrade(QStringLiteral("ZachowanieOcn_STR2")),
                          behaviourStem,
                          0});
    table.rows.push_back(
        {NameFrom::None, {}, {}, certGrade(QStringLiteral("ReligiaOcn_STR2")), religionStem, 0});
}

void addSubjects(RowTable& table, const Subject* subjects, int count, int firstRow) {
    for (int i = 0; i < count; ++i) {
        const Subject& s = subjects[i];
        // A Literal name is UTF-8 text written as it stands; a Language name becomes the
        // certificate edit that holds the language.
        const QString name = s.from == NameFrom::Literal ? QString::fromUtf8(s.name)
                                                         : certEdit(QLatin1String(s.name));
        table.rows.push_back({s.from, name, QStringLiteral("EduOpis"),
                              certGrade(QLatin1String(s.grade) + QStringLiteral("_STR2")),
                              QStringLiteral("EduOcn"), firstRow + i});
    }
}

void addCopiedRows(RowTable& table, const QString& nameKey, const QString& gradeKey, int first,
                   int last, const QString& nameStem, const QString& gradeStem, int firstRow) {
    // Row k goes to firstRow + (k − first): with first 14, last 24 and firstRow 29 the rows run 29
    // … 39. A first above last adds nothing.
    for (int k = first; k <= last; ++k)
        table.rows.push_back({NameFrom::Certificate, certEdit(nameKey.arg(k)), nameStem,
                              certGrade(gradeKey.arg(k)), gradeStem, firstRow + (k - first)});
}

} // namespace morv::transfer::rows
