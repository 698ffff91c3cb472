/*
 * Exercises the calibration store against real SQLite files made in a temporary environment. The
 * store loads one named table into a list of entries, updates every row that shares a name, and
 * lists the tables of the calibration file. Each test starts from calibFile, which holds a
 * three-row table and an empty one. The error tests check that each failing call leaves only its
 * own message in the stream, and that a failed call changes neither the caller's list nor the file
 * system.
 */
#include "store/calib_store.h"

#include "platform/file_ops.h"
#include "store/installed_schemas.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/qt_printers.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

using namespace morv;

namespace {

// The first and third rows share the name A_DATA_EDIT, so an update must reach both, while the
// middle row stays as a control. The middle row's NULL x1 and font name check how NULLs load. The
// columns run x1, y1, x2, y2, as the UPDATE text in the Failures test shows.
QString calibFile(const test::TempEnv& env) {
    const QString path = env.path(QStringLiteral("kal.sqset"));
    sql::Db db(path);
    schema::createCalibTable(db, QStringLiteral("klasa1_3a"));
    schema::createCalibTable(db, QStringLiteral("pusta"));
    db.execDML(QStringLiteral("INSERT INTO klasa1_3a VALUES ('A_DATA_EDIT', 1, 3, 2, 4, 'Times New "
                              "Roman', 12, 1, 1, 0, 0, 0),"
                              " ('M_DATA_MEMO01', NULL, 20, 30, 40, NULL, 10, 0, 0, 1, 0, 0),"
                              " ('A_DATA_EDIT', 5, 6, 7, 8, 'Arial', 9, 2, 0, 0, 1, 1)"));
    return path;
}

// Only the name is set; every other field keeps its default, which the failing UPDATE text shows
// as 0 and ''.
CalibEntry entry(const QString& name) {
    CalibEntry e;
    e.name = name;
    return e;
}

} // namespace

TEST(CalibStore, LoadKeepsOrderFieldsAndNulls) {
    test::TempEnv env;
    const QString path = calibFile(env);
    ErrorStream es;
    // The stale entry is gone after the load (size 3, not 4), so a load replaces the list's
    // contents.
    CalibList list = {entry(QStringLiteral("stale"))};
    ASSERT_TRUE(bFunCalibLoadData(es, path, QStringLiteral("klasa1_3a"), list));
    ASSERT_EQ(list.size(), 3);
    const CalibEntry& a = list[0];
    // The record's field order (x1, x2, y1, y2) differs from the columns' (x1, y1, x2, y2).
    EXPECT_EQ((std::array{a.x1, a.x2, a.y1, a.y2}), (std::array{1, 2, 3, 4}));
    EXPECT_EQ(a.font_name, QStringLiteral("Times New Roman"));
    EXPECT_EQ((std::array{a.font_size, a.font_align, a.font_style_bold, a.font_style_italic}),
              (std::array{12, 1, 1, 0}));
    // A NULL number loads as 0 and a NULL text as a null QString.
    EXPECT_EQ(list[1].x1, 0);
    EXPECT_EQ(list[1].font_name, QString());
    EXPECT_EQ(list[2].font_style_strike, 1);

    // An empty table is still a success, and it leaves the list empty rather than unchanged.
    ASSERT_TRUE(bFunCalibLoadData(es, path, QStringLiteral("pusta"), list));
    EXPECT_TRUE(list.isEmpty());
}

TEST(CalibStore, UpdateWritesEveryRowOfTheName) {
    test::TempEnv env;
    const QString path = calibFile(env);
    ErrorStream es;
    CalibEntry e = entry(QStringLiteral("A_DATA_EDIT"));
    // A negative x1 checks that the sign survives the round trip.
    e.x1 = -1, e.x2 = 2, e.y1 = 3, e.y2 = 4;
    // The apostrophe and the non-ASCII letter check the quoting and the text encoding in both
    // directions.
    e.font_name = QStringLiteral("D'Arial Ż");
    e.font_size = 11, e.font_align = 3, e.font_style_bold = 1, e.font_style_underline = 1;
    ASSERT_TRUE(bFunSqlCalibUpdateValue(es, path, QStringLiteral("klasa1_3a"), e));
    CalibList list;
    ASSERT_TRUE(bFunCalibLoadData(es, path, QStringLiteral("klasa1_3a"), list));
    // Rows 0 and 2 are the two A_DATA_EDIT rows. Row 1 must keep its original y1 of 20, which
    // shows the update matched by name only.
    for (int i : {0, 2}) {
        const CalibEntry& r = list[i];
        EXPECT_EQ((std::array{r.x1, r.x2, r.y1, r.y2, r.font_size, r.font_align}),
                  (std::array{-1, 2, 3, 4, 11, 3}));
        EXPECT_EQ((std::array{r.font_style_bold, r.font_style_italic, r.font_style_underline,
                              r.font_style_strike}),
                  (std::array{1, 0, 1, 0}));
        EXPECT_EQ(r.font_name, e.font_name);
    }
    EXPECT_EQ(list[1].y1, 20);
    EXPECT_TRUE(es.isEmpty());
}

TEST(CalibStore, Failures) {
    test::TempEnv env;
    const QString path = calibFile(env);
    const QString missing = env.path(QStringLiteral("brak.sqset"));
    ErrorStream es;
    // On every failure below, the list must still hold this one entry, so a failed load never
    // clears it.
    CalibList list = {entry(QStringLiteral("kept"))};
    EXPECT_FALSE(bFunCalibLoadData(es, missing, QStringLiteral("klasa1_3a"), list));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje: \n") + missing);
    EXPECT_FALSE(bFunCalibLoadData(es, path, QStringLiteral("koniec"), list));
    EXPECT_EQ(es.text(), QStringLiteral("Tablica nie istnieje: \nkoniec"));
    EXPECT_EQ(list.size(), 1);
    {
        sql::Db db(path);
        // This table lacks most calibration columns, so the load fails on reading a column, not on
        // finding the table.
        db.execDML(QStringLiteral("CREATE TABLE zla (name TEXT, x1 INTEGER)"));
        db.execDML(QStringLiteral("INSERT INTO zla VALUES ('a', 1)"));
    }
    EXPECT_FALSE(bFunCalibLoadData(es, path, QStringLiteral("zla"), list));
    EXPECT_EQ(es.text(), QStringLiteral("SQLite exception: \nCPPSQLITE_ERROR"));

    // The apostrophe in the name appears doubled in the reported UPDATE, so the name is quoted as
    // an SQL literal.
    const CalibEntry e = entry(QStringLiteral("O'BRAK"));
    EXPECT_FALSE(bFunSqlCalibUpdateValue(es, missing, QStringLiteral("klasa1_3a"), e));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje.\n") + missing);
    // An update of a missing file fails without creating it.
    EXPECT_FALSE(fileops::pathExists(missing));
    // This name matches no row, so the statement runs but changes nothing, and the whole statement
    // is reported.
    EXPECT_FALSE(bFunSqlCalibUpdateValue(es, path, QStringLiteral("klasa1_3a"), e));
    EXPECT_EQ(
        es.text(),
        QStringLiteral("Błąd aktualizacji wpisu kalibracji.\n\nUPDATE \"klasa1_3a\" SET x1 = 0, "
                       "y1 = 0, x2 = 0, y2 = 0, font_name = '', font_size = 0, font_align = 0, "
                       "font_style_bold = 0, font_style_italic = 0, font_style_underline = 0, "
                       "font_style_strike = 0 WHERE name = 'O''BRAK'"));
    EXPECT_FALSE(bFunSqlCalibUpdateValue(es, path, QStringLiteral("koniec"), e));
    EXPECT_EQ(es.text(), QStringLiteral("SqlException\nSQLITE_ERROR"));
}

TEST(CalibStore, TableListNeverCreatesTheFile) {
    test::TempEnv env;
    ErrorStream es;
    // With false, the path is only computed. The list call that follows must succeed, clear the
    // stale pick and still leave no file at that path.
    const QString path = strFunGetCalibFilePath(es, false);
    QStringList pick = {QStringLiteral("stale")};
    EXPECT_TRUE(bFunCalibLoadCertList(es, pick));
    EXPECT_TRUE(pick.isEmpty());
    EXPECT_FALSE(fileops::pathExists(path));

    {
        sql::Db db(path);
        for (const char* t : {"wywiadowka", "klasa1_3", "arkusz_str1b"})
            schema::createCalibTable(db, QLatin1String(t));
        // The index must not appear in the list: only tables are listed, in the order they were
        // created.
        db.execDML(QStringLiteral("CREATE INDEX i ON wywiadowka(name)"));
    }
    pick = QStringList{QStringLiteral("stale")};
    EXPECT_TRUE(bFunCalibLoadCertList(es, pick));
    EXPECT_EQ(pick, (QStringList{QStringLiteral("wywiadowka"), QStringLiteral("klasa1_3"),
                                 QStringLiteral("arkusz_str1b")}));

    // A file that is not a database makes the list fail with SQLite's NOTADB code.
    test::writeFile(path, "nie baza");
    EXPECT_FALSE(bFunCalibLoadCertList(es, pick));
    EXPECT_EQ(es.text(), QStringLiteral("Sql exception: SQLITE_NOTADB"));
}
