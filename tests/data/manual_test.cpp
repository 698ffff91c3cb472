// The manual lands in the installed data and is listed for the per-user folder; its list of
// calibration tables, and the README's, name the table each document prints with.
#include "datagen.h"
#include "layouts/document_catalogue.h"
#include "store/sqlite_db.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace morv::test {
namespace {

TEST(ManualData, TheManualIsInstalledListedAndHasTheSectionsTheProgramLinksTo) {
    TempEnv env;
    QString error;
    const QString out = env.path(QStringLiteral("share"));
    // Generates the installed data into a temporary "share" folder.
    ASSERT_TRUE(datagen::generateAll(out, error)) << error.toStdString();
    const QByteArray manual = readFile(out + QStringLiteral("/instrukcja.html"));
    // The source, with its marker line replaced by the list of calibration tables.
    QString expected = QString::fromUtf8(readFile(datagen::manualSourcePath()));
    // The marker followed by a newline must occur exactly once, so the replace below swaps one
    // whole line for the table list and the comparison below is exact.
    ASSERT_EQ(expected.count(datagen::kManualCalibrationMarker + QLatin1Char('\n')), 1);
    expected.replace(datagen::kManualCalibrationMarker + QLatin1Char('\n'),
                     datagen::manualCalibrationTables());
    EXPECT_EQ(QString::fromUtf8(manual), expected);
    // The manual must still hold every section id checked here.
    for (const char* section : {"id=\"dokument\"", "id=\"uczniowie\"", "id=\"wypelnianie\"",
                                "id=\"drukowanie\"", "id=\"kalibracja\"", "id=\"kopie\""})
        EXPECT_TRUE(manual.contains(section)) << section;

    // Opens the generated settings file read-only and looks up the row that lists the manual.
    sql::Db db(out + QStringLiteral("/ustawienia.sqset"), sql::Db::Mode::ReadOnly);
    sql::Query q = db.execQuery(
        QStringLiteral("SELECT is_dir FROM dir_files WHERE value = 'instrukcja.html'"));
    ASSERT_FALSE(q.eof());
    // An is_dir value of 0 lists the manual as a file, not a folder.
    EXPECT_EQ(q.getInt(QStringLiteral("is_dir")), 0);
}

QString code(const QString& table) {
    return QStringLiteral("<code>%1</code>").arg(table);
}

TEST(ManualData, TheCalibrationListGivesEachDocumentItsTableAndItsTableWithoutDots) {
    const QString list = datagen::manualCalibrationTables();
    // Splitting on "<tr>" leaves one table row per piece, apart from the text before the first
    // row.
    const QStringList rows = list.split(QStringLiteral("<tr>"));
    for (const layouts::DocumentKind& kind : layouts::treeDocumentKinds()) {
        SCOPED_TRACE(kind.form->label.toStdString());
        // The document's row names its table and, for a certificate, its "_bk" twin.
        const QString label = kind.form->label.toHtmlEscaped();
        // The label must follow "<td>" or "<br>" and be followed directly by '<', so it must be a
        // whole cell or a whole line within a cell. For example, the label "X" does not match
        // "<td>X Y<". The label is HTML-escaped first, because the list holds it escaped.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const QString& r) {
            return r.contains(QStringLiteral("<td>") + label + QStringLiteral("<")) ||
                   r.contains(QStringLiteral("<br>") + label + QStringLiteral("<"));
        });
        ASSERT_NE(row, rows.end());
        // Splitting on "</td>" makes cells[1] the table cell and cells[2] the twin cell. The twin
        // cell holds a <code> element only if the document type has a dotless table.
        const QStringList cells = row->split(QStringLiteral("</td>"));
        ASSERT_GE(cells.size(), 3);
        EXPECT_TRUE(cells[1].endsWith(code(kind.type->table))) << cells[1].toStdString();
        const QString twin = kind.type->dotlessTable;
        EXPECT_EQ(cells[2].contains(QStringLiteral("<code>")), !twin.isEmpty());
        EXPECT_TRUE(twin.isEmpty() || cells[2].endsWith(code(twin))) << cells[2].toStdString();
    }
    // Every other table of the calibration file is named too.
    for (const layouts::DocumentType& type : layouts::documentTypes()) {
        // Only types with column 0 are checked in this loop. The one table with a positive column
        // that must appear is checked by name below.
        if (type.column > 0)
            continue;
        EXPECT_TRUE(list.contains(code(type.table))) << type.table.toStdString();
        const QString twin = type.dotlessTable;
        EXPECT_TRUE(twin.isEmpty() || list.contains(code(twin))) << twin.toStdString();
    }
    EXPECT_TRUE(list.contains(code(QStringLiteral("arkusz_str7_kol4"))));
}

TEST(ManualData, TheReadmeNamesTheTableOfEveryDocument) {
    const QString readme = QString::fromUtf8(readFile(QStringLiteral(MORV_README_PATH)));
    ASSERT_FALSE(readme.isEmpty());
    for (const layouts::DocumentKind& kind : layouts::treeDocumentKinds()) {
        // Each table must appear in backticks, and the first word of each document's label must
        // appear somewhere in the README.
        EXPECT_TRUE(readme.contains(QLatin1Char('`') + kind.type->table + QLatin1Char('`')))
            << kind.type->table.toStdString();
        EXPECT_TRUE(readme.contains(kind.form->label.section(QLatin1Char(' '), 0, 0)))
            << kind.form->label.toStdString();
    }
    EXPECT_TRUE(readme.contains(QStringLiteral("`klasa1_3a_bk`")));
}

} // namespace
} // namespace morv::test
