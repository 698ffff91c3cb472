// The built-in layouts against the forms that print with them.
#include "layouts/blank_painter.h"
#include "layouts/layout_set.h"
#include "support/form_fixtures.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::layouts;

namespace {

const LayoutSet& layoutSet() {
    const LayoutSet& set = builtinLayouts();
    EXPECT_TRUE(set.ok()) << set.error().toStdString();
    return set;
}

bool inside(const QSize& page, int x, int y) {
    return x >= 0 && y >= 0 && x <= page.width() && y <= page.height();
}

bool drawnObject(const LayoutObject& o) {
    return o.kind != LayoutObject::Kind::Text;
}

} // namespace

// Certificates have three pages and a twin without dotted lines; the grade list and the
// record-sheet pages one page and no twin; the older sheet's pages 2 to 7 are landscape and
// give a table per column.
TEST(BuiltinLayouts, TablesInCalibrationFileOrder) {
    QStringList expected = {
        "klasa1_3",       "klasa1_3_bk",      "klasa1_3_wyr",  "klasa1_3_wyr_bk", "koniec",
        "koniec_bk",      "koniec_wyr",       "koniec_wyr_bk", "klasa1_3a",       "klasa1_3a_bk",
        "klasa1_3a_wyr",  "klasa1_3a_wyr_bk", "konieca",       "konieca_bk",      "konieca_wyr",
        "konieca_wyr_bk", "wywiadowka",       "arkusz_str1",
    };
    for (int page = 2; page <= 7; ++page) {
        expected << QStringLiteral("arkusz_str%1").arg(page);
        for (int column = 1; column <= 4; ++column)
            expected << QStringLiteral("arkusz_str%1_kol%2").arg(page).arg(column);
    }
    expected << "arkusz_str1b"
             << "arkusz_str2b_4b"
             << "arkusz_str5b"
             << "arkusz_str8"
             << "arkusz_str8b";
    EXPECT_EQ(layoutSet().tableNames(), expected);
    for (const Layout& l : layoutSet().layouts()) {
        const bool certificate = l.table.startsWith(QLatin1String("klasa")) ||
                                 l.table.startsWith(QLatin1String("koniec"));
        static const QRegularExpression older(QStringLiteral("^arkusz_str[2-7]$"));
        const bool landscape = older.match(l.table).hasMatch();
        EXPECT_EQ(l.pageCount, certificate ? 3 : 1) << l.table.toStdString();
        EXPECT_EQ(l.dotlessTwin.isEmpty(), !certificate) << l.table.toStdString();
        EXPECT_EQ(l.columnCount, landscape ? 4 : 0) << l.table.toStdString();
        EXPECT_EQ(l.pageSize(), landscape ? kLandscapePage : kPortraitPage);
    }
}

TEST(BuiltinLayouts, EveryBoxLiesInsideItsPage) {
    for (const Layout& l : layoutSet().layouts()) {
        const QSize page = l.pageSize();
        for (const LayoutObject& o : l.objects) {
            EXPECT_TRUE(o.page >= 1 && o.page <= l.pageCount);
            EXPECT_TRUE(inside(page, o.box.x1, o.box.y1) && inside(page, o.box.x2, o.box.y2))
                << l.table.toStdString() << " " << o.name.toStdString();
        }
        for (const BlankItem& b : l.blank) {
            QList<QPoint> corners = b.points;
            if (b.kind != BlankItem::Kind::Polygon)
                corners = {QPoint(b.box.x1, b.box.y1), QPoint(b.box.x2, b.box.y2)};
            for (const QPoint& p : corners)
                EXPECT_TRUE(inside(page, p.x(), p.y()))
                    << l.table.toStdString() << " blank item on page " << b.page;
        }
    }
}

// Every row names a control of each form that prints with the layout (or a drawn object),
// and every variable and fixed text of those forms has its box.
TEST(BuiltinLayouts, NamesMatchTheFormsThatPrintWithThem) {
    for (const QString& form : test::kPrintedForms) {
        const Layout* l = layoutSet().findForForm(form);
        ASSERT_NE(l, nullptr) << form.toStdString() << " has no layout";
        const QStringList variables = test::formVariables(form);
        ASSERT_FALSE(variables.isEmpty()) << form.toStdString();
        QSet<QString> declared(variables.begin(), variables.end());
        for (const auto& label : test::formLabels(form))
            declared.insert(label.first);

        QSet<QString> placed;
        for (const LayoutObject& o : l->objects) {
            if (drawnObject(o))
                continue;
            // A memo's lines print on rows named by the memo and the line number.
            const QString name = test::controlOfRow(o.name);
            placed.insert(name);
            EXPECT_TRUE(declared.contains(name))
                << l->table.toStdString() << " places " << o.name.toStdString() << ", which "
                << form.toStdString() << " does not have";
        }
        for (const QString& name : declared)
            EXPECT_TRUE(placed.contains(name))
                << l->table.toStdString() << " has no box for " << name.toStdString() << " of "
                << form.toStdString();
    }
    for (const Layout& l : layoutSet().layouts())
        for (const QString& form : l.forms)
            EXPECT_TRUE(test::kPrintedForms.contains(form)) << form.toStdString();
}

// Fixed texts are printed clipped to their boxes when "Ogranicz pola tekstowe" is on, so each
// text must fit its box in the font of its row.
TEST(BuiltinLayouts, FixedTextsFitTheirBoxes) {
    for (const Layout& l : layoutSet().layouts()) {
        for (const QString& form : l.forms) {
            for (const auto& [name, text] : test::formLabels(form)) {
                const LayoutObject* o = l.find(name);
                if (!o)
                    continue; // reported by NamesMatchTheFormsThatPrintWithThem
                const QFontMetrics fm(pageFont(o->fontName, o->fontSize, o->style));
                EXPECT_LE(fm.horizontalAdvance(text), o->box.x2 - o->box.x1)
                    << l.table.toStdString() << " " << name.toStdString() << " of "
                    << form.toStdString();
            }
        }
    }
}
