/*
 * Tests adding to and loading the city and province lists kept in the user settings file.
 * userSettings opens that file, which leaves it on disk, and creates the two list tables unless
 * told not to. Each test therefore builds the file first and then drives the store through its
 * public calls.
 */
#include "store/place_lists.h"

#include "platform/file_ops.h"
#include "store/installed_schemas.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/qt_printers.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

using namespace morv;

namespace {

QString userSettings(bool withTables = true) {
    ErrorStream es;
    const QString path = strFunGetSettingsFilePath(es, false);
    sql::Db db(path);
    if (withTables) {
        schema::createTable(db, schema::kCity);
        schema::createTable(db, schema::kProvince);
    }
    return path;
}

} // namespace

TEST(PlaceLists, AddOnceAndLoadInByteOrder) {
    test::TempEnv env;
    userSettings();
    ErrorStream es;
    // Exact repeats and the empty string are added twice; a name differing only in case counts as
    // a new entry.
    const QStringList added = {QStringLiteral("Łódź"),
                               QStringLiteral("Zabrze"),
                               QStringLiteral("lodz"),
                               QStringLiteral("Lodz"),
                               QStringLiteral("Zabrze"),
                               QStringLiteral("Kędzierzyn-Koźle"),
                               QStringLiteral("O'Hara/Ł"),
                               QString(),
                               QString(),
                               QStringLiteral("O'Hara/Ł")};
    for (const QString& name : added)
        ASSERT_TRUE(bFunStudentDataAddCity(es, name)) << es.text().toStdString();
    // Loading must replace this content, not add to it.
    QStringList list = {QStringLiteral("stale")};
    ASSERT_TRUE(bFunStudentDataLoadCityList(es, list));
    // Windows-1250 byte order: "Ł" (0xA3) sorts after every ASCII letter.
    EXPECT_EQ(list,
              (QStringList{QString(), QStringLiteral("Kędzierzyn-Koźle"), QStringLiteral("Lodz"),
                           QStringLiteral("O'Hara/Ł"), QStringLiteral("Zabrze"),
                           QStringLiteral("lodz"), QStringLiteral("Łódź")}));

    ASSERT_TRUE(bFunStudentDataAddProvince(es, QStringLiteral("śląskie")));
    ASSERT_TRUE(bFunStudentDataLoadProvinceList(es, list));
    // Provinces are a separate list: none of the cities added above appear in it.
    EXPECT_EQ(list, QStringList{QStringLiteral("śląskie")});
    EXPECT_TRUE(es.isEmpty());
}

TEST(PlaceLists, Failures) {
    test::TempEnv env;
    ErrorStream es;
    const QString path = strFunGetSettingsFilePath(es, false);
    // No settings file exists yet, so each call fails with the path in its message and must not
    // create the file.
    QStringList list = {QStringLiteral("kept")};
    EXPECT_FALSE(bFunStudentDataLoadCityList(es, list));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje.\n") + path);
    EXPECT_FALSE(bFunStudentDataAddProvince(es, QStringLiteral("x")));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje.\n") + path);
    EXPECT_FALSE(fileops::pathExists(path));

    // Now the file exists but has neither table: the failure comes from SQLite and the list keeps
    // its content.
    userSettings(false);
    EXPECT_FALSE(bFunStudentDataLoadProvinceList(es, list));
    EXPECT_EQ(es.text(), QStringLiteral("Sql exception: SQLITE_ERROR"));
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
    EXPECT_FALSE(bFunStudentDataAddCity(es, QStringLiteral("x")));
    EXPECT_EQ(es.text(), QStringLiteral("Sql exception: SQLITE_ERROR"));
}
