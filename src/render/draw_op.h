#pragma once
// One recorded drawing operation of a page picture, in page pixels.
#include "render/page_font.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>

namespace morv::render {

class EmfPicture;
struct DrawOp;

// A rectangle as the drawing rules give it: left, top, right, bottom, where right and bottom
// lie just outside (a box from x 100 to 106 is 6 pixels wide).
struct GdiRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    QRectF toRectF() const { return QRectF(left, top, qreal(right) - left, qreal(bottom) - top); }
    bool operator==(const GdiRect&) const = default;
};

enum class TextAlign { Left, Center, Right };

enum class OpKind {
    Text,    // text, font, rect, align, clip; drawn from origin (the baseline start)
    Dots,    // text, font, drawn `count` times, `step` pixels apart, the first from origin;
             // rect covers them all; never clipped
    Line,    // from, to, color, penWidth; covers from up to (not including) to
    Outline, // rect drawn as a frame of penWidth inside it, nothing filled
    Image,   // image stretched into rect
    Vector,  // vector picture (emblem) stretched into rect
    Nested,  // another op list drawn through transform
};

struct DrawOp {
    OpKind kind = OpKind::Text;
    GdiRect rect;
    QPoint from;
    QPoint to;
    QPointF origin;
    QString text;
    PageFont font;
    TextAlign align = TextAlign::Left;
    bool clip = false;
    QColor color = Qt::black;
    int penWidth = 1;
    int count = 0; // Dots
    int step = 0;  // Dots
    QImage image;
    std::shared_ptr<const EmfPicture> vector;
    std::shared_ptr<const QList<DrawOp>> nested;
    QTransform transform;
};

} // namespace morv::render
