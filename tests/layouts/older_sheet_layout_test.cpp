// The older record sheet's pages 2 to 7: one landscape layout each, printed whole in the
// calibration preview and one column at a time onto the pre-printed sheet.
#include "layouts/layout_set.h"
#include "support/form_fixtures.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::layouts;

namespace {

const Layout& pageLayout(int page) {
    const LayoutSet& set = builtinLayouts();
    EXPECT_TRUE(set.ok()) << set.error().toStdString();
    const Layout* l = set.find(QStringLiteral("arkusz_str%1").arg(page));
    if (!l)
        throw std::runtime_error("no layout of page " + std::to_string(page));
    return *l;
}

// The column of a stored field as the pages name their fields: one that exists once per
// column ends in the column digit; the names of the subject rows and of the extra activities
// are shared by the four columns.
int columnOfField(const QString& name) {
    if (name.startsWith(QLatin1String("ZMIENNA_EduOpis")) ||
        name.startsWith(QLatin1String("ZMIENNA_DodEduOpis")))
        return 0;
    static const QRegularExpression digit(QStringLiteral("([1-4])_DATA_(EDIT|MEMO)$"));
    const QRegularExpressionMatch m = digit.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList rowNames(const CalibList& rows) {
    QStringList names;
    for (const CalibEntry& e : rows)
        names << e.name;
    return names;
}

} // namespace

// A column's table prints that column's fields and nothing else: no row name, no fixed text of
// the blank, no field of another column.
TEST(OlderSheetLayouts, EachColumnTableHoldsExactlyTheFieldsOfItsColumn) {
    for (int page = 2; page <= 7; ++page) {
        const Layout& l = pageLayout(page);
        const QString form = QStringLiteral("TFArkuszStr%1").arg(page);
        EXPECT_EQ(l.forms, QStringList{form});
        EXPECT_EQ(l.orientation, Orientation::Landscape);
        const QStringList fields = test::formVariables(form);
        ASSERT_FALSE(fields.isEmpty()) << form.toStdString();
        for (int k = 1; k <= 4; ++k) {
            QSet<QString> expected;
            for (const QString& f : fields) {
                EXPECT_GE(columnOfField(f), 0) << f.toStdString();
                if (columnOfField(f) == k)
                    expected.insert(f);
            }
            QSet<QString> printed;
            for (const QString& row : rowNames(l.calibRowsFor(l.columnTable(k))))
                printed.insert(test::controlOfRow(row));
            EXPECT_EQ(printed, expected) << l.columnTable(k).toStdString();
        }
    }

    // Grade names are read from their end: row 11 of column 1 is not row 1 of column 1, and
    // row 11's subject name belongs to no column.
    const QStringList first = rowNames(pageLayout(2).calibRowsFor("arkusz_str2_kol1"));
    EXPECT_TRUE(first.contains("ZMIENNA_EduOcn111_DATA_EDIT"));
    EXPECT_TRUE(first.contains("ZMIENNA_EduOcn11_DATA_EDIT"));
    EXPECT_FALSE(first.contains("ZMIENNA_EduOpis11_DATA_EDIT"));
    EXPECT_FALSE(rowNames(pageLayout(4).calibRowsFor("arkusz_str4_kol2"))
                     .contains("ZMIENNA_EduOcn111_DATA_EDIT"));
}

// The renderer gives a memo's lines to its rows in row order, so each memo's rows follow one
// another, numbered from 01 up to the memo's line limit, in the whole page and in its column.
TEST(OlderSheetLayouts, MemoLinesFollowOneAnotherUpToTheMemosLimit) {
    const struct {
        const char* memo;
        int lines;
    } memos[] = {{"Szczegolne", 7}, {"Egzaminy", 7}, {"Uchwala", 5}};
    for (int page : {3, 5, 7}) {
        const Layout& l = pageLayout(page);
        for (int k = 1; k <= 4; ++k) {
            for (const QString& table : {l.table, l.columnTable(k)}) {
                const QStringList rows = rowNames(l.calibRowsFor(table));
                for (const auto& m : memos) {
                    const QString memo =
                        QStringLiteral("ZMIENNA_%1%2_DATA_MEMO").arg(QLatin1String(m.memo)).arg(k);
                    const qsizetype first = rows.indexOf(memo + QStringLiteral("01"));
                    ASSERT_GE(first, 0) << table.toStdString() << " " << memo.toStdString();
                    for (int line = 1; line <= m.lines; ++line)
                        EXPECT_EQ(rows.value(first + line - 1),
                                  memo + QStringLiteral("%1").arg(line, 2, 10, QLatin1Char('0')))
                            << table.toStdString();
                    EXPECT_FALSE(rows.value(first + m.lines).startsWith(memo))
                        << table.toStdString();
                }
            }
        }
    }
}
