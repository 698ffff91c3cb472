// The catalogue of document kinds against everything else that describes a document: the
// layouts (table, twin, pages, orientation, forms), the form registry, the generated preview
// pictures and the student tree's kinds.
#include "datagen.h"
#include "forms/form_registry.h"
#include "layouts/document_catalogue.h"
#include "layouts/layout_set.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::layouts;

TEST(DocumentCatalogue, EveryRowAgreesWithItsLayoutFormsAndPictures) {
    const LayoutSet& set = builtinLayouts();
    ASSERT_TRUE(set.ok()) << set.error().toStdString();

    QSet<QString> pictures;
    for (const datagen::PreviewBitmap& b : datagen::previewBitmaps())
        pictures.insert(b.path.mid(b.path.lastIndexOf(QLatin1Char('/')) + 1));

    QSet<int> types;
    QSet<QString> tables;
    int withLayout = 0;
    for (const DocumentType& row : documentTypes()) {
        SCOPED_TRACE(row.table.toStdString());
        EXPECT_GE(row.renderType, 0);
        EXPECT_LT(row.renderType, kRenderTypeCount);
        EXPECT_FALSE(types.contains(row.renderType)) << "type named twice";
        types.insert(row.renderType);
        for (const QString& t : {row.table, row.dotlessTable})
            if (!t.isEmpty()) {
                EXPECT_FALSE(tables.contains(t)) << "table named twice";
                tables.insert(t);
            }
        EXPECT_EQ(findRenderType(row.renderType), &row);

        // Every form is one the registry creates; the first is the one the preview draws.
        ASSERT_FALSE(row.forms.isEmpty());
        QStringList classes;
        for (const PrintedForm& f : row.forms) {
            EXPECT_NE(forms::findFormInfo(f.formClass), nullptr) << f.formClass.toStdString();
            EXPECT_EQ(f.kind >= 0, !f.label.isEmpty());
            classes << f.formClass;
        }

        const Layout* layout = set.find(row.table);
        if (!row.hasLayout) {
            EXPECT_EQ(layout, nullptr) << "the layout exists: set hasLayout";
            continue;
        }
        ASSERT_NE(layout, nullptr);
        // A column's table is one of the tables of its page's layout.
        EXPECT_EQ(row.column > 0 ? layout->columnTable(row.column) : layout->table, row.table);
        if (row.column == 0)
            ++withLayout;
        EXPECT_EQ(layout->dotlessTwin, row.dotlessTable);
        EXPECT_EQ(layout->pageCount, row.pages);
        EXPECT_EQ(layout->orientation, row.orientation);
        EXPECT_EQ(layout->forms, classes);
        EXPECT_TRUE(pictures.contains(row.background)) << row.background.toStdString();
        // The twin is found under its own name and turns "Wyłącz kropki" on in the preview.
        const auto twin = findCalibrationTable(row.tableFor(true));
        ASSERT_TRUE(twin);
        EXPECT_EQ(twin->type, &row);
        if (row.dotsBox == DotsBox::FollowTable)
            EXPECT_EQ(twin->withoutDots, !row.dotlessTable.isEmpty());
        else
            EXPECT_FALSE(twin->withoutDots);
    }
    // Every layout has its row (the set is read from the catalogue, in its order).
    EXPECT_EQ(set.layouts().size(), withLayout);
    EXPECT_EQ(layoutTables().size(), withLayout);
}

TEST(DocumentCatalogue, KindsAndTreeOrder) {
    const QList<DocumentKind> kinds = documentKinds();
    ASSERT_EQ(kinds.size(), 17);
    for (int k = 0; k < kinds.size(); ++k)
        EXPECT_EQ(kinds[k].form->kind, k);
    EXPECT_EQ(kinds[5].form->formClass, QStringLiteral("TFKlasa2a"));
    EXPECT_EQ(kinds[5].type->renderType, 4);
    EXPECT_EQ(kinds[2].type->table, QStringLiteral("wywiadowka"));

    // Fifteen in the tree: the certificates, the grade list, the record-sheet pages.
    QList<int> order;
    for (const DocumentKind& k : treeDocumentKinds())
        order << k.form->kind;
    EXPECT_EQ(order, QList<int>({3, 4, 5, 6, 7, 8, 9, 10, 2, 11, 12, 13, 14, 15, 16}));

    // Texts match byte for byte.
    const auto found = findDocumentKind(QStringLiteral("MEN-I/44b/2 str. klasa 2"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->form->formClass, QStringLiteral("TFArkuszStr3b"));
    EXPECT_EQ(found->type->renderType, 42);
    EXPECT_FALSE(findDocumentKind(QStringLiteral("MEN-I/44b/2 str. klasa 2 ")));
    EXPECT_FALSE(findDocumentKind(QStringLiteral("Wywiadówka")));
}

TEST(DocumentCatalogue, RenderTypesTablesAndBackgrounds) {
    // The older pages 2 to 7: the whole page at 5 × page, column K at 5 × page + K.
    struct Case {
        int type;
        const char* table;
        const char* dotless;
        bool landscape;
        const char* background;
    };
    const Case cases[] = {
        {0, "klasa1_3", "klasa1_3_bk", false, "sw_str1_prw.bmp"},
        {1, "klasa1_3_wyr", "klasa1_3_wyr_bk", false, "sw_str1_wyr_prw.bmp"},
        {7, "konieca_wyr", "konieca_wyr_bk", false, "sw_str1_wyr_prw.bmp"},
        {8, "wywiadowka", "wywiadowka", false, "wywiadowka_prw.bmp"},
        {9, "arkusz_str1", "arkusz_str1", false, "arkusz_pionowa_prw.bmp"},
        {10, "arkusz_str2", "arkusz_str2", true, "arkusz_pozioma_prw.bmp"},
        {17, "arkusz_str3_kol2", "arkusz_str3_kol2", true, "arkusz_pozioma_prw.bmp"},
        {39, "arkusz_str7_kol4", "arkusz_str7_kol4", true, "arkusz_pozioma_prw.bmp"},
        {42, "arkusz_str2b_4b", "arkusz_str2b_4b", false, "arkusz_pionowa_prw.bmp"},
        {44, "arkusz_str8b", "arkusz_str8b", false, "arkusz_pionowa_prw.bmp"},
        {45, "", "", false, ""},
        {-1, "", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(renderTypeTable(c.type, false), QString::fromLatin1(c.table));
        EXPECT_EQ(renderTypeTable(c.type, true), QString::fromLatin1(c.dotless));
        EXPECT_EQ(isLandscapeType(c.type), c.landscape);
        EXPECT_EQ(previewBackground(c.type), QString::fromLatin1(c.background));
    }
    // The rows an older page gets agree with the rule.
    QList<DocumentType> rows;
    appendOlderSheetPage(rows, 5);
    ASSERT_EQ(rows.size(), 5);
    for (const DocumentType& row : rows) {
        EXPECT_EQ(row.table, renderTypeTable(row.renderType, true));
        EXPECT_EQ(row.orientation, Orientation::Landscape);
        EXPECT_EQ(row.previewForm().formClass, QStringLiteral("TFArkuszStr5"));
    }
    EXPECT_EQ(rows[3].renderType, 28);
    EXPECT_EQ(rows[3].table, QStringLiteral("arkusz_str5_kol3"));
}
