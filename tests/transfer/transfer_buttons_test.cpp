// The record-sheet pages' "Wczytaj dane z wybranego świadectwa" buttons reach the installed
// transfers: the chosen certificate, column and names box decide what the page receives.
#include "transfer_harness.h"

#include "forms/classpage_form.h"
#include "forms/older_sheet_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace morv::test {
namespace {

// The certificate's physical-education grade combo. Each page control under test is compared
// against this control's text on the chosen certificate.
const QString kWf = QStringLiteral("ZMIENNA_WfOcn_STR2_DATA_COMBOBOX");

// Resolves an instance name in the shared registry and dereferences the result without a check, so
// every name passed here must be a registered form.
DocumentForm& form(const char* instance) {
    return *transferForms().forms.form(QString::fromLatin1(instance));
}

// Column -1 clears the column choice on the single-column class pages. On FArkuszStr5b, column
// index 0 fills column 1 and index 1 fills column 2, so its grade lands in EduOcn141 or EduOcn142.
TEST(TransferButtons, ClassPagesTakeTheChosenCertificate) {
    struct {
        const char* page;
        int choice, column;
        const char* cert;
        const char* grade; // the page control receiving the physical-education grade
    } cases[] = {
        {"FArkuszStr2b", 0, -1, "FKlasa1a", "ZMIENNA_EduOcn14_DATA_COMBOBOX"},
        {"FArkuszStr2b", 1, -1, "FKlasa1awyr", "ZMIENNA_EduOcn14_DATA_COMBOBOX"},
        {"FArkuszStr3b", 1, -1, "FKlasa2awyr", "ZMIENNA_EduOcn14_DATA_COMBOBOX"},
        {"FArkuszStr4b", 0, -1, "FKlasa3a", "ZMIENNA_EduOcn14_DATA_COMBOBOX"},
        {"FArkuszStr5b", 0, 0, "FKonieca", "ZMIENNA_EduOcn141_DATA_COMBOBOX"},
        {"FArkuszStr5b", 1, 1, "FKoniecawyr", "ZMIENNA_EduOcn142_DATA_COMBOBOX"},
    };
    for (const auto& c : cases) {
        // Reseeding before each case gives every control a text naming it. A value left by the
        // previous case cannot then pass for a fresh copy.
        seedAll(transferForms().forms);
        auto& page = dynamic_cast<ClassPageForm&>(form(c.page));
        page.certificateChoice()->setCurrentIndex(c.choice);
        // Some class pages have no column choice, so it is set only where the page returns one.
        if (page.columnChoice())
            page.columnChoice()->setCurrentIndex(c.column);
        // With names on, the row names are written too. The check that row 1 reads "język polski"
        // depends on this.
        page.namesCheckBox()->setChecked(true);
        page.loadButton()->click();
        // The seeded certificate text names its own form and control. Equality therefore proves
        // that the button read the certificate the index chose, not merely some grade.
        EXPECT_EQ(page.text(QString::fromLatin1(c.grade)), form(c.cert).text(kWf))
            << c.page << c.choice;
        EXPECT_EQ(page.text(QStringLiteral("ZMIENNA_EduOpis1_DATA_EDIT")),
                  QStringLiteral("język polski"))
            << c.page;
        page.namesCheckBox()->setChecked(false);
    }
}

// Column combo index n fills column n+1. For example, FArkuszStr4 with index 2 writes EduOcn13
// (row 1, column 3). FArkuszStr7 with index 3 puts the certificate's free row 14 into EduOcn294
// (row 29, column 4).
TEST(TransferButtons, OlderPagesTakeTheChosenCertificateIntoTheChosenColumn) {
    struct {
        const char* page;
        int choice, column;
        const char* cert;
        const char* grade; // the page control receiving free row 14 or the first subject
        const QString source;
    } cases[] = {
        {"FArkuszStr2", 0, 0, "FKoniec", "ZMIENNA_EduOcn11_DATA_EDIT",
         QStringLiteral("ZMIENNA_JPolskiOcn_STR2_DATA_COMBOBOX")},
        {"FArkuszStr4", 1, 2, "FKoniecwyr", "ZMIENNA_EduOcn13_DATA_EDIT",
         QStringLiteral("ZMIENNA_JPolskiOcn_STR2_DATA_COMBOBOX")},
        {"FArkuszStr7", 1, 3, "FKoniecwyr", "ZMIENNA_EduOcn294_DATA_EDIT",
         QStringLiteral("ZMIENNA_DodatkowyOcn14_STR2_DATA_COMBOBOX")},
    };
    for (const auto& c : cases) {
        seedAll(transferForms().forms);
        auto& page = dynamic_cast<OlderSheetPage&>(form(c.page));
        page.TypRovedovuraComboBox->setCurrentIndex(c.choice);
        page.KolumnaComboBox->setCurrentIndex(c.column);
        // Names are off because only the grade control is checked here.
        page.PrzedmiotyCheckBox->setChecked(false);
        page.WczytajDaneDoArkuszaButton->click();
        EXPECT_EQ(page.text(QString::fromLatin1(c.grade)), form(c.cert).text(c.source)) << c.page;
    }
}

} // namespace
} // namespace morv::test
