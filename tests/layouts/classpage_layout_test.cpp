// The installed class-page layouts against the four class pages, and the pages printed with
// them: the three pages of classes 1 to 3 share one table and differ in their page number.
#include "forms/classpage_form.h"
#include "forms/control_names.h"
#include "forms/form_registry.h"
#include "layouts/layout_set.h"
#include "render/render_document.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "support/drawn_objects.h"
#include "support/recording_preview.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QImage>
#include <gtest/gtest.h>

#include <tuple>

using namespace morv;
using forms::FormId;

namespace {

using Kind = layouts::LayoutObject::Kind;

struct Pages {
    forms::TFArkuszStr2b two{forms::formInfo(FormId::ArkuszStr2b)};
    forms::TFArkuszStr3b three{forms::formInfo(FormId::ArkuszStr3b)};
    forms::TFArkuszStr4b four{forms::formInfo(FormId::ArkuszStr4b)};
    forms::TFArkuszStr5b five{forms::formInfo(FormId::ArkuszStr5b)};
    QList<forms::ClassPageForm*> all() { return {&two, &three, &four, &five}; }
};

const layouts::Layout& layoutOf(const forms::ClassPageForm& form) {
    const layouts::Layout* l = layouts::builtinLayouts().findForForm(
        QString::fromLatin1(form.metaObject()->className()).section(QStringLiteral("::"), -1));
    if (!l)
        throw std::logic_error("no class-page layout");
    return *l;
}

// Every stored field holds a text of its own: edits and combos their name's variable, memos
// as many lines as they keep.
void fillEveryField(forms::ClassPageForm& form) {
    for (const forms::classpage::Field& f : forms::classpage::fields(form.spec().columns)) {
        const QString variable = f.name.section(QLatin1Char('_'), 1, 1);
        if (f.kind != forms::ControlKind::Memo) {
            form.setText(f.name, variable);
            continue;
        }
        form.clearMemo(f.name);
        for (int line = 1; line <= f.lineLimit; ++line)
            form.appendLine(f.name, QStringLiteral("%1 %2").arg(variable).arg(line));
    }
}

auto rowFields(const CalibEntry& e) {
    return std::tuple(e.name, e.x1, e.y1, e.x2, e.y2, e.font_name, e.font_size, e.font_align,
                      e.font_style_bold, e.font_style_italic, e.font_style_underline,
                      e.font_style_strike);
}

CalibEntry calibRow(const QString& name, int x1, int y1, int x2, int y2, int size, int align) {
    return CalibEntry{name, x1, x2, y1, y2, QStringLiteral("Times New Roman"), size, align};
}

} // namespace

// The rows 3 to 35 of the compulsory classes in both class-page tables, as the calibration
// file holds them: 17 pixels high from y 213, each the frames of its cells left to right (the
// frames numbered on from those above), its number, the subject and its grades.
TEST(ClassPageLayout, CompulsoryRowsStandInTheirPlaceAndOrder) {
    const struct {
        const char* table;
        qsizetype firstRow; // the place of the first row's first frame in the table
        int firstFrame;
        QList<int> edges;          // of the cells: number, subject, grades
        QStringList gradeSuffixes; // of the grade fields' names after the row's number
    } tables[] = {
        {"arkusz_str2b_4b", 35, 19, {40, 80, 545, 845}, {""}},
        {"arkusz_str5b", 48, 26, {40, 80, 445, 645, 845}, {"1", "2"}},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        const layouts::Layout* layout = layouts::builtinLayouts().find(QLatin1String(t.table));
        ASSERT_NE(layout, nullptr);
        CalibList expected;
        int frame = t.firstFrame;
        for (int r = 1; r <= 33; ++r) {
            const int y = 213 + 17 * (r - 1);
            for (qsizetype k = 0; k + 1 < t.edges.size(); ++k)
                expected << calibRow(
                    QStringLiteral("GRAFIKA: RAMKA %1").arg(frame++, 2, 10, QLatin1Char('0')),
                    t.edges[k], y, t.edges[k + 1], y + 17, 12, layouts::AlignLeft);
            expected << calibRow(QStringLiteral("STALY_Lp%1_DATA_LABEL").arg(r + 2), 42, y + 1, 78,
                                 y + 16, 9, layouts::AlignCentre)
                     << calibRow(QStringLiteral("ZMIENNA_EduOpis%1_DATA_EDIT").arg(r), 84, y + 1,
                                 t.edges[2] - 4, y + 16, 9, layouts::AlignLeft);
            for (qsizetype g = 0; g < t.gradeSuffixes.size(); ++g)
                expected << calibRow(QStringLiteral("ZMIENNA_EduOcn%1%2_DATA_COMBOBOX")
                                         .arg(r)
                                         .arg(t.gradeSuffixes[g]),
                                     t.edges[2 + g] + 4, y + 1, t.edges[3 + g] - 4, y + 16, 9,
                                     layouts::AlignCentre);
        }
        const CalibList rows = layout->calibRows();
        ASSERT_GT(rows.size(), t.firstRow + expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(rowFields(rows[t.firstRow + i]), rowFields(expected[i])) << "row " << i;
        // What follows is the next section's first frame.
        EXPECT_EQ(rows[t.firstRow + expected.size()].name,
                  QStringLiteral("GRAFIKA: RAMKA %1").arg(frame));
        EXPECT_EQ(rows[t.firstRow + expected.size()].y1, 774);
    }
}

// Every printed text is a control of each page printed with the table, every control stands
// on its box, every box lies inside the page, and each memo has one row per line it keeps.
TEST(ClassPageLayout, PrintsEveryControlOfItsPagesInsideThePage) {
    Pages pages;
    const QRect sheet(QPoint(0, 0), layouts::kPortraitPage);
    EXPECT_EQ(layoutOf(pages.two).forms,
              (QStringList{"TFArkuszStr2b", "TFArkuszStr3b", "TFArkuszStr4b"}));
    EXPECT_EQ(layoutOf(pages.five).forms, QStringList{"TFArkuszStr5b"});
    for (forms::ClassPageForm* form : pages.all()) {
        const layouts::Layout& layout = layoutOf(*form);
        SCOPED_TRACE(layout.table.toStdString() + " " + form->objectName().toStdString());
        EXPECT_EQ(layout.orientation, layouts::Orientation::Portrait);
        int frames = 0;
        for (const layouts::LayoutObject& o : layout.objects) {
            SCOPED_TRACE(o.name.toStdString());
            EXPECT_EQ(o.page, 1);
            EXPECT_TRUE(
                sheet.contains(QRect(QPoint(o.box.x1, o.box.y1), QPoint(o.box.x2, o.box.y2))));
            ASSERT_TRUE(o.kind == Kind::Text || o.kind == Kind::Frame);
            if (o.kind == Kind::Frame) {
                ++frames;
                continue;
            }
            const bool memoLine = o.name.contains(QLatin1String("_DATA_MEMO"));
            EXPECT_TRUE(form->hasControl(memoLine ? o.name.chopped(2) : o.name));
        }
        EXPECT_GT(frames, 100);
        for (const forms::FormControl& c : form->controls()) {
            SCOPED_TRACE(c.name.toStdString());
            ASSERT_TRUE(c.box.isValid());
            EXPECT_EQ(c.page, 1);
            if (!c.memo()) {
                const layouts::LayoutObject* o = layout.find(c.name);
                ASSERT_NE(o, nullptr);
                EXPECT_EQ(c.box, (layouts::Box{o->box.x1, o->box.y1, o->box.x2, o->box.y2}));
                continue;
            }
            int rows = 0;
            while (layout.find(forms::memoLineName(c.name, rows + 1)))
                ++rows;
            const int limit = c.name.contains(QLatin1String("Szczegolne"))        ? 3
                              : c.name.contains(QLatin1String("InfoOEgzaminach")) ? 7
                                                                                  : 5;
            EXPECT_EQ(rows, limit);
            EXPECT_EQ(c.box.y1, layout.find(forms::memoLineName(c.name, 1))->box.y1);
            EXPECT_EQ(c.box.y2, layout.find(forms::memoLineName(c.name, rows))->box.y2);
        }
    }
}

// Types 42 and 43 print a filled page on page 1: every frame, printed text, value and memo
// line in its box, the page's own number; the preview shows the upright record-sheet
// background.
TEST(ClassPageLayout, FilledPagesRenderOnPageOne) {
    test::TempEnv env(true);
    test::ScriptedDialogs dialogs;
    ErrorStream errors;
    ASSERT_TRUE(bFunCheckDirFiles(errors)) << errors.text().toStdString();
    Pages pages;
    for (forms::ClassPageForm* form : pages.all()) {
        SCOPED_TRACE(form->objectName().toStdString());
        fillEveryField(*form);
        const int type = form->spec().columns == 2 ? 43 : 42;
        test::RecordingRender rig(errors);
        auto& [view, ctx, calib, pageCount] = rig;
        ASSERT_TRUE(rig.draw(form, RenderMode::Print, type, 1));
        EXPECT_EQ(pageCount, 1);
        const layouts::Layout& layout = layoutOf(*form);
        EXPECT_EQ(calib.size(), layout.objects.size());
        const QList<render::DrawOp>& ops = ctx.pageMetafile[0].ops();
        test::expectEveryObjectDrawn(layout, *form, ops);
        EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [&](const render::DrawOp& op) {
            return op.kind == render::OpKind::Text && op.text == form->spec().pageLabel;
        }));
        EXPECT_TRUE(ctx.pageMetafile[1].ops().isEmpty());

        ASSERT_TRUE(rig.draw(form, RenderMode::Preview, type, 1));
        EXPECT_FALSE(view.extraPages);
        const QImage background(strFunGetMainDirPath(errors) +
                                QStringLiteral("/grafika/arkusz_pionowa_prw.bmp"));
        ASSERT_FALSE(background.isNull());
        EXPECT_EQ(view.images[0].size(), background.size());
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
