#include "forms/layout_fields.h"

#include "forms/control_names.h"
#include "forms/form_builder.h"
#include "forms/stored_widgets.h"
#include "layouts/blank_painter.h"
#include "layouts/document_catalogue.h"
#include "layouts/layout_set.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace morv::forms {

const layouts::Layout& builtinLayout(const QString& table) {
    const layouts::LayoutSet& set = layouts::builtinLayouts();
    const layouts::Layout* layout = set.ok() ? set.find(table) : nullptr;
    if (!layout)
        throw std::logic_error("no layout " + table.toStdString() + ": " +
                               set.error().toStdString());
    return *layout;
}

const layouts::Layout& formLayout(const QString& formClass) {
    const QString table = layouts::formLayoutTable(formClass);
    if (table.isEmpty())
        throw std::logic_error("no document prints " + formClass.toStdString());
    return builtinLayout(table);
}

const layouts::LayoutObject& layoutObject(const layouts::Layout& layout, const QString& name) {
    const layouts::LayoutObject* o = layout.find(name);
    if (!o)
        throw std::logic_error("no box in layout " + layout.table.toStdString() + " for " +
                               name.toStdString());
    return *o;
}

Qt::Alignment alignmentOf(int align) {
    switch (align) {
    case layouts::AlignCentre:
        return Qt::AlignHCenter;
    case layouts::AlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// The printed font of an object, scaled onto the form's picture.
QFont screenFont(const layouts::LayoutObject& o, double scale) {
    QFont font = layouts::pageFont(o.fontName, o.fontSize, o.style);
    font.setPixelSize(std::max(7, int(std::lround(font.pixelSize() * scale))));
    return font;
}

// Fields look like filled-in lines of the blank: no frame, a faint tint that shows where to
// type, the printed font and alignment. (A palette, not a style sheet: a style sheet over some
// two thousand controls would slow the start-up down noticeably.)
namespace {

QPalette fieldPalette(const QPalette& base) {
    QPalette pal = base;
    pal.setColor(QPalette::Base, QColor(255, 252, 214, 170));
    pal.setColor(QPalette::Button, QColor(255, 252, 214));
    pal.setColor(QPalette::Text, QColor(16, 16, 16));
    pal.setColor(QPalette::ButtonText, QColor(16, 16, 16));
    pal.setColor(QPalette::Disabled, QPalette::Base, QColor(225, 230, 226, 150));
    pal.setColor(QPalette::Disabled, QPalette::Button, QColor(225, 230, 226));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(32, 32, 32));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(32, 32, 32));
    return pal;
}

} // namespace

void styleField(QWidget* w, const layouts::LayoutObject& o, double scale) {
    // An editable combo shows its text in its line edit, which takes the printed font. Given to
    // the combo itself, the font would go on to the list's pop-up, which the combo then builds
    // at once: most of a form's creation, for lists most of which are never opened.
    auto* combo = qobject_cast<QComboBox*>(w);
    QWidget* text = combo && combo->lineEdit() ? combo->lineEdit() : w;
    text->setFont(screenFont(o, scale));
    w->setPalette(fieldPalette(w->palette()));
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setAlignment(alignmentOf(o.align) | Qt::AlignVCenter);
        e->setTextMargins(0, 0, 0, 0);
        e->setFrame(false);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setFrame(false);
        if (QLineEdit* e = c->lineEdit())
            e->setAlignment(alignmentOf(o.align) | Qt::AlignVCenter);
    }
}

void styleLabel(QLabel* label, const layouts::LayoutObject& o, double scale) {
    label->setFont(screenFont(o, scale));
    label->setAlignment(alignmentOf(o.align) | Qt::AlignVCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(30, 30, 30));
    label->setPalette(pal);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Printed texts are never cut: a text wider than its box spills out as its alignment says.
    QRect g = label->geometry();
    const int need = QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2;
    if (need > g.width()) {
        const int extra = need - g.width();
        if (o.align == layouts::AlignCentre)
            g.adjust(-extra / 2, 0, extra - extra / 2, 0);
        else if (o.align == layouts::AlignRight)
            g.adjust(-extra, 0, 0, 0);
        else
            g.adjust(0, 0, extra, 0);
        label->setGeometry(g);
    }
    label->lower();
}

MemoEdit* addMemoOverLines(FormBuilder& builder, ControlDesc desc, const layouts::Layout& layout,
                           int lines, double scale) {
    const layouts::LayoutObject& first = layoutObject(layout, memoLineName(desc.name, 1));
    const layouts::LayoutObject& last = layoutObject(layout, memoLineName(desc.name, lines));
    desc.box = {first.box.x1, first.box.y1, last.box.x2, last.box.y2};
    auto* memo = static_cast<MemoEdit*>(builder.add(desc));
    styleField(memo, first, scale);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->document()->setDocumentMargin(0);
    return memo;
}

void paintBlankPage(PageCanvas& canvas, const layouts::Layout& layout, int page,
                    const layouts::BlankOptions& options) {
    canvas.setPainter([&layout, page, options, picture = QPixmap()](QPainter& painter,
                                                                    const QRect& area) mutable {
        if (picture.size() != area.size())
            picture = QPixmap::fromImage(layouts::blankImage(layout, page, area.size(), options));
        painter.drawPixmap(area.topLeft(), picture);
    });
}

} // namespace morv::forms
