#pragma once
// Checks that a print render drew every object of a one-page layout in its box: a text object
// with the form's value (a memo's row with the memo's line of that number), a dotted line with
// its first dot, a printed frame as an outline.
#include "forms/document_form.h"
#include "layouts/layout.h"
#include "render/draw_op.h"

#include <QList>
#include <algorithm>
#include <gtest/gtest.h>

namespace morv::test {

// The text a layout's text object prints from a form.
inline QString printedValue(const forms::DocumentForm& form, const QString& objectName) {
    if (!objectName.contains(QLatin1String("_DATA_MEMO")))
        return form.text(objectName);
    return form.lines(objectName.chopped(2)).value(objectName.right(2).toInt() - 1);
}

inline void expectEveryObjectDrawn(const layouts::Layout& layout, const forms::DocumentForm& form,
                                   const QList<render::DrawOp>& ops) {
    using Kind = layouts::LayoutObject::Kind;
    for (const layouts::LayoutObject& o : layout.objects) {
        SCOPED_TRACE(o.name.toStdString());
        if (o.kind == Kind::Text) {
            const QString value = printedValue(form, o.name);
            ASSERT_FALSE(value.isEmpty());
            const bool drawn = std::any_of(ops.begin(), ops.end(), [&](const render::DrawOp& op) {
                return op.kind == render::OpKind::Text && op.text == value &&
                       op.rect.left == o.box.x1 && op.rect.right == o.box.x2 &&
                       op.rect.bottom == o.box.y2;
            });
            EXPECT_TRUE(drawn);
        } else if (o.kind == Kind::Frame) {
            const bool drawn = std::any_of(ops.begin(), ops.end(), [&](const render::DrawOp& op) {
                return op.kind == render::OpKind::Outline && op.rect.left == o.box.x1 &&
                       op.rect.top == o.box.y1 && op.rect.right == o.box.x2;
            });
            EXPECT_TRUE(drawn);
        } else {
            const bool drawn = std::any_of(ops.begin(), ops.end(), [&](const render::DrawOp& op) {
                return op.text == QStringLiteral(".") && op.rect.left == o.box.x1 &&
                       op.rect.top == o.box.y2 - 14;
            });
            EXPECT_TRUE(drawn);
        }
    }
}

} // namespace morv::test
