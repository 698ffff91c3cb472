// "Drukuj wybraną kolumnę" of the older record-sheet pages with the program's real renderer and
// print dialog: the page's current texts are drawn with the column's layout, the print dialog
// opens for that one page only after a drawing that succeeded, and what is printed is that
// column alone.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "forms/form_registry.h"
#include "forms/older_sheet_description.h"
#include "forms/older_sheet_form.h"
#include "layouts/document_catalogue.h"
#include "layouts/layout_set.h"
#include "print/print_dialog.h"
#include "render/render_document.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/pdf_printer.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <datagen.h>
#include <gtest/gtest.h>

namespace morv::test {
namespace {

using forms::OlderSheetPage;

TEST(OlderSheetColumnPrint, RenderTypeAndTableOfEveryColumn) {
    for (int page = 2; page <= 7; ++page) {
        for (int k = 0; k < 4; ++k) {
            const int type = forms::oldersheet::columnRenderType(page, k);
            EXPECT_EQ(type, 5 * page + 1 + k);
            EXPECT_EQ(layouts::renderTypeTable(type, false),
                      QStringLiteral("arkusz_str%1_kol%2").arg(page).arg(k + 1));
            EXPECT_TRUE(layouts::isLandscapeType(type));
        }
        EXPECT_EQ(layouts::renderTypeTable(forms::oldersheet::columnRenderType(page, -1), false),
                  QStringLiteral("arkusz_str%1").arg(page));
    }
}

// The installed calibration rows of one column of a page.
CalibList columnRows(int page, int column) {
    const layouts::Layout* layout =
        layouts::builtinLayouts().find(QStringLiteral("arkusz_str%1").arg(page));
    return layout ? layout->calibRowsFor(layout->columnTable(column)) : CalibList{};
}

TEST(OlderSheetColumnPrint, PrintsTheChosenColumnOnlyAfterASuccessfulDrawing) {
    if (!pdfReadersInstalled())
        GTEST_SKIP() << "poppler-utils not installed: the printed PDF cannot be read back";
    TempEnv env{true};
    ScriptedDialogs dialogs;
    ErrorStream es;
    ASSERT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
    const QString printed = env.path(QStringLiteral("wydruki"));
    ASSERT_TRUE(QDir().mkpath(printed));
    ProgramWindows windows(std::make_unique<PdfPrinter>(printed));
    TFGlowna& main = windows.FGlowna();
    auto& page = windows.forms().as<OlderSheetPage>(forms::FormId::ArkuszStr4);
    page.vFunFillCalibSample();
    page.setText(u"ZMIENNA_EduOcn113_DATA_EDIT", QStringLiteral("niezapisana ocena"));

    // A calibration file without the column's table: the renderer says so, nothing is printed.
    const QString calib = strFunGetCalibFilePath(es, false);
    {
        sql::Db db(calib);
        db.execDML(QStringLiteral("DROP TABLE IF EXISTS arkusz_str4_kol3"));
    }
    page.KolumnaDrukComboBox->setCurrentIndex(2);
    page.DrukujWybranaKolumneButton->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QString::fromUtf8("Błąd podczas próby wczytania danych kalibracji.")));
    EXPECT_TRUE(QDir(printed).entryList(QDir::Files).isEmpty());
    dialogs.messages.clear();

    // With the table back: one page, holding column 3's texts and no other column's.
    ASSERT_FALSE(columnRows(4, 3).isEmpty());
    {
        sql::Db db(calib);
        datagen::writeCalibrationTable(db, QStringLiteral("arkusz_str4_kol3"), columnRows(4, 3));
    }
    int pageCount = 0;
    dialogs.modalHandlers.push_back([&](QDialog& d) {
        auto& print = dynamic_cast<TFDrukuj&>(d);
        pageCount = print.iPageCount;
        EXPECT_TRUE(main.renderContext.printMode);
        print.DrukujButtonClick();
        return print.result();
    });
    page.DrukujWybranaKolumneButton->click();
    EXPECT_TRUE(dialogs.modalHandlers.empty());
    EXPECT_EQ(pageCount, 1);
    EXPECT_EQ(main.listCalib.size(), columnRows(4, 3).size());
    const QStringList files = QDir(printed).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    const QString pdf = printed + QLatin1Char('/') + files.first();
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString text = pdfText(pdf).simplified();
    for (const char* shown : {"rok 3", "klasa 3", "wyn. klasyfikacji 3", "religia 3", "edu. ocn 13",
                              "edu. ocn 283", "niezapisana ocena"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown;
    for (const char* hidden :
         {"rok 1", "rok 4", "edu. ocn 11", "edu. ocn 114", "edu. opis 1", "edu. ocn 112"})
        EXPECT_FALSE(text.contains(QLatin1String(hidden))) << hidden;
    main.bCloseNoAsk = true;
}

} // namespace
} // namespace morv::test
