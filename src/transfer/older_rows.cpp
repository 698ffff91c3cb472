// The rows an older school-leaving certificate gives the older record sheet. A grade page
// (2, 4, 6) takes behaviour, religion, the fifteen printed subjects in the older certificate's
// order and free rows 1–13 as rows 16–28; a continuation page (3, 5, 7) takes free rows 14–24
// as rows 29–39 and activities 1–3. Free row 25 has no row on the sheet.
#include "transfer/row_builders.h"

#include <iterator>

namespace morv::transfer {

namespace {

using rows::Subject;

const Subject kSubjects[] = {
    {NameFrom::Literal, "język polski", "JPolskiOcn"},
    {NameFrom::Language, "JObcyOpis1_STR2", "JObcyOcn1"},
    {NameFrom::Language, "JObcyOpis2_STR2", "JObcyOcn2"},
    {NameFrom::Literal, "historia", "HistoriaOcn"},
    {NameFrom::Literal, "wiedza o społeczeństwie", "WosOcn"},
    {NameFrom::Literal, "wiedza o kulturze", "WokOcn"},
    {NameFrom::Literal, "matematyka", "MatematykaOcn"},
    {NameFrom::Literal, "fizyka i astronomia", "FizykaOcn"},
    {NameFrom::Literal, "chemia", "ChemiaOcn"},
    {NameFrom::Literal, "biologia", "BiologiaOcn"},
    {NameFrom::Literal, "geografia", "GeografiaOcn"},
    {NameFrom::Literal, "podstawy przedsiębiorczości", "PodstPrzedOcn"},
    {NameFrom::Literal, "technologia informacyjna", "TechInfOcn"},
    {NameFrom::Literal, "wychowanie fizyczne", "WfOcn"},
    {NameFrom::Literal, "przysposobienie obronne", "PoOcn"},
};

const QString kFreeName = QStringLiteral("DodatkowyOpis%1_STR2");
const QString kFreeGrade = QStringLiteral("DodatkowyOcn%1_STR2");

RowTable buildGrade() {
    RowTable t{{}, QStringLiteral("_DATA_EDIT")};
    rows::addHead(t, QStringLiteral("Zachowanie"), QStringLiteral("Religia"));
    rows::addSubjects(t, kSubjects, int(std::size(kSubjects)), 1);
    rows::addCopiedRows(t, kFreeName, kFreeGrade, 1, 13, QStringLiteral("EduOpis"),
                        QStringLiteral("EduOcn"), 16);
    return t;
}

RowTable buildContinuation() {
    RowTable t{{}, QStringLiteral("_DATA_EDIT")};
    rows::addCopiedRows(t, kFreeName, kFreeGrade, 14, 24, QStringLiteral("EduOpis"),
                        QStringLiteral("EduOcn"), 29);
    rows::addCopiedRows(t, QStringLiteral("DodEduOpis%1_STR3"), QStringLiteral("DodEduOcn%1_STR3"),
                        1, 3, QStringLiteral("DodEduOpis"), QStringLiteral("DodEduOcn"), 1);
    return t;
}

} // namespace

const RowTable& olderGradeRows() {
    static const RowTable table = buildGrade();
    return table;
}

const RowTable& olderContinuationRows() {
    static const RowTable table = buildContinuation();
    return table;
}

} // namespace morv::transfer
