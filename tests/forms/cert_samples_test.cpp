/*
 * Checks the calibration sample fill of eight certificate forms. vFunFillCalibSample must write a
 * fixed text or "przykład" into each stored variable, leave labels and combo lists unchanged, and
 * give the same result when run twice. kFilledForms gives the forms and their expected counts, and
 * kFixedTexts gives the page-1 exceptions with a bitmask of the forms that have them. expectedText
 * combines the two with the numbered-row rule to give the text one variable must show. The enum's
 * bit values must follow the order of kFilledForms, because formBit turns a form's index there
 * into its bit.
 */
#include "cert_support.h"

#include "forms/control_names.h"
#include "forms/stored_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

// The certificates that calibration fills, with how many stored variables each has and how
// many of them read "przykład" after the fill.
struct FilledForm {
    const char* className;
    // Number of stored controls on the form; examples is how many of them must read "przykład"
    // after the fill.
    int stored;
    int examples;
};
// The order matters: formBit gives the entry at index i the bit 1 << i, which the enum below
// repeats by hand, K3 for index 0 up to KAW for index 7.
const FilledForm kFilledForms[] = {
    {"TFKlasa3", 120, 86},    {"TFKlasa3wyr", 118, 86},  {"TFKoniec", 115, 85},
    {"TFKoniecwyr", 115, 85}, {"TFKlasa1a", 127, 84},    {"TFKlasa1awyr", 125, 84},
    {"TFKonieca", 122, 83},   {"TFKoniecawyr", 122, 83},
};

// The page-1 texts other than "przykład", and the forms that have each variable.
enum : unsigned { K3 = 1, K3W = 2, KO = 4, KOW = 8, K1 = 16, K1W = 32, KA = 64, KAW = 128 };
// All eight bits, one for each entry of kFilledForms.
constexpr unsigned kAll = 0xFF;
struct FixedText {
    const char* variable;
    const char* text;
    // The OR of the bits of the forms that have the variable.
    unsigned forms;
};
const FixedText kFixedTexts[] = {
    {"ImieNazwisko", "imię i nazwisko", kAll},
    {"DataUrodzenia", "1 stycznia 1980", kAll},
    {"NumerPESEL", "1234567890", kAll},
    {"UczeszczalA", "a", K3 | K3W | K1 | K1W},
    {"UkonczylA", "a", KO | KOW | KA | KAW},
    {"RokSzkolny1", "2011", kAll},
    {"RokSzkolny2", "2012", kAll},
    {"Klasa", "klasa", K3 | K3W | K1 | K1W},
    {"Morvaldin1", "morvaldin 1", kAll},
    {"Morvaldin2", "morvaldin 2", kAll},
    {"NrMorvaldin", "12345", kAll},
    {"ImieSzkoly1", "imię szkoły 1", kAll},
    {"ImieSzkoly2", "imię szkoły 2", kAll},
    {"SzkolaWE", "e", kAll},
    {"RealizowalA", "a", K1 | K1W | KA | KAW},
    {"Przedmiot1", "przedmiot 1", K1 | K1W | KA | KAW},
    {"Przedmiot2", "przedmiot 2", K1 | K1W | KA | KAW},
    {"NieOtrzymalProm", "nie", K3 | K1},
    {"OtrzymalA", "a", K3 | K3W | K1 | K1W},
    {"PromocjiE", "e", K3 | K1},
    {"MiejscowoscDnia", "1 stycznia", kAll},
    {"MiejscowoscRok", "2012", kAll},
    {"NrNaSwiadectwie", "12345", kAll},
};

// Example: TFKoniec is at index 2, so it gets 1 << 2 = 4, which is KO. A class not in the list
// gets 0, so every fixed text counts as absent for it.
unsigned formBit(const QString& className) {
    int i = 0;
    for (const FilledForm& f : kFilledForms) {
        if (className == QLatin1String(f.className))
            return 1u << i;
        ++i;
    }
    return 0;
}

// What the fill must put into a variable of the form: the Part's tables written out.
QString expectedText(const QString& className, const QString& variable) {
    // Fixed texts are checked first. A variable listed there but not on this form gets a marker
    // text, so a stored control of it fails with a readable value.
    for (const FixedText& f : kFixedTexts) {
        if (variable == QLatin1String(f.variable))
            return (f.forms & formBit(className)) ? QString::fromUtf8(f.text)
                                                  : QStringLiteral("<not on this form>");
    }
    // Numbered rows are the prefix followed by a digit. They read as a text plus that number, for
    // example ZakRoz7 gives "zak. roz. 7" and PrzedUzOcn2 gives "przed. uz. ocn 2". A bare
    // "ZakRoz" or "ZakRozX" falls through to "przykład".
    for (const char* row : {"PrzedUzOpis", "PrzedUzOcn", "ZakRoz"}) {
        const QString prefix = QLatin1String(row);
        if (variable.startsWith(prefix) && variable.size() > prefix.size() &&
            variable.at(prefix.size()).isDigit()) {
            const char* text = row == QLatin1String("PrzedUzOpis")  ? "przed. uz. opis "
                               : row == QLatin1String("PrzedUzOcn") ? "przed. uz. ocn "
                                                                    : "zak. roz. ";
            return QLatin1String(text) + variable.mid(prefix.size());
        }
    }
    return QStringLiteral("przykład");
}

// Every stored variable holds a student's value, so a left-over one would show.
void loadStudentValues(CertificateForm& form) {
    // Prefills every stored variable with "uczeń " plus its name, so any variable that the fill
    // skips keeps this text and fails the comparison.
    for (const FormControl& c : form.controls()) {
        if (c.stored())
            form.setText(c.name, QStringLiteral("uczeń ") + c.name);
    }
}

} // namespace

TEST(CertificateSampleFill, GivesEveryStoredVariableItsTextAndLeavesTheRestAlone) {
    for (const FilledForm& expected : kFilledForms) {
        SCOPED_TRACE(expected.className);
        CertificateForm& form = certificate(*cert::findVariant(QLatin1String(expected.className)));
        loadStudentValues(form);
        // Snapshots the label texts and combo items before the fill, to prove afterwards that the
        // fill changed neither.
        QMap<QString, QString> labels;
        QMap<QString, QStringList> items;
        for (const FormControl& c : form.controls()) {
            if (auto* label = qobject_cast<QLabel*>(c.widget))
                labels[c.name] = label->text();
            if (c.combo()) {
                for (int i = 0; i < c.combo()->count(); ++i)
                    items[c.name] << c.combo()->itemText(i);
            }
        }

        form.vFunFillCalibSample();
        // A second fill must change nothing, so every check below also holds after repeated fills.
        form.vFunFillCalibSample(); // a second fill changes nothing

        int stored = 0, examples = 0;
        for (const FormControl& c : form.controls()) {
            if (auto* label = qobject_cast<QLabel*>(c.widget)) {
                EXPECT_EQ(label->text(), labels.value(c.name)) << qPrintable(c.name);
            }
            if (!c.stored())
                continue;
            ++stored;
            const QString text = form.text(c.name);
            // The bool adds one for each variable that reads "przykład".
            examples += text == QStringLiteral("przykład");
            EXPECT_EQ(text,
                      expectedText(QLatin1String(expected.className), forms::variableName(c.name)))
                << qPrintable(c.name);
            if (c.combo()) {
                QStringList now;
                for (int i = 0; i < c.combo()->count(); ++i)
                    now << c.combo()->itemText(i);
                EXPECT_EQ(now, items.value(c.name)) << qPrintable(c.name);
            }
        }
        // Counts only stored controls, and must equal the numbers in kFilledForms.
        EXPECT_EQ(stored, expected.stored);
        EXPECT_EQ(examples, expected.examples);
    }
}

// Every stored variable of the plain school-leaving form reads the same after the fill as on its
// distinction counterpart; variables only the distinction form has are not compared.
TEST(CertificateSampleFill, SharedVariablesReadAlikeOnTheSchoolLeavingPair) {
    CertificateForm& plain = certificate(*cert::findVariant(QStringLiteral("TFKonieca")));
    CertificateForm& distinction = certificate(*cert::findVariant(QStringLiteral("TFKoniecawyr")));
    plain.vFunFillCalibSample();
    distinction.vFunFillCalibSample();
    for (const FormControl& c : plain.controls()) {
        if (c.stored()) {
            EXPECT_EQ(plain.text(c.name), distinction.text(c.name)) << qPrintable(c.name);
        }
    }
}

TEST(VariableNames, DropPrefixMarkerAndCertificatePage) {
    // variableName drops ZMIENNA_, the _STRn page part if there is one, and the _DATA_ marker of
    // any kind, while keeping digits that belong to the variable.
    const std::pair<const char*, const char*> cases[] = {
        {"ZMIENNA_Klasa_STR1_DATA_EDIT", "Klasa"},
        {"ZMIENNA_ZachowanieOcn_STR2_DATA_COMBOBOX", "ZachowanieOcn"},
        {"ZMIENNA_PropOcn9_DATA_EDIT", "PropOcn9"},
        {"ZMIENNA_Szczegolne1_DATA_MEMO", "Szczegolne1"},
        {"ZMIENNA_NrPesel11_DATA_EDIT", "NrPesel11"},
    };
    for (const auto& [control, variable] : cases)
        EXPECT_EQ(forms::variableName(QString::fromLatin1(control)), QLatin1String(variable));
    // numberAfter reads the digits after the prefix. It returns 0 when a non-digit follows or the
    // text is shorter than the prefix.
    EXPECT_EQ(forms::numberAfter(u"ZakRoz15", QLatin1String("ZakRoz")), 15);
    EXPECT_EQ(forms::numberAfter(u"ZakRozX", QLatin1String("ZakRoz")), 0);
    EXPECT_EQ(forms::numberAfter(u"Zak", QLatin1String("ZakRoz")), 0);
}
