// Every transfer method against the forms: each certificate control holds a text naming it,
// each page control an old text, and a case states exactly which page controls change and to
// what. The expected writes are transcribed here from the documents' own row lists, apart from
// the transfer tables, so a wrong row, name or column in either shows up as a difference.
#include "transfer_harness.h"

#include "forms/sheet_transfer.h"

namespace morv::test {
namespace {

// How the case expects the column's class field.
enum class ClassField { Untouched, FromCertificate, Text };

// One call of vFunCopyCertToSheet with these arguments. A null target means the call must leave
// every stored control exactly as seeded.
struct Case {
    const char* id;
    const char* certClass;
    int page, column;
    bool names;
    const char* target; // page instance changed; null: nothing changes
    int targetColumn;   // 0: the page has one column
    // Only ClassField::Text reads classText; the other two values ignore it.
    ClassField classField = ClassField::Untouched;
    const char* classText = "";
};

// Rows 1–15 of the current certificate and of the older one, as their documents list them: the
// name written (a leading '@' names the language edit it is composed from) and the grade combo.
const char* const kCurrentSubjects[15][2] = {
    {"język polski", "JPolskiOcn"},
    {"@JObcyOpis1", "JObcyOcn1"},
    {"@JObcyOpis2", "JObcyOcn2"},
    {"wiedza o kulturze", "WokOcn"},
    {"historia", "HistoriaOcn"},
    {"wiedza o społeczeństwie", "WosOcn"},
    {"podstawy przedsiębiorczości", "PodstPrzedOcn"},
    {"geografia", "GeografiaOcn"},
    {"biologia", "BiologiaOcn"},
    {"chemia", "ChemiaOcn"},
    {"fizyka", "FizykaOcn"},
    {"matematyka", "MatematykaOcn"},
    {"informatyka", "InformatykaOcn"},
    {"wychowanie fizyczne", "WfOcn"},
    {"edukacja dla bezpieczeństwa", "EduDlaBezpOcn"},
};
// Same layout as the current list, but with a different subject order and the older subjects in
// rows 13 and 15.
const char* const kOlderSubjects[15][2] = {
    {"język polski", "JPolskiOcn"},
    {"@JObcyOpis1", "JObcyOcn1"},
    {"@JObcyOpis2", "JObcyOcn2"},
    {"historia", "HistoriaOcn"},
    {"wiedza o społeczeństwie", "WosOcn"},
    {"wiedza o kulturze", "WokOcn"},
    {"matematyka", "MatematykaOcn"},
    {"fizyka i astronomia", "FizykaOcn"},
    {"chemia", "ChemiaOcn"},
    {"biologia", "BiologiaOcn"},
    {"geografia", "GeografiaOcn"},
    {"podstawy przedsiębiorczości", "PodstPrzedOcn"},
    {"technologia informacyjna", "TechInfOcn"},
    {"wychowanie fizyczne", "WfOcn"},
    {"przysposobienie obronne", "PoOcn"},
};

// Builds the Snapshot of page controls a case should change, keyed "<page>:<control>" as
// snapshot() keys them. Each value is the seeded text of the certificate control expected to be
// copied, so the value itself says which source control was read.
class Expectation {
public:
    // Dropping the class name's first character gives the certificate instance: "TFKonieca"
    // becomes "FKonieca". m_c keeps a reference, so the Case must outlive the Expectation.
    Expectation(const Case& c)
        : m_c(c), m_cert(QString::fromLatin1(c.certClass).mid(1)),
          m_page(QString::fromLatin1(c.target)) {}

    // Reproduces the "<instance>:<control>" text that seedAll writes into a certificate control.
    QString certValue(const QString& control) const { return m_cert + u':' + control; }
    QString grade(const QString& key) const {
        return certValue(QStringLiteral("ZMIENNA_%1_DATA_COMBOBOX").arg(key));
    }
    QString edit(const QString& key) const {
        return certValue(QStringLiteral("ZMIENNA_%1_DATA_EDIT").arg(key));
    }
    // A page control: stem, row (0: none) and the case's column as the page names it.
    QString target(const QString& stem, int row, const char* suffix) const {
        QString n = QStringLiteral("ZMIENNA_") + stem;
        if (row > 0)
            n += QString::number(row);
        if (m_c.targetColumn > 0)
            n += QString::number(m_c.targetColumn);
        else if (row == 0)
            n += u'1';
        return n + QLatin1String(suffix);
    }
    // Setting the same control twice keeps only the later value.
    void set(const QString& control, const QString& value) {
        m_diff[m_page + u':' + control] = value;
    }
    // Row names are expected only when the case asks for names; grades are expected in every case.
    void name(const QString& control, const QString& value) {
        if (m_c.names)
            set(control, value);
    }
    // For row 2 ("@JObcyOpis1"), the expected name is "język " plus the certificate's
    // JObcyOpis1_STR2 edit text. The grade always comes from the row's key plus _STR2 as a combo.
    void subjects(const char* const (&table)[15][2], const char* gradeSuffix) {
        for (int r = 1; r <= 15; ++r) {
            const QString n = QString::fromUtf8(table[r - 1][0]);
            name(QStringLiteral("ZMIENNA_EduOpis%1_DATA_EDIT").arg(r),
                 n.startsWith(u'@')
                     ? QStringLiteral("język ") + edit(n.mid(1) + QStringLiteral("_STR2"))
                     : n);
            set(target(QStringLiteral("EduOcn"), r, gradeSuffix),
                grade(QLatin1String(table[r - 1][1]) + QStringLiteral("_STR2")));
        }
    }
    // Certificate rows nameKey/gradeKey k = first … last into page rows from firstRow.
    void copied(const char* nameKey, const char* gradeKey, int first, int last,
                const char* nameStem, const char* gradeStem, int firstRow,
                const char* gradeSuffix) {
        // Maps certificate row k to page row firstRow + k - first. For example, free rows 14 to 24
        // starting at page row 29 give row 29 for k = 14 and row 39 for k = 24.
        for (int k = first; k <= last; ++k) {
            const int row = firstRow + k - first;
            name(QStringLiteral("ZMIENNA_%1%2_DATA_EDIT").arg(QLatin1String(nameStem)).arg(row),
                 edit(QString::fromLatin1(nameKey).arg(k)));
            set(target(QLatin1String(gradeStem), row, gradeSuffix),
                grade(QString::fromLatin1(gradeKey).arg(k)));
        }
    }
    // The memo is expected to hold all three lines joined by '\n', matching the logical-line join
    // in snapshot(). The seed texts are never empty, so none of the three lines is dropped.
    void achievements() {
        set(target(QStringLiteral("Szczegolne"), 0, "_DATA_MEMO"),
            QStringList{edit(QStringLiteral("Szczegolne1_STR3")),
                        edit(QStringLiteral("Szczegolne2_STR3")),
                        edit(QStringLiteral("Szczegolne3_STR3"))}
                .join(u'\n'));
    }
    // Untouched records nothing, so any write to the class field would surface as an unexpected
    // change.
    void classField() {
        const QString field = target(QStringLiteral("Klasa"), 0, "_DATA_EDIT");
        if (m_c.classField == ClassField::FromCertificate)
            set(field, edit(QStringLiteral("Klasa_STR1")));
        else if (m_c.classField == ClassField::Text)
            set(field, QString::fromUtf8(m_c.classText));
    }

    // An empty map for a null target makes the test demand that nothing changes at all.
    Snapshot build() {
        if (!m_c.target)
            return {};
        const QString p = m_page;
        // Older pages are the instances not ending in 'b'. Pages 3, 5 and 7 continue pages 2, 4
        // and 6: they take free rows 14 to 24, the extra-education rows and the achievements, but
        // no subjects.
        const bool older = !p.endsWith(u'b');
        const bool continuation =
            older && QStringLiteral("FArkuszStr3 FArkuszStr5 FArkuszStr7").split(u' ').contains(p);
        classField();
        // Current pages take everything as combos. This covers behaviour, religion, 15 subjects,
        // free rows 1 to 18 into page rows 16 to 33, two supplementary rows, two extra-education
        // rows and the achievements.
        if (!older) {
            const char* g = "_DATA_COMBOBOX";
            set(target(QStringLiteral("ZachowanieOcn"), 0, g),
                grade(QStringLiteral("ZachowanieOcn_STR2")));
            set(target(QStringLiteral("ReligiaOcn"), 0, g),
                grade(QStringLiteral("ReligiaOcn_STR2")));
            subjects(kCurrentSubjects, g);
            copied("DodatkowyOpis%1_STR2", "DodatkowyOcn%1_STR2", 1, 18, "EduOpis", "EduOcn", 16,
                   g);
            copied("PrzedUzOpis%1_STR2", "PrzedUzOcn%1_STR2", 1, 2, "PrzedUzupOpis", "PrzedUzupOcn",
                   1, g);
            copied("DodEduOpis%1_STR3", "DodEduOcn%1_STR3", 1, 2, "DodEduOpis", "DodEduOcn", 1, g);
            achievements();
        } else if (!continuation) {
            const char* g = "_DATA_EDIT";
            set(target(QStringLiteral("Zachowanie"), 0, g),
                grade(QStringLiteral("ZachowanieOcn_STR2")));
            set(target(QStringLiteral("Religia"), 0, g), grade(QStringLiteral("ReligiaOcn_STR2")));
            // The older first page of a pair takes the 15 older subjects plus free rows 1 to 13
            // into page rows 16 to 28, all as edits.
            subjects(kOlderSubjects, g);
            copied("DodatkowyOpis%1_STR2", "DodatkowyOcn%1_STR2", 1, 13, "EduOpis", "EduOcn", 16,
                   g);
        } else {
            const char* g = "_DATA_EDIT";
            copied("DodatkowyOpis%1_STR2", "DodatkowyOcn%1_STR2", 14, 24, "EduOpis", "EduOcn", 29,
                   g);
            copied("DodEduOpis%1_STR3", "DodEduOcn%1_STR3", 1, 3, "DodEduOpis", "DodEduOcn", 1, g);
            achievements();
        }
        return m_diff;
    }

private:
    const Case& m_c;
    QString m_cert, m_page;
    Snapshot m_diff;
};

// Shorthands for the class-field expectations in the case table.
constexpr auto kCert = ClassField::FromCertificate;
constexpr auto kText = ClassField::Text;

// The null-target cases expect a mismatched page (k1x: class-1 certificate onto page 3), an
// out-of-range column (a50, a53, ox0, ox5) or a certificate without transfers (n3) to change
// nothing.
const Case kCases[] = {
    // Class-year certificates into the class page of their year; the column is not read.
    {"k1", "TFKlasa1a", 2, 1, false, "FArkuszStr2b", 0, kCert},
    {"k1n", "TFKlasa1a", 2, 1, true, "FArkuszStr2b", 0, kCert},
    {"k1w", "TFKlasa1awyr", 2, 7, true, "FArkuszStr2b", 0, kCert},
    {"k1x", "TFKlasa1a", 3, 1, true, nullptr, 0},
    {"k2", "TFKlasa2a", 3, 1, true, "FArkuszStr3b", 0, kCert},
    {"k2x", "TFKlasa2a", 2, 1, true, nullptr, 0},
    {"k3", "TFKlasa3a", 4, 1, true, "FArkuszStr4b", 0, kCert},
    {"k3w", "TFKlasa3awyr", 4, 0, false, "FArkuszStr4b", 0, kCert},
    {"k3x", "TFKlasa3a", 5, 1, true, nullptr, 0},
    // The class-2 certificate with distinction: its own page and the blocks no page calls.
    {"w3", "TFKlasa2awyr", 3, 9, true, "FArkuszStr3b", 0, kCert},
    {"w2", "TFKlasa2awyr", 2, 1, true, "FArkuszStr2b", 0, kText, "klasa 1"},
    {"w4", "TFKlasa2awyr", 4, 1, false, "FArkuszStr4b", 0, kText, "klasa 3"},
    {"w51", "TFKlasa2awyr", 5, 1, true, "FArkuszStr5b", 1},
    {"w52", "TFKlasa2awyr", 5, 2, true, "FArkuszStr5b", 2},
    {"w53", "TFKlasa2awyr", 5, 3, true, nullptr, 0},
    {"w6", "TFKlasa2awyr", 6, 1, true, nullptr, 0},
    // The current school-leaving certificates: the class-4 page's columns, and the class pages.
    {"a51", "TFKonieca", 5, 1, true, "FArkuszStr5b", 1},
    {"a52", "TFKonieca", 5, 2, false, "FArkuszStr5b", 2},
    {"a52w", "TFKoniecawyr", 5, 2, true, "FArkuszStr5b", 2},
    {"a50", "TFKonieca", 5, 0, true, nullptr, 0},
    {"a53", "TFKonieca", 5, 3, true, nullptr, 0},
    {"a2", "TFKoniecawyr", 2, 0, true, "FArkuszStr2b", 0, kText, "klasa 1"},
    {"a3", "TFKoniecawyr", 3, 9, true, "FArkuszStr3b", 0, kText, "klasa 2"},
    {"a4", "TFKonieca", 4, 1, false, "FArkuszStr4b", 0, kText, "klasa 3"},
    {"a1", "TFKonieca", 1, 1, true, nullptr, 0},
    {"a6", "TFKonieca", 6, 1, true, nullptr, 0},
    // The older school-leaving certificates: four columns of pages 2–7.
    {"o21", "TFKoniec", 2, 1, true, "FArkuszStr2", 1, kText, "koniec"},
    {"o43", "TFKoniec", 4, 3, false, "FArkuszStr4", 3, kText, "koniec"},
    {"o43w", "TFKoniecwyr", 4, 3, true, "FArkuszStr4", 3, kText, "koniec wyr"},
    {"o64", "TFKoniec", 6, 4, true, "FArkuszStr6", 4, kText, "koniec"},
    {"o31", "TFKoniec", 3, 1, true, "FArkuszStr3", 1},
    {"o52", "TFKoniec", 5, 2, false, "FArkuszStr5", 2},
    {"o74w", "TFKoniecwyr", 7, 4, true, "FArkuszStr7", 4},
    {"ox1", "TFKoniec", 1, 1, true, nullptr, 0},
    {"ox8", "TFKoniec", 8, 1, true, nullptr, 0},
    {"ox0", "TFKoniec", 2, 0, true, nullptr, 0},
    {"ox5", "TFKoniecwyr", 3, 5, true, nullptr, 0},
    // Certificates without a transfer.
    {"n3", "TFKlasa3", 4, 1, true, nullptr, 0},
};

// Lets gtest print a failing parameter as its id instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.id;
}

class TransferCases : public ::testing::TestWithParam<Case> {};

// The first loop checks that each expected control changed to its value. The second checks that
// nothing else changed. Together they require the diff to equal the expectation exactly.
TEST_P(TransferCases, ChangesExactlyTheExpectedControls) {
    const Case& c = GetParam();
    FormRegistry& forms = transferForms().forms;
    seedAll(forms);
    const Snapshot before = snapshot(forms);
    forms.sheetTransfer()->vFunCopyCertToSheet(QString::fromLatin1(c.certClass), c.page, c.column,
                                               c.names);
    const Snapshot diff = changed(before, snapshot(forms));
    const Snapshot expected = Expectation(c).build();
    for (const auto& [k, v] : expected) {
        const auto it = diff.find(k);
        EXPECT_TRUE(it != diff.end() && it->second == v)
            << k.toStdString() << " expected \"" << v.toStdString() << "\", got \""
            << (it == diff.end() ? std::string("<unchanged>") : it->second.toStdString()) << '"';
    }
    for (const auto& [k, v] : diff)
        EXPECT_TRUE(expected.count(k))
            << k.toStdString() << " changed to \"" << v.toStdString() << '"';

    // A second run leaves everything as the first did.
    const Snapshot once = snapshot(forms);
    forms.sheetTransfer()->vFunCopyCertToSheet(QString::fromLatin1(c.certClass), c.page, c.column,
                                               c.names);
    EXPECT_TRUE(changed(once, snapshot(forms)).empty());
}

// Each instance is named by its id, so ids must be unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(Methods, TransferCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.id); });

} // namespace
} // namespace morv::test
