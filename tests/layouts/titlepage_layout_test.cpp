// The installed title-page layouts against the two title pages, and the pages printed with
// them.
#include "forms/form_registry.h"
#include "forms/titlepage_form.h"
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

using namespace morv;

namespace {

using Kind = layouts::LayoutObject::Kind;

const layouts::Layout& layoutOf(const char* table) {
    const layouts::Layout* l = layouts::builtinLayouts().find(QLatin1String(table));
    if (!l)
        throw std::logic_error("no title-page layout");
    return *l;
}

} // namespace

// Every printed text is a field of its page, and every field is printed inside the page where
// the page shows it; the PESEL boxes stand side by side in one row.
TEST(TitlePageLayout, PrintsEveryFieldOfItsPageInsideThePage) {
    forms::TFArkuszStr1b current(forms::formInfo(forms::FormId::ArkuszStr1b));
    forms::TFArkuszStr1 older(forms::formInfo(forms::FormId::ArkuszStr1));
    const struct {
        const char* table;
        const char* formClass;
        const forms::DocumentForm* form;
    } pages[] = {{"arkusz_str1b", "TFArkuszStr1b", &current},
                 {"arkusz_str1", "TFArkuszStr1", &older}};
    const QRect page(QPoint(0, 0), layouts::kPortraitPage);
    for (const auto& p : pages) {
        SCOPED_TRACE(p.table);
        const layouts::Layout& layout = layoutOf(p.table);
        EXPECT_EQ(layout.forms, QStringList{QLatin1String(p.formClass)});
        EXPECT_EQ(layout.orientation, layouts::Orientation::Portrait);
        for (const layouts::LayoutObject& o : layout.objects) {
            EXPECT_TRUE(o.kind == Kind::Text || o.kind == Kind::Dots) << o.name.toStdString();
            if (o.kind == Kind::Text) {
                EXPECT_TRUE(p.form->hasControl(o.name)) << o.name.toStdString();
            }
        }
        int previousRight = 0;
        for (const forms::FormControl& c : p.form->controls()) {
            const layouts::LayoutObject* o = layout.find(c.name);
            ASSERT_NE(o, nullptr) << c.name.toStdString();
            EXPECT_EQ(o->page, 1);
            EXPECT_TRUE(
                page.contains(QRect(QPoint(o->box.x1, o->box.y1), QPoint(o->box.x2, o->box.y2))))
                << c.name.toStdString();
            EXPECT_EQ(c.box, (layouts::Box{o->box.x1, o->box.y1, o->box.x2, o->box.y2}));
            if (c.name.contains(QLatin1String("NrPesel"))) {
                EXPECT_EQ(o->box.y1, layout.find(forms::titlepage::peselBox(1))->box.y1);
                EXPECT_GE(o->box.x1, previousRight);
                previousRight = o->box.x2;
            }
        }
    }
}

// Type 41 prints the filled current page on page 1: every value in its box and the dotted
// lines, nothing on pages 2 and 3; the preview shows the portrait record-sheet background.
TEST(TitlePageLayout, FilledCurrentPageRendersOnPageOne) {
    test::TempEnv env(true);
    test::ScriptedDialogs dialogs;
    ErrorStream errors;
    ASSERT_TRUE(bFunCheckDirFiles(errors)) << errors.text().toStdString();
    test::RecordingRender rig(errors);
    auto& [view, ctx, listCalib, pageCount] = rig;

    forms::TFArkuszStr1b form(forms::formInfo(forms::FormId::ArkuszStr1b));
    form.vFunFillCalibSample();
    ASSERT_TRUE(rig.draw(&form, RenderMode::Print, 41, 1));
    EXPECT_EQ(pageCount, 1);
    const layouts::Layout& layout = layoutOf("arkusz_str1b");
    EXPECT_EQ(listCalib.size(), layout.objects.size());

    const QList<render::DrawOp>& ops = ctx.pageMetafile[0].ops();
    test::expectEveryObjectDrawn(layout, form, ops);
    EXPECT_TRUE(ctx.pageMetafile[1].ops().isEmpty());
    EXPECT_TRUE(ctx.pageMetafile[2].ops().isEmpty());

    ASSERT_TRUE(rig.draw(&form, RenderMode::Preview, 41, 1));
    EXPECT_FALSE(view.extraPages);
    const QImage background(strFunGetMainDirPath(errors) +
                            QStringLiteral("/grafika/arkusz_pionowa_prw.bmp"));
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(view.images[0].size(), background.size());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
