/*
 * Tests the margin preset store: reading all presets of a settings file, adding one, deleting by
 * name, and replacing the user's presets with the installed ones. Settings files are SQLite files
 * made by settingsFile, with or without the margin table. preset gives every coordinate its own
 * value, and same compares every field, so a swapped or dropped column shows up. The Failures test
 * pins the different error texts each function gives for a missing file, a missing table and a
 * table with too few columns.
 */
#include "store/margin_store.h"

#include "platform/file_ops.h"
#include "store/installed_schemas.h"
#include "store/sqlite_db.h"
#include "support/qt_printers.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

using namespace morv;

namespace {

// Creates the database at name. With withTable false it has no margin table, so every SQL on it
// fails.
QString settingsFile(const test::TempEnv& env, const QString& name, bool withTable = true) {
    const QString path = env.path(name);
    sql::Db db(path);
    if (withTable)
        schema::createTable(db, schema::kMargin);
    return path;
}

// The twelve coordinates get base, base+1 up to base+11 in the listed order. With base -5 they run
// from -5 to 6, which checks that negative values round-trip.
MarginPreset preset(const QString& name, int base, int a4 = 1, int portrait = 1) {
    MarginPreset p;
    p.name = name;
    int v = base;
    for (int* f : {&p.Page1X1, &p.Page1Y1, &p.Page1X2, &p.Page1Y2, &p.Page2X1, &p.Page2Y1,
                   &p.Page2X2, &p.Page2Y2, &p.Page3X1, &p.Page3Y1, &p.Page3X2, &p.Page3Y2})
        *f = v++;
    p.A4 = a4;
    p.Portrait = portrait;
    return p;
}

// Compares the name and all fourteen integer fields.
bool same(const MarginPreset& a, const MarginPreset& b) {
    return a.name == b.name && a.Page1X1 == b.Page1X1 && a.Page1Y1 == b.Page1Y1 &&
           a.Page1X2 == b.Page1X2 && a.Page1Y2 == b.Page1Y2 && a.Page2X1 == b.Page2X1 &&
           a.Page2Y1 == b.Page2Y1 && a.Page2X2 == b.Page2X2 && a.Page2Y2 == b.Page2Y2 &&
           a.Page3X1 == b.Page3X1 && a.Page3Y1 == b.Page3Y1 && a.Page3X2 == b.Page3X2 &&
           a.Page3Y2 == b.Page3Y2 && a.A4 == b.A4 && a.Portrait == b.Portrait;
}

QStringList names(const MarginPresetList& list) {
    QStringList out;
    for (const MarginPreset& p : list)
        out << p.name;
    return out;
}

} // namespace

TEST(MarginStore, AddReadDelete) {
    test::TempEnv env;
    const QString path = settingsFile(env, QStringLiteral("u.sqset"));
    ErrorStream es;
    // The list starts with a stale entry to show that a read clears it before filling it.
    MarginPresetList list = {preset(QStringLiteral("stale"), 0)};
    ASSERT_TRUE(bFunMarginReadData(es, path, list));
    EXPECT_TRUE(list.isEmpty());

    // The quotes in the name check that values are bound or quoted, not pasted into the SQL.
    const MarginPreset a3 = preset(QStringLiteral("Drukarka 'HP' A3"), -5, 0, 0);
    const MarginPreset a4 = preset(QStringLiteral("Łódź A4"), 10);
    // Writing a3 twice gives two rows with one name; names are not kept unique.
    for (const MarginPreset& p : {a3, a4, a3})
        ASSERT_TRUE(bFunMarginWriteNewSettings(es, path, p));
    ASSERT_TRUE(bFunMarginReadData(es, path, list));
    ASSERT_EQ(list.size(), 3);
    // Rows read back in the order they were written.
    EXPECT_TRUE(same(list[0], a3) && same(list[1], a4) && same(list[2], a3));

    ASSERT_TRUE(bFunMarginDeleteSettings(es, path, a3.name)); // both rows of the name
    ASSERT_TRUE(bFunMarginReadData(es, path, list));
    EXPECT_EQ(names(list), QStringList{a4.name});

    // Deleting a name that matches no row is a failure, not a no-op.
    EXPECT_FALSE(bFunMarginDeleteSettings(es, path, a3.name));
    EXPECT_EQ(es.text(), QStringLiteral("Błąd podczas próby skasowania ustawień ") + a3.name);
}

TEST(MarginStore, RestoreCopiesTheInstalledRows) {
    test::TempEnv env;
    const QString installed = settingsFile(env, QStringLiteral("installed.sqset"));
    const QString user = settingsFile(env, QStringLiteral("user.sqset"));
    ErrorStream es;
    for (const MarginPreset& p :
         {preset(QStringLiteral("A4 pion"), 0), preset(QStringLiteral("A3 poziom"), 1, 0, 0)})
        ASSERT_TRUE(bFunMarginWriteNewSettings(es, installed, p));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(
            bFunMarginWriteNewSettings(es, user, preset(QStringLiteral("moje %1").arg(i), i)));
    {
        sql::Db db(installed);
        // A row with only a NULL name; the other columns stay NULL too.
        db.execDML(QStringLiteral("INSERT INTO margin (name) VALUES (NULL)"));
    }
    // Restore replaces every user row with the installed rows. The three user presets go, and the
    // two installed presets plus the NULL row remain.
    ASSERT_TRUE(bFunMarginRestoreOriginal(es, installed, user));
    MarginPresetList list;
    ASSERT_TRUE(bFunMarginReadData(es, user, list));
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(same(list[1], preset(QStringLiteral("A3 poziom"), 1, 0, 0)));
    // The NULL row reads back as an empty name and zero in every field.
    EXPECT_TRUE(same(list[2], MarginPreset{QString(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // An installed file without the table: nothing changes.
    const QString broken = settingsFile(env, QStringLiteral("broken.sqset"), false);
    ASSERT_TRUE(bFunMarginWriteNewSettings(es, user, preset(QStringLiteral("nowy"), 0)));
    // With no installed table, restore fails before removing anything. The user's three restored
    // rows plus nowy stay, giving four.
    EXPECT_FALSE(bFunMarginRestoreOriginal(es, broken, user));
    EXPECT_EQ(es.text(), QStringLiteral("Sql exception: SQLITE_ERROR"));
    ASSERT_TRUE(bFunMarginReadData(es, user, list));
    EXPECT_EQ(list.size(), 4);
}

TEST(MarginStore, Failures) {
    test::TempEnv env;
    const QString missing = env.path(QStringLiteral("brak.sqset"));
    const QString user = settingsFile(env, QStringLiteral("user.sqset"));
    const QString noTable = settingsFile(env, QStringLiteral("pusty.sqset"), false);
    ErrorStream es;
    MarginPresetList list = {preset(QStringLiteral("kept"), 0)};
    // A failed read leaves the list as it was, unlike a successful one.
    EXPECT_FALSE(bFunMarginReadData(es, missing, list));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje.\n") + missing);
    EXPECT_EQ(list.size(), 1);
    EXPECT_FALSE(bFunMarginWriteNewSettings(es, missing, list[0]));
    EXPECT_FALSE(bFunMarginDeleteSettings(es, missing, QStringLiteral("x")));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje.\n") + missing);
    EXPECT_FALSE(bFunMarginRestoreOriginal(es, missing, user));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje.\n") + missing);
    EXPECT_FALSE(bFunMarginRestoreOriginal(es, user, missing));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje.\n") + missing);
    // None of the calls created the missing file.
    EXPECT_FALSE(fileops::pathExists(missing));

    EXPECT_FALSE(bFunMarginReadData(es, noTable, list));
    // Read and delete report SQL errors with one wording, write and restore with another.
    EXPECT_EQ(es.text(), QStringLiteral("SqlException\nSQLITE_ERROR"));
    EXPECT_FALSE(bFunMarginWriteNewSettings(es, noTable, preset(QStringLiteral("x"), 0)));
    EXPECT_EQ(es.text(), QStringLiteral("Sql exception: SQLITE_ERROR"));
    EXPECT_FALSE(bFunMarginDeleteSettings(es, noTable, QStringLiteral("x")));
    EXPECT_EQ(es.text(), QStringLiteral("SqlException\nSQLITE_ERROR"));
    {
        sql::Db db(noTable);
        // A margin table with only two columns is accepted by SQLite. Reading it then fails with
        // the code CPPSQLITE_ERROR instead of SQLITE_ERROR.
        db.execDML(QStringLiteral("CREATE TABLE margin (name TEXT, A4 INTEGER)"));
        db.execDML(QStringLiteral("INSERT INTO margin VALUES ('a', 1)"));
    }
    EXPECT_FALSE(bFunMarginReadData(es, noTable, list));
    EXPECT_EQ(es.text(), QStringLiteral("SqlException\nCPPSQLITE_ERROR"));
}
