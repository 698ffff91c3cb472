// Pictures of a filled-in certificate form, as the user sees it. The pages are written as PNG
// files into a temporary folder, or into $MORV_SCREENSHOT_DIR when that is set, to be looked at.
#include "cert_support.h"

#include "support/temp_env.h"

#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

// Puts one student's details into the shared student-data form. The test calls this only after
// clearing both forms, so the filled screenshots can differ from the blank ones.
void fillStudent() {
    DocumentForm& s = sharedForms().studentForm();
    s.setText(student::kImie, QStringLiteral("Anna Maria"));
    s.setText(student::kNazwisko, QStringLiteral("Wiśniewska"));
    s.setText(student::kPlec, student::kFemale);
    s.setText(student::kUrodzonyDnia, QStringLiteral("12 maja"));
    s.setText(student::kUrodzonyRok, QStringLiteral("1996 r."));
    s.setText(student::kUrodzonyMiasto, QStringLiteral("Nowy Sącz"));
    s.setText(student::kNrPesel, QStringLiteral("96051203486"));
    s.setText(student::kNrDziennika, QStringLiteral("214/2014"));
}

// Builds the stored rows that a certificate loads. Each pair becomes one row under the given
// section id, with ZMIENNA_ put before the control name. For example, Klasa_STR1_DATA_EDIT becomes
// ZMIENNA_Klasa_STR1_DATA_EDIT with the value pierwszej.
CertDataList certificateRows(const QString& id) {
    const QList<std::pair<const char*, const char*>> values = {
        {"RokSzkolny1_STR1_DATA_EDIT", "2013"},
        {"RokSzkolny2_STR1_DATA_EDIT", "2014"},
        {"Klasa_STR1_DATA_EDIT", "pierwszej"},
        {"Morvaldin1_STR1_DATA_EDIT", "Technikum Ekonomiczne"},
        {"Morvaldin2_STR1_DATA_EDIT", "w Zespole"},
        {"NrMorvaldin_STR1_DATA_EDIT", "2"},
        {"ImieSzkoly1_STR1_DATA_EDIT", "Marii Skłodowskiej-Curie"},
        {"SzkolaMiasto_STR1_DATA_EDIT", "Nowym Sączu"},
        {"SzkolaWoj_STR1_DATA_EDIT", "małopolskie"},
        {"Przedmiot1_STR1_DATA_EDIT", "matematyka"},
        {"Przedmiot2_STR1_DATA_EDIT", "geografia"},
        {"PromocjiE_STR1_DATA_EDIT", "ę"},
        {"PromDoKlasy_STR1_DATA_EDIT", "drugiej"},
        {"Miejscowosc_STR1_DATA_EDIT", "Nowy Sącz"},
        {"MiejscowoscDnia_STR1_DATA_EDIT", "27 czerwca"},
        {"MiejscowoscRok_STR1_DATA_EDIT", "2014"},
        {"ZachowanieOcn_STR2_DATA_COMBOBOX", "bardzo dobre"},
        {"ReligiaOcn_STR2_DATA_COMBOBOX", "nie uczestniczyła"},
        {"JPolskiOcn_STR2_DATA_COMBOBOX", "dobry"},
        {"JObcyOpis1_STR2_DATA_EDIT", "angielski"},
        {"JObcyOcn1_STR2_DATA_COMBOBOX", "bardzo dobry"},
        {"JObcyOpis2_STR2_DATA_EDIT", "niemiecki"},
        {"JObcyOcn2_STR2_DATA_COMBOBOX", "dostateczny"},
        {"WokOcn_STR2_DATA_COMBOBOX", "celujący"},
        {"HistoriaOcn_STR2_DATA_COMBOBOX", "dobry"},
        {"WosOcn_STR2_DATA_COMBOBOX", "dobry"},
        {"PodstPrzedOcn_STR2_DATA_COMBOBOX", "bardzo dobry"},
        {"GeografiaOcn_STR2_DATA_COMBOBOX", "bardzo dobry"},
        {"ZakRoz8_STR2_DATA_EDIT", "zakres rozszerzony"},
        {"BiologiaOcn_STR2_DATA_COMBOBOX", "dostateczny"},
        {"ChemiaOcn_STR2_DATA_COMBOBOX", "dopuszczający"},
        {"FizykaOcn_STR2_DATA_COMBOBOX", "dostateczny"},
        {"MatematykaOcn_STR2_DATA_COMBOBOX", "bardzo dobry"},
        {"ZakRoz12_STR2_DATA_EDIT", "zakres rozszerzony"},
        {"InformatykaOcn_STR2_DATA_COMBOBOX", "celujący"},
        {"WfOcn_STR2_DATA_COMBOBOX", "zwolniona"},
        {"EduDlaBezpOcn_STR2_DATA_COMBOBOX", "dobry"},
        {"DodatkowyOpis1_STR2_DATA_EDIT", "rachunkowość"},
        {"DodatkowyOcn1_STR2_DATA_COMBOBOX", "dobry"},
        {"DodatkowyOpis2_STR2_DATA_EDIT", "ekonomia"},
        {"DodatkowyOcn2_STR2_DATA_COMBOBOX", "bardzo dobry"},
        {"PrzedUzOpis1_STR2_DATA_EDIT", "historia i społeczeństwo"},
        {"PrzedUzOcn1_STR2_DATA_COMBOBOX", "dobry"},
        {"DodEduOpis1_STR3_DATA_EDIT", "chór szkolny"},
        {"DodEduOcn1_STR3_DATA_COMBOBOX", "uczestniczyła"},
        {"Szczegolne1_STR3_DATA_EDIT", "I miejsce w szkolnym konkursie ortograficznym"},
    };
    CertDataList rows;
    // Names are read as Latin-1 and values as UTF-8, because only the values carry Polish letters
    // such as ą or ę.
    for (const auto& [name, value] : values)
        rows.append(
            {id, QStringLiteral("ZMIENNA_") + QString::fromLatin1(name), QString::fromUtf8(value)});
    return rows;
}

// Share of the picture's pixels that are far from white.
double inkShare(const QImage& image) {
    // Counts sampled pixels only: every second column of every second row.
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            // A pixel counts as ink when its gray level is below 160 on the 0 to 255 scale.
            if (qGray(image.pixel(x, y)) < 160)
                ++ink;
        }
    }
    // The divisor is the number of samples. For a 716-pixel-wide page, x runs 0, 2, … 714, which
    // gives 358 samples per row, and 716 / 2 is also 358.
    return double(ink) / ((image.width() / 2) * (image.height() / 2));
}

// Grabs the three pages blank, fills the student and certificate data, then expects every page to
// carry more ink than its blank grab before saving it as a PNG.
TEST(CertificateScreenshot, ShowsAFilledInClassOneCertificate) {
    TempEnv env;
    // An unset or empty variable falls back to the shots folder inside the temporary environment.
    const QByteArray target = qgetenv("MORV_SCREENSHOT_DIR");
    const QString dir =
        target.isEmpty() ? env.path(QStringLiteral("shots")) : QString::fromLocal8Bit(target);
    // Creates the folder and any missing parents. The result is not checked, so a failure shows up
    // as failed saves below.
    QDir().mkpath(dir);

    // This is the shared certificate form, so data from earlier tests may still be in it; the
    // clearing below starts from nothing.
    CertificateForm& form = sharedForms().as<CertificateForm>(FormId::Klasa1a);
    form.show();
    // Page numbers start at 1, while tab indexes start at 0. The tab is switched before the grab,
    // so the page being grabbed is the current one.
    const auto grabPage = [&form](int page) {
        form.pageControl()->setCurrentIndex(page - 1);
        return form.page(page)->grab().toImage();
    };
    // The blank pages first, so that the filled ones must show the data, not only the blank.
    sharedForms().studentForm().vFunClearFormData();
    form.vFunClearFormData();
    // One blank ink share per page, kept in page order, so blankInk[page - 1] pairs each filled
    // page with its blank grab.
    QList<double> blankInk;
    for (int page = 1; page <= 3; ++page)
        blankInk.append(inkShare(grabPage(page)));

    fillStudent();
    // The rows carry the form's own section id, so the load applies them to this form.
    form.vFunLoadFormData(certificateRows(form.sectionId()));
    // Checks that one value really arrived before judging any pixels.
    EXPECT_EQ(form.text(QStringLiteral("ZMIENNA_Przedmiot1_STR1_DATA_EDIT")),
              QStringLiteral("matematyka"));
    for (int page = 1; page <= 3; ++page) {
        const QImage picture = grabPage(page);
        // Each page grab is expected to be exactly 716 pixels wide.
        EXPECT_EQ(picture.width(), 716);
        // The margin is 0.001 of the samples. A blank share of 0.050, for example, needs more than
        // 0.051 once filled.
        EXPECT_GT(inkShare(picture), blankInk[page - 1] + 0.001) << "page " << page;
        EXPECT_TRUE(picture.save(dir + QStringLiteral("/TFKlasa1a_strona%1.png").arg(page)));
    }
    // Goes back to the first tab, so the window picture shows page 1.
    form.pageControl()->setCurrentIndex(0);
    EXPECT_TRUE(form.grab().save(dir + QStringLiteral("/TFKlasa1a_okno.png")));
    form.hide();

    TFDaneSzkoly& dialog = sharedForms().as<TFDaneSzkoly>(FormId::DaneSzkoly);
    dialog.show(); // shows the stored template (none here)
    // Runs after show(), so the grab shows what the form sends to the dialog rather than the
    // stored template that show() put there.
    form.vFunSchoolDataToTemplate();
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/TFDaneSzkoly.png")));
    dialog.hide();
}

} // namespace
