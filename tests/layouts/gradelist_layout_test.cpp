// The installed grade-list layout against the grade-list form, and the form printed with it.
#include "forms/form_registry.h"
#include "forms/gradelist_form.h"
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

const layouts::Layout& gradeListLayout() {
    const layouts::Layout* l = layouts::builtinLayouts().find(QStringLiteral("wywiadowka"));
    if (!l)
        throw std::logic_error("no grade-list layout");
    return *l;
}

} // namespace

// Every printed object names a control of the form, and every control is printed inside the
// page where the form shows it.
TEST(GradeListLayout, PrintsEveryControlOfTheFormInsideThePage) {
    const layouts::Layout& layout = gradeListLayout();
    EXPECT_EQ(layout.forms, QStringList{QStringLiteral("TFWywiadowka")});
    forms::TFWywiadowka form(forms::formInfo(forms::FormId::Wywiadowka));
    int dots = 0;
    for (const layouts::LayoutObject& o : layout.objects) {
        EXPECT_NE(o.kind, Kind::Emblem);
        EXPECT_NE(o.kind, Kind::Seal);
        dots += o.kind == Kind::Dots;
        if (o.kind == Kind::Text) {
            EXPECT_TRUE(form.hasControl(o.name)) << o.name.toStdString();
        }
    }
    EXPECT_GT(dots, 74); // one under each field, and the date and signature lines
    const QRect page(QPoint(0, 0), layouts::kPortraitPage);
    for (const forms::FormControl& c : form.controls()) {
        const layouts::LayoutObject* o = layout.find(c.name);
        ASSERT_NE(o, nullptr) << c.name.toStdString();
        EXPECT_EQ(o->page, 1);
        EXPECT_TRUE(
            page.contains(QRect(QPoint(o->box.x1, o->box.y1), QPoint(o->box.x2, o->box.y2))))
            << c.name.toStdString();
        EXPECT_EQ(c.box, (layouts::Box{o->box.x1, o->box.y1, o->box.x2, o->box.y2}));
    }
}

// Type 8 prints the filled grade list on page 1: each value and fixed text in its box, the
// dotted lines, nothing on pages 2 and 3; its preview shows the installed background alone.
TEST(GradeListLayout, FilledFormRendersOnPageOne) {
    test::TempEnv env(true);
    test::ScriptedDialogs dialogs;
    ErrorStream errors;
    ASSERT_TRUE(bFunCheckDirFiles(errors)) << errors.text().toStdString();
    test::RecordingRender rig(errors);
    auto& [view, ctx, listCalib, pageCount] = rig;

    forms::TFWywiadowka form(forms::formInfo(forms::FormId::Wywiadowka));
    form.vFunFillCalibSample();
    ASSERT_TRUE(rig.draw(&form, RenderMode::Print, 8, 1));
    EXPECT_EQ(pageCount, 1);
    const layouts::Layout& layout = gradeListLayout();
    EXPECT_EQ(listCalib.size(), layout.objects.size());

    const QList<render::DrawOp>& ops = ctx.pageMetafile[0].ops();
    test::expectEveryObjectDrawn(layout, form, ops);
    EXPECT_TRUE(ctx.pageMetafile[1].ops().isEmpty());
    EXPECT_TRUE(ctx.pageMetafile[2].ops().isEmpty());

    ASSERT_TRUE(rig.draw(&form, RenderMode::Preview, 8, 1));
    EXPECT_FALSE(view.extraPages);
    const QImage background(strFunGetMainDirPath(errors) +
                            QStringLiteral("/grafika/wywiadowka_prw.bmp"));
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(view.images[0].size(), background.size());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
