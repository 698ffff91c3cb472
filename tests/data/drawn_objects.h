#pragma once
// Checks that a print render drew every object of a one-page layout in its box: a text object
// with the form's value, a dotted line with its first dot.
#include "forms/document_form.h"
#include "layouts/layout.h"
#include "render/draw_op.h"

#include <QList>
#include <algorithm>
#include <gtest/gtest.h>

namespace morv::test {

inline void expectEveryObjectDrawn(const layouts::Layout& layout, const forms::DocumentForm& form,
                                   const QList<render::DrawOp>& ops) {
    for (const layouts::LayoutObject& o : layout.objects) {
        SCOPED_TRACE(o.name.toStdString());
        if (o.kind == layouts::LayoutObject::Kind::Text) {
            const QString value = form.text(o.name);
            ASSERT_FALSE(value.isEmpty());
            const bool drawn = std::any_of(ops.begin(), ops.end(), [&](const render::DrawOp& op) {
                return op.kind == render::OpKind::Text && op.text == value &&
                       op.rect.left == o.box.x1 && op.rect.right == o.box.x2 &&
                       op.rect.bottom == o.box.y2;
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
