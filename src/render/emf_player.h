#pragma once
// Our player of enhanced metafiles: it reads the header, pens, brushes, polygons, polylines,
// béziers, paths, rectangles, ellipses and the coordinate mapping, and skips what it does not
// draw (text, bitmaps, clipping, comments). Reading is bounds-checked: a truncated or damaged
// file is refused, never half read.
#include <QBrush>
#include <QByteArray>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace morv::render {

struct EmfShape {
    QPainterPath path; // in the picture's device pixels
    QPen pen;          // Qt::NoPen when not stroked
    QBrush brush;      // Qt::NoBrush when not filled
};

class EmfPicture {
public:
    // The area of the picture in device pixels that play() stretches into its target.
    QRectF frame() const { return m_frame; }
    const QList<EmfShape>& shapes() const { return m_shapes; }

    // Draws the picture stretched into target (proportions not kept).
    void play(QPainter& painter, const QRectF& target) const;

private:
    friend class EmfParser;
    QRectF m_frame;
    QList<EmfShape> m_shapes;
};

// Parses a whole file. On failure returns nothing and, when error is given, says why.
std::optional<EmfPicture> parseEmf(const QByteArray& bytes, QString* error = nullptr);

} // namespace morv::render
