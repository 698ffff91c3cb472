/*
 * Implements the Layout queries: picking objects and blank items by page, finding an object by
 * name, scaling a box onto a picture of another size, and turning objects into calibration rows.
 * calibRowsFor recognises exactly the names tableNames lists, because both build column tables
 * through columnTable.
 */
#include "layouts/layout.h"

#include <cmath>

namespace morv::layouts {

// Each style flag becomes the integer 0 or 1; page, column and kind are not carried into the row.
CalibEntry LayoutObject::toCalibEntry() const {
    CalibEntry e;
    e.name = name;
    e.x1 = box.x1;
    e.y1 = box.y1;
    e.x2 = box.x2;
    e.y2 = box.y2;
    e.font_name = fontName;
    e.font_size = fontSize;
    e.font_align = align;
    e.font_style_bold = style.bold ? 1 : 0;
    e.font_style_italic = style.italic ? 1 : 0;
    e.font_style_underline = style.underline ? 1 : 0;
    e.font_style_strike = style.strike ? 1 : 0;
    return e;
}

QList<LayoutObject> Layout::objectsOnPage(int page) const {
    QList<LayoutObject> out;
    for (const LayoutObject& o : objects)
        if (o.page == page)
            out.append(o);
    return out;
}

QList<BlankItem> Layout::blankOnPage(int page) const {
    QList<BlankItem> out;
    for (const BlankItem& b : blank)
        if (b.page == page)
            out.append(b);
    return out;
}

const LayoutObject* Layout::find(const QString& name) const {
    for (const LayoutObject& o : objects)
        if (o.name == name)
            return &o;
    return nullptr;
}

// Each edge is scaled and rounded, and width and height come from the rounded edges, so boxes that
// touch still touch on the picture. With a page twice the picture's width, x1 = 101 gives
// lround(50.5) = 51.
QRect Layout::boxOnPicture(const Box& box, const QSize& picture) const {
    const QSize page = pageSize();
    const auto sx = [&](int x) {
        return int(std::lround(double(x) * picture.width() / page.width()));
    };
    const auto sy = [&](int y) {
        return int(std::lround(double(y) * picture.height() / page.height()));
    };
    const int left = sx(box.x1);
    const int top = sy(box.y1);
    return QRect(left, top, sx(box.x2) - left, sy(box.y2) - top);
}

// Only the twin drops the Dots rows; every other row keeps its place in objects.
CalibList Layout::calibRows(bool withDots) const {
    CalibList rows;
    for (const LayoutObject& o : objects)
        if (withDots || o.kind != LayoutObject::Kind::Dots)
            rows.append(o.toCalibEntry());
    return rows;
}

QString Layout::columnTable(int k) const {
    return QStringLiteral("%1_kol%2").arg(table).arg(k);
}

QStringList Layout::tableNames() const {
    QStringList names{table};
    if (!dotlessTwin.isEmpty())
        names.append(dotlessTwin);
    for (int k = 1; k <= columnCount; ++k)
        names.append(columnTable(k));
    return names;
}

// The layout's own table is matched first. A column table takes only the objects tagged with that
// column, dots included. An unknown name gives an empty list.
CalibList Layout::calibRowsFor(const QString& tableName) const {
    if (tableName == table)
        return calibRows(true);
    if (!dotlessTwin.isEmpty() && tableName == dotlessTwin)
        return calibRows(false);
    for (int k = 1; k <= columnCount; ++k) {
        if (tableName != columnTable(k))
            continue;
        CalibList rows;
        for (const LayoutObject& o : objects)
            if (o.column == k)
                rows.append(o.toCalibEntry());
        return rows;
    }
    return {};
}

// 12 pt gives lround(16.0) = 16 px; 0 pt or less gives 0 or less, clamped to 1.
int fontPixelSize(int points) {
    const int px = static_cast<int>(std::lround(points * 96.0 / 72.0));
    return px < 1 ? 1 : px;
}

} // namespace morv::layouts
