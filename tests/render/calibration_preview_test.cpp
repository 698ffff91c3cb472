// The calibration preview: which form, render type and page count preview each calibration
// table, what "Wyłącz kropki" is set to first, that pages without a layout preview nothing,
// and the forms whose sample fills run, in their order.
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "layouts/document_catalogue.h"
#include "render/calibration_preview.h"

#include <gtest/gtest.h>

#include <optional>

namespace morv::test {
namespace {

struct Drawn {
    QString form; // instance name
    int type = -1;
    int pages = 0;
};

// A form that notes its sample fill.
class NotingForm final : public forms::DocumentForm {
public:
    NotingForm(const forms::FormInfo& info, QStringList& filled)
        : DocumentForm(info), m_filled(filled) {}
    void vFunFillCalibSample() override { m_filled << objectName(); }

private:
    QStringList& m_filled;
};

struct PreviewHarness {
    PreviewHarness()
        : registry(noting(), forms::FormRegistry::Catalogue::Skip),
          preview(
              registry,
              [this](forms::DocumentForm& form, int type, int pages) {
                  drawn = Drawn{form.objectName(), type, pages};
                  events << QStringLiteral("draw");
              },
              [this](bool checked) {
                  box = checked;
                  events << QStringLiteral("box");
              }) {}

    forms::FormFactories noting() {
        forms::FormFactories all;
        for (const forms::FormInfo& info : forms::formTable())
            all[info.className] = [this](const forms::FormInfo& i) {
                return std::make_unique<NotingForm>(i, filled);
            };
        return all;
    }

    QStringList filled;
    QStringList events;
    std::optional<Drawn> drawn;
    std::optional<bool> box;
    forms::FormRegistry registry;
    render::CalibrationPreview preview;
};

TEST(CalibrationPreview, EveryCalibrationTableOnItsFormTypeAndPages) {
    enum Box { Keep, Off, On };
    struct Case {
        const char* table;
        const char* form; // null: nothing is drawn yet (the page's layout is still to come)
        int type;
        int pages;
        Box box;
    };
    std::vector<Case> cases = {
        {"klasa1_3", "FKlasa3", 0, 3, Off},
        {"klasa1_3_bk", "FKlasa3", 0, 3, On},
        {"klasa1_3_wyr", "FKlasa3wyr", 1, 3, Off},
        {"klasa1_3_wyr_bk", "FKlasa3wyr", 1, 3, On},
        {"koniec", "FKoniec", 2, 3, Off},
        {"koniec_bk", "FKoniec", 2, 3, On},
        {"koniec_wyr", "FKoniecwyr", 3, 3, Off},
        {"koniec_wyr_bk", "FKoniecwyr", 3, 3, On},
        {"klasa1_3a", "FKlasa1a", 4, 3, Off},
        {"klasa1_3a_bk", "FKlasa1a", 4, 3, On},
        {"klasa1_3a_wyr", "FKlasa1awyr", 5, 3, Off},
        {"klasa1_3a_wyr_bk", "FKlasa1awyr", 5, 3, On},
        {"konieca", "FKonieca", 6, 3, Off},
        {"konieca_bk", "FKonieca", 6, 3, On},
        {"konieca_wyr", "FKoniecawyr", 7, 3, Off},
        {"konieca_wyr_bk", "FKoniecawyr", 7, 3, On},
        {"wywiadowka", "FWywiadowka", 8, 1, Off},
        {"arkusz_str1", "FArkuszStr1", 9, 1, Keep},
        {"arkusz_str8", "FArkuszStr8", 40, 1, Keep},
        {"arkusz_str1b", "FArkuszStr1b", 41, 1, Keep},
        {"arkusz_str2b_4b", "FArkuszStr2b", 42, 1, Keep},
        {"arkusz_str5b", "FArkuszStr5b", 43, 1, Keep},
        {"arkusz_str8b", "FArkuszStr8b", 44, 1, Keep},
    };
    // The older pages 2 to 7: the whole page and its four columns, on the page's form.
    static std::vector<std::pair<QByteArray, QByteArray>> names;
    for (int page = 2; page <= 7; ++page)
        for (int column = 0; column <= 4; ++column) {
            names.emplace_back(layouts::olderSheetTable(page, column).toLatin1(),
                               QStringLiteral("FArkuszStr%1").arg(page).toLatin1());
            cases.push_back({names.back().first.constData(), names.back().second.constData(),
                             5 * page + column, 1, Keep});
        }
    ASSERT_EQ(cases.size(), 53u);

    PreviewHarness h;
    int previewed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        h.drawn.reset();
        h.box.reset();
        h.events.clear();
        const auto row = layouts::findCalibrationTable(QString::fromLatin1(c.table));
        if (!row || !row->type->hasLayout) {
            // Not built yet: it reports nothing and renders nothing, as any unknown name.
            h.preview.vFunCalibShowPreview(QString::fromLatin1(c.table));
            EXPECT_FALSE(h.drawn);
            EXPECT_FALSE(h.box);
            continue;
        }
        ++previewed;
        h.preview.vFunCalibShowPreview(QString::fromLatin1(c.table));
        ASSERT_TRUE(h.drawn);
        EXPECT_EQ(h.drawn->form, QString::fromLatin1(c.form));
        EXPECT_EQ(h.drawn->type, c.type);
        EXPECT_EQ(h.drawn->pages, c.pages);
        if (c.box == Keep) {
            EXPECT_FALSE(h.box);
            EXPECT_EQ(h.events, QStringList{QStringLiteral("draw")});
        } else {
            ASSERT_TRUE(h.box);
            EXPECT_EQ(*h.box, c.box == On);
            // The box's handler runs before the render.
            EXPECT_EQ(h.events, QStringList({QStringLiteral("box"), QStringLiteral("draw")}));
        }
        // The render then loads exactly the named table.
        EXPECT_EQ(layouts::renderTypeTable(c.type, c.box == On), QString::fromLatin1(c.table));
    }
    EXPECT_EQ(previewed, 53); // every layout is built: every name previews

    for (const char* other : {"Wywiadowka", "KLASA1_3A", "klasa1_3a ", "", "proba"}) {
        h.drawn.reset();
        h.box.reset();
        h.preview.vFunCalibShowPreview(QString::fromLatin1(other));
        EXPECT_FALSE(h.drawn) << other;
        EXPECT_FALSE(h.box) << other;
    }
}

TEST(CalibrationPreview, FillsTheSampleFormsInTheirOrderAndNoOthers) {
    PreviewHarness h;
    h.preview.vFunCalibFillAllSamples();
    EXPECT_EQ(h.filled, QStringList({"FKlasa3",     "FKlasa3wyr",   "FKoniec",      "FKoniecwyr",
                                     "FKlasa1a",    "FKlasa1awyr",  "FKonieca",     "FKoniecawyr",
                                     "FWywiadowka", "FArkuszStr1",  "FArkuszStr2",  "FArkuszStr3",
                                     "FArkuszStr4", "FArkuszStr5",  "FArkuszStr6",  "FArkuszStr7",
                                     "FArkuszStr8", "FArkuszStr1b", "FArkuszStr2b", "FArkuszStr5b",
                                     "FArkuszStr8b"}));
    EXPECT_TRUE(h.events.isEmpty()); // the fills draw nothing
}

} // namespace
} // namespace morv::test
