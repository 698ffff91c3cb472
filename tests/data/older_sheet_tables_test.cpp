// The older record sheet's pages 2 to 7 with their installed layouts: every row of the 30
// tables names a control of its page's form, of the kind the renderer reads for that row, and
// a column's print draws that column's fields and nothing else.
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "layouts/document_catalogue.h"
#include "layouts/layout_set.h"
#include "render/render_document.h"
#include "store/installed_files.h"
#include "support/recording_preview.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

using namespace morv;
using forms::ControlKind;

namespace {

const layouts::Layout& pageLayout(int page) {
    const layouts::Layout* l =
        layouts::builtinLayouts().find(QStringLiteral("arkusz_str%1").arg(page));
    if (!l)
        throw std::runtime_error("no layout of page " + std::to_string(page));
    return *l;
}

// What the renderer reads for a row: a memo's line from the memo named by the row without its
// two digits, an edit's text, a label's caption.
std::pair<QString, ControlKind> controlOfRow(const QString& row) {
    if (row.contains(QLatin1String("_DATA_MEMO")))
        return {row.chopped(2), ControlKind::Memo};
    if (row.contains(QLatin1String("_DATA_EDIT")))
        return {row, ControlKind::Edit};
    return {row, ControlKind::Label};
}

// A line short enough to take one line of its memo: "Szczegolne1 / 2".
QString memoLine(const QString& memo, int line) {
    const QString field = memo.section(QLatin1Char('_'), 1, 1);
    return QStringLiteral("%1 / %2").arg(field).arg(line);
}

} // namespace

TEST(OlderSheetTables, EveryRowNamesAControlOfItsPageOfTheKindTheRendererReads) {
    test::ScriptedDialogs dialogs;
    forms::FormRegistry registry;
    for (int page = 2; page <= 7; ++page) {
        const layouts::Layout& l = pageLayout(page);
        const QString formClass = QStringLiteral("TFArkuszStr%1").arg(page);
        const forms::DocumentForm* form = registry.form(QStringLiteral("FArkuszStr%1").arg(page));
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(l.tableNames().size(), 5);
        for (const QString& table : l.tableNames()) {
            SCOPED_TRACE(table.toStdString());
            const auto calibration = layouts::findCalibrationTable(table);
            ASSERT_TRUE(calibration);
            EXPECT_EQ(calibration->type->previewForm().formClass, formClass);
            for (const CalibEntry& row : l.calibRowsFor(table)) {
                const auto [name, kind] = controlOfRow(row.name);
                const forms::FormControl* control = form->findControl(name);
                ASSERT_NE(control, nullptr) << row.name.toStdString();
                EXPECT_EQ(control->kind, kind) << row.name.toStdString();
            }
        }
    }
}

// Every field holds a text of its own; the print of column K of a page draws exactly the texts
// of column K's fields, in their boxes, and no frame.
TEST(OlderSheetTables, AColumnPrintDrawsThatColumnsFieldsOnly) {
    test::TempEnv env(true);
    test::ScriptedDialogs dialogs;
    ErrorStream errors;
    ASSERT_TRUE(bFunCheckDirFiles(errors)) << errors.text().toStdString();
    forms::FormRegistry registry;
    for (int page : {4, 5}) {
        forms::DocumentForm* form = registry.form(QStringLiteral("FArkuszStr%1").arg(page));
        ASSERT_NE(form, nullptr);
        for (const forms::FormControl& c : form->controls()) {
            if (c.kind == ControlKind::Memo)
                c.setValue(memoLine(c.name, 1) + QLatin1Char('\n') + memoLine(c.name, 2));
            else if (c.stored())
                c.setValue(c.name);
        }
        const layouts::Layout& l = pageLayout(page);
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(l.columnTable(k).toStdString());
            test::RecordingRender rig(errors);
            auto& [view, ctx, calib, pageCount] = rig;
            ASSERT_TRUE(rig.draw(form, RenderMode::Print, 5 * page + k, 1));
            QSet<QString> expected;
            for (const CalibEntry& row : l.calibRowsFor(l.columnTable(k))) {
                const auto [name, kind] = controlOfRow(row.name);
                if (kind == ControlKind::Memo) {
                    // The memos hold two lines; their further rows draw nothing to look for.
                    const int line = row.name.right(2).toInt();
                    if (line <= 2)
                        expected.insert(memoLine(name, line));
                } else {
                    expected.insert(name);
                }
            }
            QSet<QString> drawn;
            for (const render::DrawOp& op : ctx.pageMetafile[0].ops()) {
                EXPECT_NE(op.kind, render::OpKind::Outline);
                if (op.kind == render::OpKind::Text && !op.text.isEmpty())
                    drawn.insert(op.text);
            }
            EXPECT_EQ(drawn, expected);
            EXPECT_TRUE(drawn.contains(QStringLiteral("ZMIENNA_EduOcn%1%2_DATA_EDIT")
                                           .arg(page % 2 == 0 ? 11 : 31)
                                           .arg(k)));
        }
    }
}
