// The rows a current certificate (class-year or school-leaving) gives a class page of the
// current record sheet: behaviour and religion, the fifteen printed compulsory subjects in the
// certificate's order, free rows 1–18 as rows 16–33, supplementary subjects 1–2 and
// activities 1–2.
#include "transfer/row_builders.h"

#include <iterator>

namespace morv::transfer {

namespace {

using rows::Subject;

// The printed compulsory subjects in the certificate's order. addSubjects numbers them from 1, so
// "język polski" is row 1 and "edukacja dla bezpieczeństwa" row 15. The two Language entries hold
// the key of the certificate's language-name edit, not a name, and every grade key gets "_STR2"
// appended when its row is built.
const Subject kSubjects[] = {
    {NameFrom::Literal, "język polski", "JPolskiOcn"},
    {NameFrom::Language, "JObcyOpis1_STR2", "JObcyOcn1"},
    {NameFrom::Language, "JObcyOpis2_STR2", "JObcyOcn2"},
    {NameFrom::Literal, "wiedza o kulturze", "WokOcn"},
    {NameFrom::Literal, "historia", "HistoriaOcn"},
    {NameFrom::Literal, "wiedza o społeczeństwie", "WosOcn"},
    {NameFrom::Literal, "podstawy przedsiębiorczości", "PodstPrzedOcn"},
    {NameFrom::Literal, "geografia", "GeografiaOcn"},
    {NameFrom::Literal, "biologia", "BiologiaOcn"},
    {NameFrom::Literal, "chemia", "ChemiaOcn"},
    {NameFrom::Literal, "fizyka", "FizykaOcn"},
    {NameFrom::Literal, "matematyka", "MatematykaOcn"},
    {NameFrom::Literal, "informatyka", "InformatykaOcn"},
    {NameFrom::Literal, "wychowanie fizyczne", "WfOcn"},
    {NameFrom::Literal, "edukacja dla bezpieczeństwa", "EduDlaBezpOcn"},
};

RowTable build() {
    // The current pages' grade controls are combos, so every grade target of this table ends in
    // "_DATA_COMBOBOX".
    RowTable t{{}, QStringLiteral("_DATA_COMBOBOX")};
    rows::addHead(t, QStringLiteral("ZachowanieOcn"), QStringLiteral("ReligiaOcn"));
    rows::addSubjects(t, kSubjects, int(std::size(kSubjects)), 1);
    // Free rows continue the subject numbering: certificate row k goes to page row 16 + (k − 1),
    // so row 1 lands on 16 and row 18 on 33.
    rows::addCopiedRows(t, QStringLiteral("DodatkowyOpis%1_STR2"),
                        QStringLiteral("DodatkowyOcn%1_STR2"), 1, 18, QStringLiteral("EduOpis"),
                        QStringLiteral("EduOcn"), 16);
    // Supplementary subjects and activities use page stems of their own, so their numbering starts
    // again at 1.
    rows::addCopiedRows(t, QStringLiteral("PrzedUzOpis%1_STR2"),
                        QStringLiteral("PrzedUzOcn%1_STR2"), 1, 2, QStringLiteral("PrzedUzupOpis"),
                        QStringLiteral("PrzedUzupOcn"), 1);
    rows::addCopiedRows(t, QStringLiteral("DodEduOpis%1_STR3"), QStringLiteral("DodEduOcn%1_STR3"),
                        1, 2, QStringLiteral("DodEduOpis"), QStringLiteral("DodEduOcn"), 1);
    return t;
}

} // namespace

const RowTable& currentClassRows() {
    // Built on the first call and kept for the program's life. Blocks hold a pointer to this
    // table, which stays valid because the static is never rebuilt.
    static const RowTable table = build();
    return table;
}

} // namespace morv::transfer
