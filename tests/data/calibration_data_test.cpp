// The installed calibration file and preview backgrounds that the generator writes.
#include "datagen.h"
#include "layouts/layout_set.h"
#include "store/calib_store.h"
#include "store/sqlite_db.h"
#include "support/temp_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

using namespace morv;

namespace {

// The rows as the program reads them.
CalibList readTable(const QString& calibPath, const QString& table) {
    // A load failure is recorded as a test failure without ending the test, so the caller goes on
    // comparing whatever rows came back and the table name shows in the message.
    ErrorStream es;
    CalibList rows;
    EXPECT_TRUE(bFunCalibLoadData(es, calibPath, table, rows)) << es.text().toStdString();
    return rows;
}

// Keeps the table's row order, because every comparison below compares these lists in order and
// not as sets.
QStringList rowNames(const CalibList& rows) {
    QStringList names;
    for (const CalibEntry& e : rows)
        names.append(e.name);
    return names;
}

// Each call writes a complete install into its own folder under the temporary environment; the
// path is returned even when generation fails, so the later reads fail with the file names in
// view.
QString generate(const test::TempEnv& env, const QString& name) {
    const QString out = env.path(name);
    QString error;
    EXPECT_TRUE(datagen::generateAll(out, error)) << error.toStdString();
    return out;
}

} // namespace

// The file's tables must be exactly the built-in layouts' tables, each with the same columns and,
// row by row, the same values the layout itself computes.
TEST(CalibrationFile, TablesColumnsAndDotlessTwins) {
    test::TempEnv env;
    const QString out = generate(env, QStringLiteral("share"));
    const QString calibPath = out + QStringLiteral("/morv_kalibracja.sqset");
    sql::Db db(calibPath, sql::Db::Mode::ReadOnly);
    const layouts::LayoutSet& set = layouts::builtinLayouts();
    ASSERT_TRUE(set.ok()) << set.error().toStdString();
    EXPECT_EQ(db.tableNames(), set.tableNames());

    const QStringList columns = {"name",
                                 "x1",
                                 "y1",
                                 "x2",
                                 "y2",
                                 "font_name",
                                 "font_size",
                                 "font_align",
                                 "font_style_bold",
                                 "font_style_italic",
                                 "font_style_underline",
                                 "font_style_strike"};
    for (const layouts::Layout& layout : set.layouts()) {
        QStringList found;
        sql::Query info = db.execQuery(
            QStringLiteral("PRAGMA table_info(%1)").arg(sql::quoteIdentifier(layout.table)));
        for (; !info.eof(); info.nextRow())
            found.append(info.getString(QStringLiteral("name")));
        EXPECT_EQ(found, columns) << layout.table.toStdString();

        const CalibList base = readTable(calibPath, layout.table);
        const CalibList expected = layout.calibRows();
        // Compared by index: the generator must write rows in the layout's own order, and a size
        // mismatch ends the test before the loop could read past either list.
        ASSERT_EQ(base.size(), expected.size()) << layout.table.toStdString();
        for (qsizetype i = 0; i < base.size(); ++i) {
            const CalibEntry& a = base[i];
            const CalibEntry& b = expected[i];
            EXPECT_EQ(std::tuple(a.name, a.x1, a.y1, a.x2, a.y2, a.font_name, a.font_size,
                                 a.font_align, a.font_style_bold, a.font_style_italic,
                                 a.font_style_underline, a.font_style_strike),
                      std::tuple(b.name, b.x1, b.y1, b.x2, b.y2, b.font_name, b.font_size,
                                 b.font_align, b.font_style_bold, b.font_style_italic,
                                 b.font_style_underline, b.font_style_strike));
        }

        // A page printed one column at a time: each column's table holds rows of the whole
        // page, in the same order, and no row is in two columns.
        QSet<QString> inColumns;
        // Example: if the whole page lists A, B, C, D and column 1 holds C, A, filtering the page
        // down to column 1's names gives A, C, which differs from C, A and fails; a name outside
        // the page makes the lists differ in size.
        for (int k = 1; k <= layout.columnCount; ++k) {
            const QStringList names = rowNames(readTable(calibPath, layout.columnTable(k)));
            EXPECT_FALSE(names.isEmpty()) << layout.columnTable(k).toStdString();
            QStringList ofBase = rowNames(base);
            ofBase.removeIf([&names](const QString& n) { return !names.contains(n); });
            EXPECT_EQ(names, ofBase) << layout.columnTable(k).toStdString();
            for (const QString& n : names) {
                // The set holds the names of all columns seen so far, so a row placed in two
                // columns fails at the second one.
                EXPECT_FALSE(inColumns.contains(n)) << n.toStdString();
                inColumns.insert(n);
            }
        }

        // The twin used with "Wyłącz kropki": the same rows in the same order, no dotted line.
        // Only the certificates have one.
        if (layout.dotlessTwin.isEmpty()) {
            // A layout without a twin must not be a certificate page, i.e. its table name starts
            // with neither "klasa" nor "koniec".
            EXPECT_FALSE(layout.table.startsWith(QLatin1String("klasa")) ||
                         layout.table.startsWith(QLatin1String("koniec")))
                << layout.table.toStdString();
            continue;
        }
        QStringList withoutDots = rowNames(base);
        // The twin must equal the full page minus every row whose name contains "_LINIA_Z_KROPEK";
        // the check below ensures at least one such row existed, so a twin identical to its page
        // fails.
        withoutDots.removeIf([](const QString& n) { return n.contains("_LINIA_Z_KROPEK"); });
        EXPECT_LT(withoutDots.size(), base.size()) << layout.table.toStdString();
        EXPECT_EQ(rowNames(readTable(calibPath, layout.dotlessTwin)), withoutDots);
    }
}

TEST(InstalledData, TwoRunsGiveIdenticalFilesAndDirFilesListsThem) {
    test::TempEnv env;
    const QString first = generate(env, QStringLiteral("a"));
    const QString second = generate(env, QStringLiteral("b"));
    QStringList files;
    // Paths are made relative to the folder so they match the names listed in dir_files and can be
    // reused under the second folder.
    QDirIterator it(first, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(first).relativeFilePath(it.next()));
    for (const char* f :
         {"morv_kalibracja.sqset", "grafika/sw_str1_prw.bmp", "grafika/sw_str1_wyr_prw.bmp",
          "grafika/sw_str2_prw.bmp", "grafika/sw_str3_prw.bmp", "grafika/wywiadowka_prw.bmp",
          "grafika/arkusz_pionowa_prw.bmp", "grafika/arkusz_pozioma_prw.bmp"})
        EXPECT_TRUE(files.contains(QLatin1String(f))) << f;
    // Two separate runs must produce byte-identical files, so any random or time-dependent content
    // in the output fails here.
    for (const QString& f : files)
        EXPECT_EQ(test::readFile(first + '/' + f), test::readFile(second + '/' + f))
            << f.toStdString();

    // Every file of the program folder is provided to the user, each after its folder.
    sql::Db db(first + QStringLiteral("/ustawienia.sqset"), sql::Db::Mode::ReadOnly);
    QStringList dirs;
    QStringList listed;
    // dirs holds only the folders seen so far, so a file's folder row must come before the file
    // itself; "grafika/sw_str1_prw.bmp" needs "grafika" earlier, while a file with no slash needs
    // none.
    for (sql::Query q = db.execQuery("SELECT * FROM dir_files"); !q.eof(); q.nextRow()) {
        const QString value = q.getString("value");
        if (q.getInt("is_dir")) {
            dirs.append(value);
            continue;
        }
        listed.append(value);
        const qsizetype slash = value.lastIndexOf('/');
        if (slash > 0) {
            EXPECT_TRUE(dirs.contains(value.left(slash))) << value.toStdString();
        }
    }
    // files includes ustawienia.sqset itself, so dir_files has to list the settings file that
    // holds it.
    for (const QString& f : files)
        EXPECT_TRUE(listed.contains(f)) << f.toStdString() << " is not in dir_files";

    const QImage page1(first + QStringLiteral("/grafika/sw_str1_prw.bmp"));
    EXPECT_EQ(page1.size(), QSize(1031, 1462));
    // The older sheet's landscape pages: a plain sheet in the preview's landscape rectangle.
    const QImage landscape(first + QStringLiteral("/grafika/arkusz_pozioma_prw.bmp"));
    // The landscape preview is the portrait size turned on its side.
    EXPECT_EQ(landscape.size(), QSize(1462, 1031));
    // The middle of the sheet is white, while the point near the corner is not, so the sheet does
    // not fill the whole image.
    EXPECT_EQ(landscape.pixelColor(700, 500), QColor(Qt::white));
    EXPECT_NE(landscape.pixelColor(10, 10), QColor(Qt::white));
}
