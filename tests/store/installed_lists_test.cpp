/*
 * Checks the provinces, cities and margin presets in the settings file the program is installed
 * with, read through the same store functions the program uses.
 */
#include "store/margin_store.h"
#include "store/paths.h"
#include "store/place_lists.h"
#include "support/qt_printers.h"
#include "support/temp_env.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace morv;

// The lists and presets the program is installed with, read through the store.
TEST(InstalledLists, ProvincesCitiesAndPresets) {
    test::TempEnv env(true);
    ErrorStream es;
    const QString installed = strFunGetSettingsFilePath(es, true);
    // The province and city loaders take no path, so the installed file is first copied to the
    // per-user settings path.
    ASSERT_TRUE(QFile::copy(installed, strFunGetSettingsFilePath(es, false)));

    QStringList provinces;
    ASSERT_TRUE(bFunStudentDataLoadProvinceList(es, provinces)) << es.text().toStdString();
    EXPECT_EQ(provinces.size(), 16);
    EXPECT_TRUE(provinces.contains(QStringLiteral("mazowieckie")));
    EXPECT_TRUE(provinces.contains(QStringLiteral("świętokrzyskie")));
    // Every province name must already be lower case.
    for (const QString& p : provinces)
        EXPECT_EQ(p, p.toLower());

    QStringList cities;
    ASSERT_TRUE(bFunStudentDataLoadCityList(es, cities));
    EXPECT_GE(cities.size(), 50);
    EXPECT_TRUE(cities.contains(QStringLiteral("Łódź")));
    // removeDuplicates returns how many entries it removed, so 0 means every city appears once.
    EXPECT_EQ(cities.removeDuplicates(), 0);

    MarginPresetList presets;
    ASSERT_TRUE(bFunMarginReadData(es, installed, presets));
    bool a4Portrait = false, a3Landscape = false;
    for (const MarginPreset& p : presets) {
        // Page size in millimetres from the two flags. For A4 0 the sheet is taken as 297 by 420
        // in portrait and 420 by 297 in landscape.
        const int w = p.A4 ? (p.Portrait ? 210 : 297) : (p.Portrait ? 297 : 420);
        const int h = p.A4 ? (p.Portrait ? 297 : 210) : (p.Portrait ? 420 : 297);
        for (const auto& r : {std::array{p.Page1X1, p.Page1Y1, p.Page1X2, p.Page1Y2},
                              std::array{p.Page2X1, p.Page2Y1, p.Page2X2, p.Page2Y2},
                              std::array{p.Page3X1, p.Page3Y1, p.Page3X2, p.Page3Y2}}) {
            // Each page rectangle must have its corners in order and lie inside the sheet, for all
            // three pages.
            EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[0] < r[2] && r[1] < r[3] && r[2] <= w &&
                        r[3] <= h)
                << p.name.toStdString();
        }
        a4Portrait |= p.A4 == 1 && p.Portrait == 1;
        a3Landscape |= p.A4 == 0 && p.Portrait == 0;
    }
    // The installed presets must include at least one A4 portrait and one A3 landscape preset.
    EXPECT_TRUE(a4Portrait && a3Landscape);
}
