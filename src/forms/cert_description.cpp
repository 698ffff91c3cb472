/*
 * Describes every certificate variable, fixed printed text and template-dialog pairing as static
 * tables, and turns them into lists the form code reads. fields() expands each FieldRow into one
 * Field per number and keeps them in a list built once. findField() looks names up through a hash
 * of positions in that list. A Variant ties a form class name to a design and an edition bit: the
 * design picks one declaration-order string, and the edition bit filters label and pair rows by
 * AND with their masks. declarationControlNames() and templatePairs() resolve names through
 * findField() and throw std::logic_error when a name has no field, so the tables must agree with
 * each other.
 */
#include "forms/cert_description.h"

#include <QHash>
#include <stdexcept>

namespace morv::forms::cert {
namespace {

// ---------------------------------------------------------------------------------------------
// Grade scales.

const QStringList kSubjectScale = {
    QStringLiteral("celujący"),      QStringLiteral("bardzo dobry"),
    QStringLiteral("dobry"),         QStringLiteral("dostateczny"),
    QStringLiteral("dopuszczający"), QStringLiteral("niedostateczny"),
};

// ---------------------------------------------------------------------------------------------
// The variables. A '#' in a name stands for each number from `first` to `last`.

enum : unsigned { Dis = 1, Ro = 2 };

// One row stands for one field when first is 0, or for one field per number from first to last
// with every '#' in name replaced by that number. fields() copies the other members into each
// Field and turns flags into two booleans.
struct FieldRow {
    const char* name;
    int first;
    int last;
    // Chooses the suffix in Field::controlName(): true gives _DATA_COMBOBOX and false gives
    // _DATA_EDIT. Every row with true also carries a scale other than None.
    bool combo;
    int limit;
    // Picks the list scaleItems() returns for the field; None gives an empty list.
    Scale scale;
    // A bit set of Dis and Ro. fields() tests each bit with its own mask, so Dis | Ro sets both
    // booleans.
    unsigned flags;
    const char* designText;
    // fields() copies this mask unchanged, so every row appears in fields() whatever its editions;
    // kAll marks rows common to all editions.
    unsigned editions;
};

// Short aliases keep the table's columns narrow; kAll equals kAllEditions.
constexpr unsigned kAll = kAllEditions;
constexpr Scale kNone = Scale::None;

// clang-format off
constexpr FieldRow kFieldRows[] = {
    // Page 1
    {"ImieNazwisko_STR1",       0, 0, false, 43, kNone, Dis | Ro, "", kAll},
    {"DataUrodzenia_STR1",      0, 0, false, 28, kNone, Dis | Ro, "", kAll},
    {"MiejsceUrodzenia_STR1",   0, 0, false, 28, kNone, Dis | Ro, "", kAll},
    {"NumerPESEL_STR1",         0, 0, false, 28, kNone, Dis | Ro, "", kAll},
    {"NrNaSwiadectwie_STR1",    0, 0, false, 11, kNone, Ro,       "", kAll},
    {"RokSzkolny#_STR1",        1, 2, false,  4, kNone, 0,        "", kAll},
    {"Klasa_STR1",              0, 0, false, 15, kNone, 0,        "", kClassYearForms},
    {"Morvaldin1_STR1",         0, 0, false, 72, kNone, 0,        "", kAll},
    {"Morvaldin2_STR1",         0, 0, false, 12, kNone, 0,        "", kAll},
    {"NrMorvaldin_STR1",        0, 0, false, 69, kNone, 0,        "", kAll},
    {"ImieSzkoly1_STR1",        0, 0, false, 69, kNone, 0,        "", kAll},
    {"ImieSzkoly2_STR1",        0, 0, false, 72, kNone, 0,        "", kAll},
    {"SzkolaWE_STR1",           0, 0, false,  1, kNone, 0,        "", kAll},
    {"SzkolaMiasto_STR1",       0, 0, false, 32, kNone, 0,        "", kAll},
    {"SzkolaWoj_STR1",          0, 0, false, 32, kNone, 0,        "", kAll},
    {"Miejscowosc_STR1",        0, 0, false, 33, kNone, 0,        "", kAll},
    {"MiejscowoscDnia_STR1",    0, 0, false, 23, kNone, 0,        "", kAll},
    {"MiejscowoscRok_STR1",     0, 0, false,  4, kNone, 0,        "", kAll},
    {"UczeszczalA_STR1",        0, 0, false,  1, kNone, Dis,      "", kClassYearForms},
    {"OtrzymalA_STR1",          0, 0, false, 69, kNone, Dis,      "", kClassYearForms},
    {"UkonczylA_STR1",          0, 0, false,  1, kNone, Dis,      "", kLeavingForms},
    {"RealizowalA_STR1",        0, 0, false,  1, kNone, Dis,      "a", kCurrent},
    {"Przedmiot#_STR1",         1, 2, false, 32, kNone, 0,        "", kCurrent},
    {"PromDoKlasy_STR1",        0, 0, false, 69, kNone, 0,        "", kClassYearForms},
    {"NieOtrzymalProm_STR1",    0, 0, false, 69, kNone, 0,        "", kClassYearPlain},
    {"PromocjiE_STR1",          0, 0, false, 69, kNone, 0,        "", kClassYearPlain},
    // Page 2
    {"ZachowanieOcn_STR2",      0, 0, true,  31, Scale::Behaviour, 0, "", kAll},
    {"ReligiaOcn_STR2",         0, 0, true,  31, Scale::Religion,  0, "", kAll},
    {"JPolskiOcn_STR2",         0, 0, true,  31, Scale::Subject,   0, "", kAll},
    {"JObcyOcn#_STR2",          1, 2, true,  31, Scale::Subject,   0, "", kAll},
    {"WokOcn_STR2",             0, 0, true,  31, Scale::Subject,   0, "", kAll},
    {"HistoriaOcn_STR2",        0, 0, true,  31, Scale::Subject,   0, "", kAll},
    {"WosOcn_STR2",             0, 0, true,  31, Scale::Subject,   0, "", kAll},
    {"PodstPrzedOcn_STR2",      0, 0, true,  31, Scale::Subject,   0, "", kAll},
    {"GeografiaOcn_STR2",       0, 0, true,  31, Scale::Subject,   0, "", kAll},
    {"BiologiaOcn_STR2",        0, 0, true,  31, Scale::Subject,   0, "", kAll},
    {"ChemiaOcn_STR2",          0, 0, true,  31, Scale::Subject,   0, "", kAll},
    {"FizykaOcn_STR2",          0, 0, true,  31, Scale::Subject,   0, "", kAll},
    {"MatematykaOcn_STR2",      0, 0, true,  31, Scale::Subject,   0, "", kAll},
    {"InformatykaOcn_STR2",     0, 0, true,  31, Scale::Subject,   0, "", kCurrent},
    {"EduDlaBezpOcn_STR2",      0, 0, true,  31, Scale::Subject,   0, "", kCurrent},
    {"PoOcn_STR2",              0, 0, true,  31, Scale::Subject,   0, "", kOlder},
    {"TechInfOcn_STR2",         0, 0, true,  31, Scale::Subject,   0, "", kOlder},
    {"WfOcn_STR2",              0, 0, true,  31, Scale::PhysicalEducation, 0, "", kAll},
    {"JObcyOpis#_STR2",         1, 2, false, 36, kNone, 0, "", kAll},
    {"DodatkowyOpis#_STR2",     1, 24, false, 58, kNone, 0, "", kAll},
    {"DodatkowyOpis25_STR2",    0, 0, false, 58, kNone, 0, "", kOlder},
    {"DodatkowyOcn#_STR2",      1, 24, true, 31, Scale::FreeRow, 0, "", kAll},
    {"DodatkowyOcn25_STR2",     0, 0, true,  31, Scale::FreeRow, 0, "", kOlder},
    {"ZakRoz#_STR2",            1, 15, false, 0, kNone, 0, "zakres rozszerzony", kAll},
    {"PrzedUzOpis#_STR2",       1, 3, false, 58, kNone, 0, "", kCurrent},
    {"PrzedUzOcn#_STR2",        1, 3, true,  31, Scale::FreeRow, 0, "", kCurrent},
    // Page 3
    {"DodEduOpis#_STR3",        1, 3, false, 42, kNone, 0, "", kAll},
    {"DodEduOcn#_STR3",         1, 3, true,  31, Scale::FreeRow, 0, "", kAll},
    {"IndywidualnyProgNaukiOpis#_STR3", 1, 3, false, 85, kNone, 0, "", kAll},
    {"Szczegolne#_STR3",        1, 3, false, 85, kNone, 0, "", kAll},
};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Declaration orders, one per design; the forms with distinction leave out the two variables of
// the negated promotion sentence.

// clang-format off
constexpr const char* kOrderClassYear =
    "ImieNazwisko_STR1, DataUrodzenia_STR1, RokSzkolny1_STR1, RokSzkolny2_STR1, "
    "Klasa_STR1, Morvaldin1_STR1, Morvaldin2_STR1, ImieSzkoly1_STR1, ImieSzkoly2_STR1, "
    "SzkolaMiasto_STR1, SzkolaWoj_STR1, Miejscowosc_STR1, MiejscowoscDnia_STR1, "
    "MiejscowoscRok_STR1, NrNaSwiadectwie_STR1, UczeszczalA_STR1, SzkolaWE_STR1, "
    "MiejsceUrodzenia_STR1, NumerPESEL_STR1, NrMorvaldin_STR1, NieOtrzymalProm_STR1, "
    "OtrzymalA_STR1, PromocjiE_STR1, PromDoKlasy_STR1, RealizowalA_STR1, Przedmiot1_STR1, "
    "Przedmiot2_STR1, JObcyOpis2_STR2, DodatkowyOpis1_STR2, DodatkowyOpis2_STR2, "
    "DodatkowyOpis3_STR2, DodatkowyOpis11_STR2, DodatkowyOpis12_STR2, "
    "DodatkowyOpis13_STR2, ZachowanieOcn_STR2, ReligiaOcn_STR2, JPolskiOcn_STR2, "
    "WokOcn_STR2, HistoriaOcn_STR2, JObcyOcn1_STR2, PodstPrzedOcn_STR2, WosOcn_STR2, "
    "JObcyOcn2_STR2, GeografiaOcn_STR2, BiologiaOcn_STR2, ChemiaOcn_STR2, FizykaOcn_STR2, "
    "EduDlaBezpOcn_STR2, InformatykaOcn_STR2, WfOcn_STR2, DodatkowyOcn1_STR2, "
    "DodatkowyOcn2_STR2, DodatkowyOcn3_STR2, DodatkowyOcn11_STR2, DodatkowyOcn12_STR2, "
    "DodatkowyOcn13_STR2, MatematykaOcn_STR2, JObcyOpis1_STR2, DodatkowyOpis8_STR2, "
    "DodatkowyOpis9_STR2, DodatkowyOpis10_STR2, DodatkowyOcn8_STR2, DodatkowyOcn9_STR2, "
    "DodatkowyOcn10_STR2, DodatkowyOpis5_STR2, DodatkowyOpis6_STR2, DodatkowyOpis7_STR2, "
    "DodatkowyOcn5_STR2, DodatkowyOcn6_STR2, DodatkowyOcn7_STR2, DodatkowyOpis4_STR2, "
    "DodatkowyOcn4_STR2, DodatkowyOpis14_STR2, DodatkowyOpis15_STR2, DodatkowyOpis16_STR2, "
    "DodatkowyOpis17_STR2, DodatkowyOpis18_STR2, DodatkowyOpis19_STR2, "
    "DodatkowyOpis20_STR2, DodatkowyOpis21_STR2, DodatkowyOpis22_STR2, "
    "DodatkowyOpis23_STR2, DodatkowyOpis24_STR2, DodatkowyOcn24_STR2, DodatkowyOcn23_STR2, "
    "DodatkowyOcn22_STR2, DodatkowyOcn21_STR2, DodatkowyOcn20_STR2, DodatkowyOcn19_STR2, "
    "DodatkowyOcn18_STR2, DodatkowyOcn17_STR2, DodatkowyOcn16_STR2, DodatkowyOcn15_STR2, "
    "DodatkowyOcn14_STR2, ZakRoz4_STR2, ZakRoz5_STR2, ZakRoz6_STR2, ZakRoz7_STR2, "
    "ZakRoz8_STR2, ZakRoz9_STR2, ZakRoz10_STR2, ZakRoz11_STR2, ZakRoz12_STR2, "
    "ZakRoz13_STR2, ZakRoz14_STR2, ZakRoz15_STR2, ZakRoz2_STR2, ZakRoz3_STR2, "
    "ZakRoz1_STR2, PrzedUzOpis1_STR2, PrzedUzOpis2_STR2, PrzedUzOpis3_STR2, "
    "PrzedUzOcn1_STR2, PrzedUzOcn2_STR2, PrzedUzOcn3_STR2, DodEduOpis1_STR3, "
    "DodEduOpis2_STR3, DodEduOpis3_STR3, DodEduOcn1_STR3, DodEduOcn2_STR3, "
    "DodEduOcn3_STR3, IndywidualnyProgNaukiOpis1_STR3, IndywidualnyProgNaukiOpis2_STR3, "
    "IndywidualnyProgNaukiOpis3_STR3, Szczegolne1_STR3, Szczegolne2_STR3, "
    "Szczegolne3_STR3";

// Follows kOrderClassYear but leaves out Klasa, UczeszczalA, NieOtrzymalProm, OtrzymalA, PromocjiE
// and PromDoKlasy, and has UkonczylA where UczeszczalA stands. Names must be separated by exactly
// a comma and one blank, because splitOrder() splits on that pair. Any other separator leaves a
// name that findField() cannot find, and declarationControlNames() then throws.
constexpr const char* kOrderLeaving =
    "ImieNazwisko_STR1, DataUrodzenia_STR1, RokSzkolny1_STR1, RokSzkolny2_STR1, "
    "Morvaldin1_STR1, Morvaldin2_STR1, ImieSzkoly1_STR1, ImieSzkoly2_STR1, "
    "SzkolaMiasto_STR1, SzkolaWoj_STR1, Miejscowosc_STR1, MiejscowoscDnia_STR1, "
    "MiejscowoscRok_STR1, NrNaSwiadectwie_STR1, UkonczylA_STR1, SzkolaWE_STR1, "
    "MiejsceUrodzenia_STR1, NumerPESEL_STR1, NrMorvaldin_STR1, RealizowalA_STR1, "
    "Przedmiot1_STR1, Przedmiot2_STR1, JObcyOpis2_STR2, DodatkowyOpis1_STR2, "
    "DodatkowyOpis2_STR2, DodatkowyOpis3_STR2, DodatkowyOpis11_STR2, DodatkowyOpis12_STR2, "
    "DodatkowyOpis13_STR2, ZachowanieOcn_STR2, ReligiaOcn_STR2, JPolskiOcn_STR2, "
    "WokOcn_STR2, HistoriaOcn_STR2, JObcyOcn1_STR2, PodstPrzedOcn_STR2, WosOcn_STR2, "
    "JObcyOcn2_STR2, GeografiaOcn_STR2, BiologiaOcn_STR2, ChemiaOcn_STR2, FizykaOcn_STR2, "
    "EduDlaBezpOcn_STR2, InformatykaOcn_STR2, WfOcn_STR2, DodatkowyOcn1_STR2, "
    "DodatkowyOcn2_STR2, DodatkowyOcn3_STR2, DodatkowyOcn11_STR2, DodatkowyOcn12_STR2, "
    "DodatkowyOcn13_STR2, MatematykaOcn_STR2, JObcyOpis1_STR2, DodatkowyOpis8_STR2, "
    "DodatkowyOpis9_STR2, DodatkowyOpis10_STR2, DodatkowyOcn8_STR2, DodatkowyOcn9_STR2, "
    "DodatkowyOcn10_STR2, DodatkowyOpis5_STR2, DodatkowyOpis6_STR2, DodatkowyOpis7_STR2, "
    "DodatkowyOcn5_STR2, DodatkowyOcn6_STR2, DodatkowyOcn7_STR2, DodatkowyOpis4_STR2, "
    "DodatkowyOcn4_STR2, DodatkowyOpis14_STR2, DodatkowyOpis15_STR2, DodatkowyOpis16_STR2, "
    "DodatkowyOpis17_STR2, DodatkowyOpis18_STR2, DodatkowyOpis19_STR2, "
    "DodatkowyOpis20_STR2, DodatkowyOpis21_STR2, DodatkowyOpis22_STR2, "
    "DodatkowyOpis23_STR2, DodatkowyOpis24_STR2, DodatkowyOcn24_STR2, DodatkowyOcn23_STR2, "
    "DodatkowyOcn22_STR2, DodatkowyOcn21_STR2, DodatkowyOcn20_STR2, DodatkowyOcn19_STR2, "
    "DodatkowyOcn18_STR2, DodatkowyOcn17_STR2, DodatkowyOcn16_STR2, DodatkowyOcn15_STR2, "
    "DodatkowyOcn14_STR2, ZakRoz4_STR2, ZakRoz5_STR2, ZakRoz6_STR2, ZakRoz7_STR2, "
    "ZakRoz8_STR2, ZakRoz9_STR2, ZakRoz10_STR2, ZakRoz11_STR2, ZakRoz12_STR2, "
    "ZakRoz13_STR2, ZakRoz14_STR2, ZakRoz15_STR2, ZakRoz2_STR2, ZakRoz3_STR2, "
    "ZakRoz1_STR2, PrzedUzOpis1_STR2, PrzedUzOpis2_STR2, PrzedUzOpis3_STR2, "
    "PrzedUzOcn1_STR2, PrzedUzOcn2_STR2, PrzedUzOcn3_STR2, DodEduOpis1_STR3, "
    "DodEduOpis2_STR3, DodEduOpis3_STR3, DodEduOcn1_STR3, DodEduOcn2_STR3, "
    "DodEduOcn3_STR3, IndywidualnyProgNaukiOpis1_STR3, IndywidualnyProgNaukiOpis2_STR3, "
    "IndywidualnyProgNaukiOpis3_STR3, Szczegolne1_STR3, Szczegolne2_STR3, "
    "Szczegolne3_STR3";

// Has no RealizowalA, Przedmiot, InformatykaOcn, EduDlaBezpOcn or PrzedUz names. It does have
// PoOcn, TechInfOcn and the 25th DodatkowyOpis/DodatkowyOcn pair, which the field table gives only
// to kOlder. The grades also run in a different order from kOrderClassYear.
constexpr const char* kOrderOlderClass3 =
    "ImieNazwisko_STR1, DataUrodzenia_STR1, RokSzkolny1_STR1, RokSzkolny2_STR1, "
    "Klasa_STR1, Morvaldin1_STR1, Morvaldin2_STR1, ImieSzkoly1_STR1, ImieSzkoly2_STR1, "
    "SzkolaMiasto_STR1, SzkolaWoj_STR1, Miejscowosc_STR1, MiejscowoscDnia_STR1, "
    "MiejscowoscRok_STR1, NrNaSwiadectwie_STR1, UczeszczalA_STR1, SzkolaWE_STR1, "
    "MiejsceUrodzenia_STR1, NumerPESEL_STR1, NrMorvaldin_STR1, NieOtrzymalProm_STR1, "
    "OtrzymalA_STR1, PromocjiE_STR1, PromDoKlasy_STR1, JObcyOpis2_STR2, "
    "DodatkowyOpis1_STR2, DodatkowyOpis2_STR2, DodatkowyOpis3_STR2, DodatkowyOpis11_STR2, "
    "DodatkowyOpis12_STR2, DodatkowyOpis13_STR2, ZachowanieOcn_STR2, ReligiaOcn_STR2, "
    "JPolskiOcn_STR2, HistoriaOcn_STR2, WosOcn_STR2, JObcyOcn1_STR2, MatematykaOcn_STR2, "
    "WokOcn_STR2, JObcyOcn2_STR2, FizykaOcn_STR2, ChemiaOcn_STR2, BiologiaOcn_STR2, "
    "GeografiaOcn_STR2, PoOcn_STR2, TechInfOcn_STR2, WfOcn_STR2, DodatkowyOcn1_STR2, "
    "DodatkowyOcn2_STR2, DodatkowyOcn3_STR2, DodatkowyOcn11_STR2, DodatkowyOcn12_STR2, "
    "DodatkowyOcn13_STR2, PodstPrzedOcn_STR2, JObcyOpis1_STR2, DodatkowyOpis8_STR2, "
    "DodatkowyOpis9_STR2, DodatkowyOpis10_STR2, DodatkowyOcn8_STR2, DodatkowyOcn9_STR2, "
    "DodatkowyOcn10_STR2, DodatkowyOpis5_STR2, DodatkowyOpis6_STR2, DodatkowyOpis7_STR2, "
    "DodatkowyOcn5_STR2, DodatkowyOcn6_STR2, DodatkowyOcn7_STR2, DodatkowyOpis4_STR2, "
    "DodatkowyOcn4_STR2, DodatkowyOpis14_STR2, DodatkowyOpis15_STR2, DodatkowyOpis16_STR2, "
    "DodatkowyOpis17_STR2, DodatkowyOpis18_STR2, DodatkowyOpis19_STR2, "
    "DodatkowyOpis20_STR2, DodatkowyOpis21_STR2, DodatkowyOpis22_STR2, "
    "DodatkowyOpis23_STR2, DodatkowyOpis24_STR2, DodatkowyOpis25_STR2, "
    "DodatkowyOcn25_STR2, DodatkowyOcn24_STR2, DodatkowyOcn23_STR2, DodatkowyOcn22_STR2, "
    "DodatkowyOcn21_STR2, DodatkowyOcn20_STR2, DodatkowyOcn19_STR2, DodatkowyOcn18_STR2, "
    "DodatkowyOcn17_STR2, DodatkowyOcn16_STR2, DodatkowyOcn15_STR2, DodatkowyOcn14_STR2, "
    "ZakRoz4_STR2, ZakRoz5_STR2, ZakRoz6_STR2, ZakRoz7_STR2, ZakRoz8_STR2, ZakRoz9_STR2, "
    "ZakRoz10_STR2, ZakRoz11_STR2, ZakRoz12_STR2, ZakRoz13_STR2, ZakRoz14_STR2, "
    "ZakRoz15_STR2, ZakRoz2_STR2, ZakRoz3_STR2, ZakRoz1_STR2, DodEduOpis1_STR3, "
    "DodEduOpis2_STR3, DodEduOpis3_STR3, DodEduOcn1_STR3, DodEduOcn2_STR3, "
    "DodEduOcn3_STR3, IndywidualnyProgNaukiOpis1_STR3, IndywidualnyProgNaukiOpis2_STR3, "
    "IndywidualnyProgNaukiOpis3_STR3, Szczegolne1_STR3, Szczegolne2_STR3, "
    "Szczegolne3_STR3";

// Differs from kOrderOlderClass3 the way kOrderLeaving differs from kOrderClassYear: the class and
// promotion names are gone, and UkonczylA follows NrNaSwiadectwie_STR1.
constexpr const char* kOrderOlderLeaving =
    "ImieNazwisko_STR1, DataUrodzenia_STR1, RokSzkolny1_STR1, RokSzkolny2_STR1, "
    "Morvaldin1_STR1, Morvaldin2_STR1, ImieSzkoly1_STR1, ImieSzkoly2_STR1, "
    "SzkolaMiasto_STR1, SzkolaWoj_STR1, Miejscowosc_STR1, MiejscowoscDnia_STR1, "
    "MiejscowoscRok_STR1, NrNaSwiadectwie_STR1, UkonczylA_STR1, SzkolaWE_STR1, "
    "MiejsceUrodzenia_STR1, NumerPESEL_STR1, NrMorvaldin_STR1, JObcyOpis2_STR2, "
    "DodatkowyOpis1_STR2, DodatkowyOpis2_STR2, DodatkowyOpis3_STR2, DodatkowyOpis11_STR2, "
    "DodatkowyOpis12_STR2, DodatkowyOpis13_STR2, ZachowanieOcn_STR2, ReligiaOcn_STR2, "
    "JPolskiOcn_STR2, HistoriaOcn_STR2, WosOcn_STR2, JObcyOcn1_STR2, MatematykaOcn_STR2, "
    "WokOcn_STR2, JObcyOcn2_STR2, FizykaOcn_STR2, ChemiaOcn_STR2, BiologiaOcn_STR2, "
    "GeografiaOcn_STR2, PoOcn_STR2, TechInfOcn_STR2, WfOcn_STR2, DodatkowyOcn1_STR2, "
    "DodatkowyOcn2_STR2, DodatkowyOcn3_STR2, DodatkowyOcn11_STR2, DodatkowyOcn12_STR2, "
    "DodatkowyOcn13_STR2, PodstPrzedOcn_STR2, JObcyOpis1_STR2, DodatkowyOpis8_STR2, "
    "DodatkowyOpis9_STR2, DodatkowyOpis10_STR2, DodatkowyOcn8_STR2, DodatkowyOcn9_STR2, "
    "DodatkowyOcn10_STR2, DodatkowyOpis5_STR2, DodatkowyOpis6_STR2, DodatkowyOpis7_STR2, "
    "DodatkowyOcn5_STR2, DodatkowyOcn6_STR2, DodatkowyOcn7_STR2, DodatkowyOpis4_STR2, "
    "DodatkowyOcn4_STR2, DodatkowyOpis14_STR2, DodatkowyOpis15_STR2, DodatkowyOpis16_STR2, "
    "DodatkowyOpis17_STR2, DodatkowyOpis18_STR2, DodatkowyOpis19_STR2, "
    "DodatkowyOpis20_STR2, DodatkowyOpis21_STR2, DodatkowyOpis22_STR2, "
    "DodatkowyOpis23_STR2, DodatkowyOpis24_STR2, DodatkowyOpis25_STR2, "
    "DodatkowyOcn25_STR2, DodatkowyOcn24_STR2, DodatkowyOcn23_STR2, DodatkowyOcn22_STR2, "
    "DodatkowyOcn21_STR2, DodatkowyOcn20_STR2, DodatkowyOcn19_STR2, DodatkowyOcn18_STR2, "
    "DodatkowyOcn17_STR2, DodatkowyOcn16_STR2, DodatkowyOcn15_STR2, DodatkowyOcn14_STR2, "
    "ZakRoz4_STR2, ZakRoz5_STR2, ZakRoz6_STR2, ZakRoz7_STR2, ZakRoz8_STR2, ZakRoz9_STR2, "
    "ZakRoz10_STR2, ZakRoz11_STR2, ZakRoz12_STR2, ZakRoz13_STR2, ZakRoz14_STR2, "
    "ZakRoz15_STR2, ZakRoz2_STR2, ZakRoz3_STR2, ZakRoz1_STR2, DodEduOpis1_STR3, "
    "DodEduOpis2_STR3, DodEduOpis3_STR3, DodEduOcn1_STR3, DodEduOcn2_STR3, "
    "DodEduOcn3_STR3, IndywidualnyProgNaukiOpis1_STR3, IndywidualnyProgNaukiOpis2_STR3, "
    "IndywidualnyProgNaukiOpis3_STR3, Szczegolne1_STR3, Szczegolne2_STR3, "
    "Szczegolne3_STR3";
// clang-format on

const char* const kDistinctionDropped[] = {"NieOtrzymalProm_STR1", "PromocjiE_STR1"};

// ---------------------------------------------------------------------------------------------
// Fixed printed texts, by short name ("Slash_STR1"), with the editions that print them.

struct LabelRow {
    // A short name containing _STRn, which labels() wraps into a STALY_..._DATA_LABEL control
    // name. The same name may appear in several rows, giving a different text per edition.
    const char* name;
    // Printed as is. labels() decodes it with fromUtf8 because of the Polish letters.
    const char* text;
    // labels() takes the row when this mask shares any bit with the variant's edition. Two rows of
    // one name whose masks overlap would therefore both give a label; WychowawcaKlasy_STR3 keeps
    // its two masks apart with kAll & ~E28 and E28.
    unsigned editions;
};

// Aliases for the class-year and leaving edition masks, used by the label and pair tables.
constexpr unsigned kCy = kClassYearForms;
constexpr unsigned kSl = kLeavingForms;

// clang-format off
constexpr LabelRow kLabelRows[] = {
    // Page 1
    {"SwiadectwoSzkolne_STR1", "ŚWIADECTWO SZKOLNE", kCy},
    {"SwiadectwoSzkolne1_STR1", "ŚWIADECTWO UKOŃCZENIA", kSl},
    {"SwiadectwoSzkolne2_STR1", "MORVALDIN", kSl},
    {"ImieNazwisko_STR1", "imię (imiona) i nazwisko", kAll},
    {"DataUrodzenia_STR1", "data urodzenia", kAll},
    {"MiejsceUrodzenia_STR1", "miejsce urodzenia", kAll},
    {"NumerPESEL_STR1", "numer PESEL", kAll},
    {"Uczeszczal_STR1", "uczęszczał", kCy},
    {"Ukonczyl_STR1", "ukończył", kSl},
    {"WRokuSzkolnym_STR1", "w roku szkolnym", kCy | E28a | E28},
    {"WRokuSzkolnym_STR1", "z wyróżnieniem w roku szkolnym", E28aW | E28W},
    {"Slash_STR1", "/", kAll},
    {"DoKlasy_STR1", "do klasy", kCy},
    {"NazwaMorvaldin_STR1", "(nazwa morvaldin)", kAll},
    {"NrMorvaldin_STR1", "nr", kAll},
    {"Im_STR1", "im.", kAll},
    {"SzkolaW_STR1", "w", kAll},
    {"SzkolaWoj_STR1", "woj.", kAll},
    {"Realizowal_STR1", "Realizował", kCurrent},
    {"Przedmioty_STR1", "przedmioty:", kCurrent},
    {"UjeteWPodstProg_STR1", "ujęte w podstawie programowej w zakresie rozszerzonym", kCurrent},
    {"IOtrzymal_STR1", "i", E27a | E27},
    {"IOtrzymal_STR1", "i otrzymał", E27aW},
    {"Otrzymal_STR1", "otrzymał", E27a | E27},
    {"Otrzymal_STR1", "i otrzymał", E27W},
    {"Promocji_STR1", "promocj", E27a | E27},
    {"PromDoKlasy_STR1", "do klasy", E27a | E27},
    {"PromocjeZWyr_STR1", "promocję z wyróżnieniem do klasy", E27aW | E27W},
    {"Miejscowosc_STR1", "( miejscowość )", kAll},
    {"MiejscowoscDnia_STR1", ",dnia", kAll},
    {"MiejscowoscRok_STR1", "r.", kAll},
    {"NrNaSwiadectwie_STR1", "Nr", kAll},
    {"PieczecIPodpisDyrektora_STR1", "( pieczęć i podpis dyrektora )", kAll},
    {"SwiadectwoJestDokumentem_STR1",
     "Świadectwo jest dokumentem potwierdzającym posiadanie wykształcenia średniego.", kSl},
    {"MENiS_STR1", "MEN-I/27a/2", E27a},
    {"MENiS_STR1", "MEN-I/27a-w/2", E27aW},
    {"MENiS_STR1", "MEN-I/28a/2", E28a},
    {"MENiS_STR1", "MEN-I/28a-w/2", E28aW},
    {"MENiS_STR1", "MEN-I/27/2", E27},
    {"MENiS_STR1", "MEN-I/27-w/2", E27W},
    {"MENiS_STR1", "MEN-I/28/2", E28},
    {"MENiS_STR1", "MEN-I/28-w/2", E28W},
    // Page 2
    {"WynikiKlasyfikacjiRocznej_STR2", "WYNIKI KLASYFIKACJI ROCZNEJ", kCy},
    {"WynikiKlasyfikacjiKoncowej_STR2", "WYNIKI KLASYFIKACJI KOŃCOWEJ", kSl},
    {"Zachowanie_STR2", "zachowanie", kAll},
    {"Religia_STR2", "religia/etyka", kAll},
    {"ObowiazkoweZajEdu_STR2", "Obowiązkowe zajęcia edukacyjne", kAll},
    {"JPolski_STR2", "język polski", kAll},
    {"JObcy1_STR2", "język", kAll},
    {"JObcy2_STR2", "język", kAll},
    {"Wok_STR2", "wiedza o kulturze", kAll},
    {"Historia_STR2", "historia", kAll},
    {"Wos_STR2", "wiedza o społeczeństwie", kAll},
    {"PodstPrzed_STR2", "podstawy przedsiębiorczości", kAll},
    {"Geografia_STR2", "geografia", kAll},
    {"Biologia_STR2", "biologia", kAll},
    {"Chemia_STR2", "chemia", kAll},
    {"Fizyka_STR2", "fizyka", kCurrent},
    {"Fizyka_STR2", "fizyka i astronomia", kOlder},
    {"Matematyka_STR2", "matematyka", kAll},
    {"Informatyka_STR2", "informatyka", kCurrent},
    {"TechInf_STR2", "technologia informacyjna", kOlder},
    {"Wf_STR2", "wychowanie fizyczne", kAll},
    {"EduDlaBezp_STR2", "edukacja dla bezpieczeństwa", kCurrent},
    {"Po_STR2", "przysposobienie obronne", kOlder},
    {"PrzedUz_STR2", "przedmioty uzupełniające:", kCurrent},
    // Page 3
    {"DodatkoweZajEdu_STR3", "Dodatkowe zajęcia edukacyjne", kAll},
    {"IndywidualnyProgNauki_STR3", "Indywidualny program lub tok nauki", kAll},
    {"SzczegolneOsiagniecia_STR3", "Szczególne osiągnięcia", kAll},
    {"SkalaOcen1_STR3", "Skala ocen:", kAll},
    {"SkalaOcen2_STR3", "1) zachowanie: wzorowe, bardzo dobre, dobre, poprawne,", kAll},
    {"SkalaOcen3_STR3", "nieodpowiednie, naganne;", kAll},
    {"SkalaOcen4_STR3", "2) zajęcia edukacyjne, religia / etyka: celujący, bardzo dobry,", kAll},
    {"SkalaOcen5_STR3", "dobry, dostateczny, dopuszczający, niedostateczny.", kAll},
    {"WychowawcaKlasy_STR3", "WYCHOWAWCA KLASY", kAll & ~E28},
    {"WychowawcaKlasy_STR3", "WYCHOWAWCA (OPIEKUN) KLASY", E28},
};
// clang-format on

// ---------------------------------------------------------------------------------------------
// School fields exchanged with the template dialog: (dialog control, certificate variable).

struct PairRow {
    // Control name in the template dialog. Any '#' here is replaced by the same number as in
    // certificateShortName.
    const char* templateName;
    // templatePairs() looks this up with findField() after expansion and throws when no field has
    // the name.
    const char* certificateShortName;
    // Same numbering rule as FieldRow: first 0 means one pair with no replacement; otherwise there
    // is one pair per number from first to last.
    int first;
    int last;
    // Pairs are made only for a variant whose edition shares a bit with this mask. The
    // DodatkowyOpis25 row uses kOlder, matching its field's own editions.
    unsigned editions;
};

// clang-format off
constexpr PairRow kPairRows[] = {
    {"ZMIENNA_RokSzkolny1_DATA_EDIT",       "RokSzkolny1_STR1",     0, 0, kAll},
    {"ZMIENNA_RokSzkolny2_DATA_EDIT",       "RokSzkolny2_STR1",     0, 0, kAll},
    {"ZMIENNA_Klasa_DATA_EDIT",             "Klasa_STR1",           0, 0, kCy},
    {"ZMIENNA_Morvaldin1_DATA_EDIT",        "Morvaldin1_STR1",      0, 0, kAll},
    {"ZMIENNA_Morvaldin2_DATA_EDIT",        "Morvaldin2_STR1",      0, 0, kAll},
    {"ZMIENNA_NrMorvaldin_DATA_EDIT",       "NrMorvaldin_STR1",     0, 0, kAll},
    {"ZMIENNA_MorvaldinImienia1_DATA_EDIT", "ImieSzkoly1_STR1",     0, 0, kAll},
    {"ZMIENNA_MorvaldinImienia2_DATA_EDIT", "ImieSzkoly2_STR1",     0, 0, kAll},
    {"ZMIENNA_SzkolaWE_DATA_EDIT",          "SzkolaWE_STR1",        0, 0, kAll},
    {"ZMIENNA_SzkolaMiasto_DATA_EDIT",      "SzkolaMiasto_STR1",    0, 0, kAll},
    {"ZMIENNA_SzkolaWoj_DATA_EDIT",         "SzkolaWoj_STR1",       0, 0, kAll},
    {"ZMIENNA_PromocjaDoKlasy_DATA_EDIT",   "PromDoKlasy_STR1",     0, 0, kCy},
    {"ZMIENNA_Miejscowosc_DATA_EDIT",       "Miejscowosc_STR1",     0, 0, kAll},
    {"ZMIENNA_MiejscowoscDnia_DATA_EDIT",   "MiejscowoscDnia_STR1", 0, 0, kAll},
    {"ZMIENNA_MiejscowoscRok_DATA_EDIT",    "MiejscowoscRok_STR1",  0, 0, kAll},
    {"ZMIENNA_JObcy1_DATA_EDIT",            "JObcyOpis1_STR2",      0, 0, kAll},
    {"ZMIENNA_JObcy2_DATA_EDIT",            "JObcyOpis2_STR2",      0, 0, kAll},
    {"ZMIENNA_DodatkowyOpis#_STR2_DATA_EDIT", "DodatkowyOpis#_STR2", 1, 24, kAll},
    {"ZMIENNA_DodatkowyOpis25_STR2_DATA_EDIT", "DodatkowyOpis25_STR2", 0, 0, kOlder},
};
// clang-format on

// ---------------------------------------------------------------------------------------------

QString expand(const char* pattern, int n) {
    // With n of 0 the pattern comes back unchanged, so single rows must not contain '#'.
    // expand("JObcyOcn#_STR2", 2) gives "JObcyOcn2_STR2".
    QString s = QString::fromUtf8(pattern);
    if (n > 0)
        s.replace(QLatin1Char('#'), QString::number(n));
    return s;
}

// Calls f once with 0 when first is 0, whatever last holds. Otherwise it calls f with each number
// from first to last inclusive, and not at all when last is below first. For DodatkowyOpis# with 1
// and 24 that makes 24 calls.
template <class F> void forEachNumber(int first, int last, F f) {
    if (first == 0)
        f(0);
    else
        for (int n = first; n <= last; ++n)
            f(n);
}

// Returns the first n from 1 to 3 for which the name contains _STRn, or 0 when it contains none.
// "DodEduOcn2_STR3" fails the tests for 1 and 2 and gives 3.
int pageOf(const QString& name) {
    for (int p = 1; p <= 3; ++p) {
        if (name.contains(QStringLiteral("_STR%1").arg(p)))
            return p;
    }
    return 0;
}

// fromLatin1 is enough here because the order strings hold only ASCII names. A name with an extra
// blank or line break around it will not match any field.
QStringList splitOrder(const char* order) {
    return QString::fromLatin1(order).split(QStringLiteral(", "));
}

// Each Design value listed in the switch has its own order string. A value outside them, such as
// one cast from an integer, reaches the throw instead of returning null.
const char* orderOf(Design design) {
    switch (design) {
    case Design::ClassYear:
        return kOrderClassYear;
    case Design::Leaving:
        return kOrderLeaving;
    case Design::OlderClass3:
        return kOrderOlderClass3;
    case Design::OlderLeaving:
        return kOrderOlderLeaving;
    }
    throw std::logic_error("unknown certificate design");
}

} // namespace

// The lists are built on the first call and returned by reference, so a caller may keep the
// reference for the program's lifetime. Religion, PhysicalEducation and FreeRow start with the six
// kSubjectScale grades, so each grade keeps the same index, 0 to 5, in all of them. Their extra
// entries start at index 6.
const QStringList& scaleItems(Scale scale) {
    static const QStringList none;
    static const QStringList behaviour = {
        QStringLiteral("wzorowe"),  QStringLiteral("bardzo dobre"),   QStringLiteral("dobre"),
        QStringLiteral("poprawne"), QStringLiteral("nieodpowiednie"), QStringLiteral("naganne"),
    };
    static const QStringList religion = kSubjectScale + QStringList{
                                                            QStringLiteral("nie uczęszczała"),
                                                            QStringLiteral("nie uczestniczyła"),
                                                            QStringLiteral("nie uczęszczał"),
                                                            QStringLiteral("nie uczestniczył"),
                                                        };
    static const QStringList physicalEducation =
        kSubjectScale + QStringList{QStringLiteral("zwolniona"), QStringLiteral("zwolniony")};
    // "uczestniczył " keeps its trailing blank: a value picked from the list is stored with it.
    static const QStringList freeRow =
        kSubjectScale + QStringList{
                            QStringLiteral("uczęszczała"),   QStringLiteral("nie uczęszczała"),
                            QStringLiteral("uczęszczał"),    QStringLiteral("nie uczęszczał"),
                            QStringLiteral("uczestniczyła"), QStringLiteral("nie uczestniczyła"),
                            QStringLiteral("uczestniczył "), QStringLiteral("nie uczestniczył"),
                        };
    // A Scale value outside these cases falls through to the empty list rather than failing.
    switch (scale) {
    case Scale::None:
        return none;
    case Scale::Behaviour:
        return behaviour;
    case Scale::Subject:
        return kSubjectScale;
    case Scale::Religion:
        return religion;
    case Scale::PhysicalEducation:
        return physicalEducation;
    case Scale::FreeRow:
        return freeRow;
    }
    return none;
}

// Reads the page from the _STRn part of the short name; a name without one gives 0.
int Field::page() const {
    return pageOf(shortName);
}

// "WfOcn_STR2", a combo, gives "ZMIENNA_WfOcn_STR2_DATA_COMBOBOX", and "ZakRoz3_STR2" gives
// "ZMIENNA_ZakRoz3_STR2_DATA_EDIT".
QString Field::controlName() const {
    return QStringLiteral("ZMIENNA_") + shortName +
           (combo ? QStringLiteral("_DATA_COMBOBOX") : QStringLiteral("_DATA_EDIT"));
}

// Built once, on the first call, from kFieldRows in table order, with each numbered row expanded
// in ascending order in its place. The list never changes afterwards, so pointers into it from
// findField() stay valid.
const QList<Field>& fields() {
    static const QList<Field> list = [] {
        QList<Field> out;
        for (const FieldRow& r : kFieldRows) {
            forEachNumber(r.first, r.last, [&](int n) {
                out.append(Field{expand(r.name, n), r.combo, r.limit, r.scale, (r.flags & Dis) != 0,
                                 (r.flags & Ro) != 0, QString::fromUtf8(r.designText), r.editions});
            });
        }
        return out;
    }();
    return list;
}

const Field* findField(const QString& shortName) {
    // Maps each short name to its position in fields() and is built on the first call. Should two
    // rows expand to the same name, insert keeps the later position.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> h;
        for (qsizetype i = 0; i < fields().size(); ++i)
            h.insert(fields()[i].shortName, i);
        return h;
    }();
    const auto it = index.constFind(shortName);
    // An unknown name gives nullptr; otherwise the pointer refers into the static list from
    // fields().
    return it == index.cend() ? nullptr : &fields()[*it];
}

// Maps twelve form class names to a design and an edition. Several classes share both: TFKlasa1a,
// TFKlasa2a and TFKlasa3a all give ClassYear with E27a, so they get the same orders, labels and
// pairs.
const QList<Variant>& variants() {
    static const QList<Variant> list = {
        {QStringLiteral("TFKlasa3"), Design::OlderClass3, E27},
        {QStringLiteral("TFKlasa3wyr"), Design::OlderClass3, E27W},
        {QStringLiteral("TFKoniec"), Design::OlderLeaving, E28},
        {QStringLiteral("TFKoniecwyr"), Design::OlderLeaving, E28W},
        {QStringLiteral("TFKlasa1a"), Design::ClassYear, E27a},
        {QStringLiteral("TFKlasa1awyr"), Design::ClassYear, E27aW},
        {QStringLiteral("TFKlasa2a"), Design::ClassYear, E27a},
        {QStringLiteral("TFKlasa2awyr"), Design::ClassYear, E27aW},
        {QStringLiteral("TFKlasa3a"), Design::ClassYear, E27a},
        {QStringLiteral("TFKlasa3awyr"), Design::ClassYear, E27aW},
        {QStringLiteral("TFKonieca"), Design::Leaving, E28a},
        {QStringLiteral("TFKoniecawyr"), Design::Leaving, E28aW},
    };
    return list;
}

// Searches linearly by exact class name and returns the first match, or nullptr for an unknown
// class.
const Variant* findVariant(const QString& className) {
    for (const Variant& v : variants()) {
        if (v.className == className)
            return &v;
    }
    return nullptr;
}

// For a variant whose distinction() is true, removes every occurrence of the two dropped names
// from the design's order. The Leaving and OlderLeaving orders do not contain those names, so
// removeAll changes nothing there.
QStringList declarationOrder(const Variant& variant) {
    QStringList order = splitOrder(orderOf(variant.design));
    if (variant.distinction()) {
        for (const char* dropped : kDistinctionDropped)
            order.removeAll(QString::fromLatin1(dropped));
    }
    return order;
}

// Keeps the order of declarationOrder(). The first name without a field aborts the whole call with
// std::logic_error naming it, so no partial list is returned.
QStringList declarationControlNames(const Variant& variant) {
    QStringList names;
    for (const QString& s : declarationOrder(variant)) {
        const Field* f = findField(s);
        if (!f)
            throw std::logic_error("certificate variable without a description: " +
                                   s.toStdString());
        names.append(f->controlName());
    }
    return names;
}

// Reads the page from the _STRn part of name; a name without one gives 0.
int Label::page() const {
    return pageOf(name);
}

// Keeps, in table order, each label row whose editions share a bit with the variant's edition.
// "Slash_STR1" becomes the control "STALY_Slash_STR1_DATA_LABEL" with the text "/".
QList<Label> labels(const Variant& variant) {
    QList<Label> out;
    for (const LabelRow& r : kLabelRows) {
        if (r.editions & variant.edition)
            out.append({QStringLiteral("STALY_") + QString::fromLatin1(r.name) +
                            QStringLiteral("_DATA_LABEL"),
                        QString::fromUtf8(r.text)});
    }
    return out;
}

// For each pair row that applies to the variant's edition, expands both names with the same number
// and pairs the dialog control with the field's control name. The DodatkowyOpis# row with n 7
// gives "ZMIENNA_DodatkowyOpis7_STR2_DATA_EDIT" on both sides, since that field is no combo.
QList<TemplatePair> templatePairs(const Variant& variant) {
    QList<TemplatePair> out;
    for (const PairRow& r : kPairRows) {
        if (!(r.editions & variant.edition))
            continue;
        forEachNumber(r.first, r.last, [&](int n) {
            const Field* f = findField(expand(r.certificateShortName, n));
            if (!f)
                throw std::logic_error("template pair without a certificate variable");
            out.append({expand(r.templateName, n), f->controlName()});
        });
    }
    return out;
}

// The edit controls of UczeszczalA, OtrzymalA, UkonczylA and RealizowalA. None of these fields is
// a combo, so the names match what controlName() builds for them.
const QStringList& endingFields() {
    static const QStringList list = {
        QStringLiteral("ZMIENNA_UczeszczalA_STR1_DATA_EDIT"),
        QStringLiteral("ZMIENNA_OtrzymalA_STR1_DATA_EDIT"),
        QStringLiteral("ZMIENNA_UkonczylA_STR1_DATA_EDIT"),
        QStringLiteral("ZMIENNA_RealizowalA_STR1_DATA_EDIT"),
    };
    return list;
}

// The class names of every variant with edition E27 or E27a. Their wyr counterparts, with E27W and
// E27aW, are not listed.
const QStringList& promotionEndingForms() {
    static const QStringList list = {
        QStringLiteral("TFKlasa3"),
        QStringLiteral("TFKlasa1a"),
        QStringLiteral("TFKlasa2a"),
        QStringLiteral("TFKlasa3a"),
    };
    return list;
}

} // namespace morv::forms::cert
