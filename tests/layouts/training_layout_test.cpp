// The installed practical-training layouts printed with their pages: frames, titles and each
// cell's lines on the rows named by the cell and the line number.
#include "forms/form_registry.h"
#include "forms/training_form.h"
#include "layouts/layout_set.h"
#include "render/render_document.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "support/recording_preview.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace morv;

namespace {

using Kind = layouts::LayoutObject::Kind;

} // namespace

// Type 44 prints the current page and type 40 the older one: every frame, every title and both
// sample lines of every cell in the boxes of their rows, all on page 1; the preview shows the
// installed upright record-sheet background.
TEST(TrainingLayout, FilledPagesRenderTheirCellLinesOnPageOne) {
    test::TempEnv env(true);
    test::ScriptedDialogs dialogs;
    ErrorStream errors;
    ASSERT_TRUE(bFunCheckDirFiles(errors)) << errors.text().toStdString();
    forms::TFArkuszStr8b current(forms::formInfo(forms::FormId::ArkuszStr8b));
    forms::TFArkuszStr8 older(forms::formInfo(forms::FormId::ArkuszStr8));
    const struct {
        forms::TrainingPageForm& form;
        int type;
        const char* table;
    } pages[] = {{current, 44, "arkusz_str8b"}, {older, 40, "arkusz_str8"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.table);
        const layouts::Layout* layout =
            layouts::builtinLayouts().find(QString::fromLatin1(p.table));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->forms, QStringList{QString::fromLatin1(p.form.metaObject()->className())
                                                 .section(QStringLiteral("::"), -1)});
        test::RecordingRender rig(errors);
        auto& [view, ctx, calib, pageCount] = rig;
        p.form.vFunFillCalibSample();
        ASSERT_TRUE(rig.draw(&p.form, RenderMode::Print, p.type, 1));
        EXPECT_EQ(pageCount, 1);
        EXPECT_EQ(calib.size(), layout->objects.size());

        const QList<render::DrawOp>& ops = ctx.pageMetafile[0].ops();
        int frames = 0, lines = 0;
        for (const layouts::LayoutObject& o : layout->objects) {
            SCOPED_TRACE(o.name.toStdString());
            const auto drawn = [&](render::OpKind kind, const QString& text) {
                return std::any_of(ops.begin(), ops.end(), [&](const render::DrawOp& op) {
                    return op.kind == kind && op.text == text && op.rect.left == o.box.x1 &&
                           op.rect.right == o.box.x2 &&
                           (kind == render::OpKind::Outline || op.rect.bottom == o.box.y2);
                });
            };
            if (o.kind == Kind::Frame) {
                ++frames;
                EXPECT_TRUE(drawn(render::OpKind::Outline, QString()));
                continue;
            }
            ASSERT_EQ(o.kind, Kind::Text);
            QString value = p.form.text(o.name);
            if (o.name.contains(QLatin1String("_DATA_MEMO"))) {
                ++lines;
                const QStringList cell = p.form.lines(o.name.chopped(2));
                const int line = o.name.right(2).toInt();
                ASSERT_EQ(cell.size(), 2);
                value = cell.at(line - 1);
            }
            ASSERT_FALSE(value.isEmpty());
            EXPECT_TRUE(drawn(render::OpKind::Text, value));
        }
        EXPECT_EQ(frames, 7 * 23); // the heading and 22 rows of seven columns
        EXPECT_EQ(lines, 264);
        EXPECT_TRUE(ctx.pageMetafile[1].ops().isEmpty());

        ASSERT_TRUE(rig.draw(&p.form, RenderMode::Preview, p.type, 1));
        const QImage background(strFunGetMainDirPath(errors) +
                                QStringLiteral("/grafika/arkusz_pionowa_prw.bmp"));
        ASSERT_FALSE(background.isNull());
        EXPECT_EQ(view.images[0].size(), background.size());
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
