/*
 * Turns the bytes of an enhanced metafile into a list of shapes in device pixels, each a path with
 * the pen and brush it was drawn with, and later paints those shapes scaled into a rectangle.
 * parseEmf makes a fresh EmfParser whose run walks the records in file order: the first must be
 * the header, which sets pixels per millimetre and the picture's frame. Later records change a
 * saved-and-restored drawing state (world transform, mapping mode, origins, extents, pen, brush,
 * fill rule, current point), fill a table of pens and brushes by handle, or add geometry, either
 * drawn at once or gathered into an open path. Points are mapped to device pixels when they are
 * read, so a state change affects only the records after it. EmfPicture::play fills, then strokes,
 * each shape in record order.
 */
#include "render/emf_player.h"

#include "render/emf_format.h"

#include <QHash>
#include <QPainter>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>
#include <vector>

namespace morv::render {

using namespace emf;

namespace {

// Upper bound on a geometric pen's width in device pixels after addShape scales it, so a huge
// logical width or mapping factor still gives a bounded pen.
constexpr qreal kMaxPenWidth = 1e5;
// readXform rejects a whole transform if any coefficient is larger than this or not finite, and
// the previous world transform stays in force.
constexpr qreal kMaxTransformValue = 1e9;
// A SaveDC past this depth is ignored: nothing is pushed, so RestoreDC can only reach the states
// that were kept.
constexpr qsizetype kMaxSavedStates = 4096;

// Little-endian reads inside one record; every read is checked against the record's size.
class RecordView {
public:
    RecordView(const uchar* data, qsizetype size) : m_data(data), m_size(size) {}
    qsizetype size() const { return m_size; }
    // Compares bytes against m_size - offset instead of computing offset + bytes, so very large
    // values cannot wrap around. With size 16, has(8, 8) is true and has(12, 8) is false.
    bool has(qsizetype offset, qsizetype bytes) const {
        return offset >= 0 && bytes >= 0 && offset <= m_size && bytes <= m_size - offset;
    }
    // The readers do no checking themselves; each caller first proves the bytes exist with has,
    // need or record-size arithmetic.
    quint32 u32(qsizetype off) const { return qFromLittleEndian<quint32>(m_data + off); }
    qint32 i32(qsizetype off) const { return qFromLittleEndian<qint32>(m_data + off); }
    qint16 i16(qsizetype off) const { return qFromLittleEndian<qint16>(m_data + off); }
    // Copies the raw 32 bits into a float with memcpy; the result may be NaN or infinite, which
    // readXform screens out.
    float f32(qsizetype off) const {
        const quint32 bits = u32(off);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }

private:
    const uchar* m_data;
    qsizetype m_size;
};

// The width stays in logical units here; addShape scales it by the mapping in force when the shape
// is drawn. A cosmetic pen is one device pixel at any scale, and a null pen makes strokes skipped.
struct PenObject {
    QColor color;
    qreal width = 0; // logical units; 0 draws one device pixel
    bool cosmetic = true;
    bool null = false;
    Qt::PenStyle style = Qt::SolidLine;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
};

using GdiObject = std::variant<PenObject, QBrush>;

// Red sits in the low byte, green in the next and blue in the third; the top byte is ignored.
// 0x00FF0000 gives pure blue.
QColor fromColorRef(quint32 ref) {
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// Decodes three independent fields of the style word: the low nibble is the dash style, bits 8 to
// 11 the end cap and bits 12 to 15 the join. Values not listed keep the solid, round, round
// defaults. Example: 0x2201 gives a dashed line with flat caps and mitred joins. A pen with zero
// or negative width is always cosmetic.
PenObject penFromStyle(quint32 style, qreal width, quint32 color, bool forceCosmetic) {
    PenObject pen;
    pen.color = fromColorRef(color);
    pen.width = width;
    pen.cosmetic = forceCosmetic || width <= 0;
    switch (style & kPenStyleMask) {
    case kPenNull:
        pen.null = true;
        break;
    case kPenDash:
        pen.style = Qt::DashLine;
        break;
    case kPenDot:
        pen.style = Qt::DotLine;
        break;
    case kPenDashDot:
        pen.style = Qt::DashDotLine;
        break;
    case kPenDashDotDot:
        pen.style = Qt::DashDotDotLine;
        break;
    default:
        break;
    }
    switch (style & kPenEndcapMask) {
    case kPenEndcapSquare:
        pen.cap = Qt::SquareCap;
        break;
    case kPenEndcapFlat:
        pen.cap = Qt::FlatCap;
        break;
    default:
        break;
    }
    switch (style & kPenJoinMask) {
    case kPenJoinBevel:
        pen.join = Qt::BevelJoin;
        break;
    case kPenJoinMiter:
        pen.join = Qt::MiterJoin;
        break;
    default:
        break;
    }
    return pen;
}

// A hatch index from 0 to 5 picks horizontal, vertical, back-diagonal, forward-diagonal, cross or
// diagonal-cross hatching; a larger index falls back to a solid fill.
QBrush brushFromStyle(quint32 style, quint32 color, quint32 hatch) {
    if (style == kBrushNull)
        return QBrush(Qt::NoBrush);
    if (style == kBrushHatched) {
        static const Qt::BrushStyle patterns[] = {Qt::HorPattern,   Qt::VerPattern,
                                                  Qt::BDiagPattern, Qt::FDiagPattern,
                                                  Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(fromColorRef(color), hatch < 6 ? patterns[hatch] : Qt::SolidPattern);
    }
    // Solid, and the pattern brushes we do not draw, fill with their colour.
    return QBrush(fromColorRef(color));
}

// Large coordinates multiplied by a transform can become infinite or NaN, so geometry is tested
// with this before it reaches a QPainterPath.
bool finite(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

// Keeps its results in members, so one object serves a single run; parseEmf builds a new one for
// each call.
class EmfParser {
public:
    std::optional<EmfPicture> run(const QByteArray& bytes, QString* error);

private:
    // The part of the drawing state that SaveDC copies and RestoreDC brings back; the object table
    // and the open path live outside it and are not restored.
    struct State {
        QTransform world;
        quint32 mapMode = kMapText;
        QPointF windowOrg;
        QPointF viewportOrg;
        QSizeF windowExt{1, 1};
        QSizeF viewportExt{1, 1};
        PenObject pen;
        QBrush brush{Qt::white};
        Qt::FillRule fill = Qt::OddEvenFill;
        // Kept in device pixels, so a later change of mapping does not move it.
        QPointF current; // device pixels
    };

    // Returns false so a handler can write return fail(...); run hands m_error to the caller.
    bool fail(const QString& why) {
        m_error = why;
        return false;
    }
    bool readHeader(const RecordView& r);
    bool record(quint32 type, const RecordView& r);
    bool readPoints(const RecordView& r, bool small, QList<QPointF>& out);
    bool readPolyPoints(const RecordView& r, bool small, QList<QList<QPointF>>& out);
    QTransform toDevice() const;
    QPointF map(const QPointF& logical) const { return toDevice().map(logical); }
    void selectObject(quint32 handle);
    void addShape(const QPainterPath& path, bool stroke, bool fill);
    void addToPathOrDraw(const QPainterPath& figure, bool closedShape);
    void continueFromCurrent();
    void poly(quint32 type, const QList<QPointF>& pts);

    EmfPicture m_picture;
    State m_state;
    QList<State> m_saved;
    // Keyed by the handle in the creating record; creating again under the same handle replaces
    // the earlier object.
    QHash<quint32, GdiObject> m_objects;
    QPainterPath m_path;
    bool m_inPath = false;
    // True when the open path ends at the current point, so a LineTo can continue it without a
    // moveTo. Adding a whole figure clears it, because the path then ends wherever that figure
    // ended.
    bool m_pathAtCurrent = false;
    // Already converted to device pixels by readHeader.
    QRectF m_headerFrame;
    // 96 dots per inch, used when the header does not give four positive device sizes.
    qreal m_pxPerMmX = 96 / 25.4;
    qreal m_pxPerMmY = 96 / 25.4;
    QString m_error;
};

// Composes the world transform with the window-to-viewport mapping; in Qt's row-vector order
// s.world * mapping applies the world transform first. Isotropic mode uses the smaller magnitude
// on both axes and keeps each sign: window extents 100 by 200 and viewport 50 by 50 give 0.5 and
// 0.25 anisotropic, and 0.25 on both axes isotropic. Text mode and unknown modes scale by 1 and
// only shift origins.
QTransform EmfParser::toDevice() const {
    const State& s = m_state;
    qreal sx = 1;
    qreal sy = 1;
    switch (s.mapMode) {
    case kMapIsotropic:
    case kMapAnisotropic: {
        sx = s.viewportExt.width() / s.windowExt.width();
        sy = s.viewportExt.height() / s.windowExt.height();
        if (s.mapMode == kMapIsotropic) {
            const qreal m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    }
    case kMapLoMetric:
    case kMapHiMetric:
    case kMapLoEnglish:
    case kMapHiEnglish:
    case kMapTwips: {
        // Indexed by mapMode - kMapLoMetric, in enum order: 0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch
        // and 1/1440 inch. Only modes 2 to 6 reach it, so the index is 0 to 4. Y is negated
        // because these modes count upwards. Hi-metric at 4 pixels per millimetre gives 0.04 and
        // -0.04.
        static const qreal mmPerUnit[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
        const qreal mm = mmPerUnit[s.mapMode - kMapLoMetric];
        sx = mm * m_pxPerMmX;
        sy = -mm * m_pxPerMmY;
        break;
    }
    default:
        break;
    }
    // device = viewportOrg + (logical - windowOrg) * scale. With window origin x 10, viewport
    // origin 0 and scale 2, logical x 15 lands on device x 10.
    const QTransform mapping(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                             s.viewportOrg.y() - s.windowOrg.y() * sy);
    return s.world * mapping;
}

bool EmfParser::readHeader(const RecordView& r) {
    if (r.size() < qsizetype(kMinHeaderSize) || r.u32(40) != kSignature)
        return fail(QStringLiteral("not an enhanced metafile"));
    const qint32 devW = r.i32(72), devH = r.i32(76), mmW = r.i32(80), mmH = r.i32(84);
    // All four must be positive, or the defaults stay, so the divisions never use zero.
    if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
        m_pxPerMmX = qreal(devW) / mmW;
        m_pxPerMmY = qreal(devH) / mmH;
    }
    const qreal fl = r.i32(24), ft = r.i32(28), fr = r.i32(32), fb = r.i32(36);
    QRectF frame(fl * m_pxPerMmX / 100, ft * m_pxPerMmY / 100, (fr - fl) * m_pxPerMmX / 100,
                 (fb - ft) * m_pxPerMmY / 100);
    if (frame.width() <= 0 || frame.height() <= 0) {
        const qreal bl = r.i32(8), bt = r.i32(12), br = r.i32(16), bb = r.i32(20);
        frame = QRectF(bl, bt, br - bl + 1, bb - bt + 1);
    }
    m_headerFrame = frame;
    return true;
}

// Layout: 8-byte record head, 16-byte bounds, count at 24, points from 28, each two int16 (4
// bytes) or two int32 (8 bytes). The count is checked by division so it cannot overflow; a 44-byte
// record holds at most (44 - 28) / 8 = 2 wide points. has(24, 4) guarantees size is at least 28
// before the subtraction.
bool EmfParser::readPoints(const RecordView& r, bool small, QList<QPointF>& out) {
    if (!r.has(24, 4))
        return fail(QStringLiteral("short point record"));
    const quint32 count = r.u32(24);
    const qsizetype each = small ? 4 : 8;
    if (count > quint32((r.size() - 28) / each))
        return fail(QStringLiteral("point count beyond its record"));
    out.clear();
    out.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype off = 28 + qsizetype(i) * each;
        const QPointF logical =
            small ? QPointF(r.i16(off), r.i16(off + 2)) : QPointF(r.i32(off), r.i32(off + 4));
        out.append(map(logical));
    }
    return true;
}

// Polygon count at 24, total points at 28, then one 32-bit count per polygon, then all points.
// Each count is checked against the points still unused, so their sum never passes total: with
// total 5 and counts 3 and 3, the second polygon fails because 3 > 5 - 3.
bool EmfParser::readPolyPoints(const RecordView& r, bool small, QList<QList<QPointF>>& out) {
    if (!r.has(24, 8))
        return fail(QStringLiteral("short polygon record"));
    const quint32 polys = r.u32(24);
    const quint32 total = r.u32(28);
    const qsizetype each = small ? 4 : 8;
    if (polys > quint32((r.size() - 32) / 4))
        return fail(QStringLiteral("polygon count beyond its record"));
    const qsizetype pointsAt = 32 + qsizetype(polys) * 4;
    if (total > quint32((r.size() - pointsAt) / each))
        return fail(QStringLiteral("point count beyond its record"));
    out.clear();
    qsizetype next = 0;
    for (quint32 k = 0; k < polys; ++k) {
        const quint32 n = r.u32(32 + qsizetype(k) * 4);
        if (n > total - quint32(next))
            return fail(QStringLiteral("polygon sizes beyond the point count"));
        QList<QPointF> pts;
        pts.reserve(n);
        for (quint32 i = 0; i < n; ++i, ++next) {
            const qsizetype off = pointsAt + next * each;
            const QPointF logical =
                small ? QPointF(r.i16(off), r.i16(off + 2)) : QPointF(r.i32(off), r.i32(off + 4));
            pts.append(map(logical));
        }
        out.append(std::move(pts));
    }
    return true;
}

// Takes the fill rule, pen and brush in force when it is called. A geometric pen's width is scaled
// by sqrt(|determinant|), the average linear scale of the whole transform: scaling both axes by 2
// gives determinant 4, so a width of 3 becomes 6. A width that is not finite becomes 0, a
// one-pixel cosmetic line. A shape with neither pen nor brush is dropped.
void EmfParser::addShape(const QPainterPath& path, bool stroke, bool fill) {
    EmfShape shape;
    shape.path = path;
    shape.path.setFillRule(m_state.fill);
    shape.pen = Qt::NoPen;
    shape.brush = Qt::NoBrush;
    if (stroke && !m_state.pen.null) {
        const PenObject& p = m_state.pen;
        qreal width = 0;
        if (!p.cosmetic) {
            const QTransform t = toDevice();
            width = p.width * std::sqrt(std::abs(t.determinant()));
            if (!std::isfinite(width))
                width = 0;
            width = std::min(width, kMaxPenWidth);
        }
        shape.pen = QPen(QBrush(p.color), width, p.style, p.cap, p.join);
        shape.pen.setCosmetic(width <= 0);
    }
    if (fill)
        shape.brush = m_state.brush;
    if (shape.pen.style() == Qt::NoPen && shape.brush.style() == Qt::NoBrush)
        return;
    m_picture.m_shapes.append(std::move(shape));
}

// A closed figure or an open one: in a path it becomes part of the path, outside it is drawn.
void EmfParser::addToPathOrDraw(const QPainterPath& figure, bool closedShape) {
    if (m_inPath) {
        m_path.addPath(figure);
        m_pathAtCurrent = false;
    } else {
        // Outside a path an open figure is only stroked; a closed one is also filled with the
        // current brush. Neither moves the current point.
        addShape(figure, true, closedShape);
    }
}

// Starts a new subpath at the current point unless the path already ends there.
void EmfParser::continueFromCurrent() {
    if (!m_pathAtCurrent || m_path.elementCount() == 0) {
        m_path.moveTo(m_state.current);
        m_pathAtCurrent = true;
    }
}

// One non-finite point drops the whole record. PolyBezier takes the first point, then groups of
// three; with 6 points one curve uses points 1 to 3 and points 4 and 5 are ignored. The To
// variants start at the current point, use every group of three (or every point) and move the
// current point to each end.
void EmfParser::poly(quint32 type, const QList<QPointF>& pts) {
    for (const QPointF& p : pts)
        if (!finite(p))
            return;
    switch (type) {
    case kPolygon:
    case kPolygon16:
    case kPolyline:
    case kPolyline16: {
        if (pts.isEmpty())
            return;
        const bool closed = type == kPolygon || type == kPolygon16;
        QPainterPath figure(pts[0]);
        for (qsizetype i = 1; i < pts.size(); ++i)
            figure.lineTo(pts[i]);
        if (closed)
            figure.closeSubpath();
        addToPathOrDraw(figure, closed);
        break;
    }
    case kPolyBezier:
    case kPolyBezier16: {
        if (pts.isEmpty())
            return;
        QPainterPath figure(pts[0]);
        for (qsizetype i = 1; i + 2 < pts.size(); i += 3)
            figure.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
        addToPathOrDraw(figure, false);
        break;
    }
    case kPolylineTo:
    case kPolylineTo16:
    case kPolyBezierTo:
    case kPolyBezierTo16: {
        const bool bezier = type == kPolyBezierTo || type == kPolyBezierTo16;
        QPainterPath local(m_state.current);
        // Inside a path the segments go straight into m_path; otherwise into a local path drawn as
        // one stroked shape.
        QPainterPath& target = m_inPath ? m_path : local;
        if (m_inPath)
            continueFromCurrent();
        if (bezier) {
            for (qsizetype i = 0; i + 2 < pts.size(); i += 3) {
                target.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
                m_state.current = pts[i + 2];
            }
        } else {
            for (const QPointF& p : pts) {
                target.lineTo(p);
                m_state.current = p;
            }
        }
        if (!m_inPath)
            addShape(local, true, false);
        break;
    }
    default:
        break;
    }
}

// A handle with the stock bit picks a fixed pen or brush, and other stock numbers are ignored. An
// unknown handle leaves the selection as it was. Selecting copies the object's value, so a later
// DeleteObject or a new object under the same handle does not change what is selected.
void EmfParser::selectObject(quint32 handle) {
    if (handle & kStockObject) {
        switch (handle & ~kStockObject) {
        case kWhiteBrush:
            m_state.brush = QBrush(Qt::white);
            break;
        case kLtGrayBrush:
            m_state.brush = QBrush(QColor(192, 192, 192));
            break;
        case kGrayBrush:
            m_state.brush = QBrush(QColor(128, 128, 128));
            break;
        case kDkGrayBrush:
            m_state.brush = QBrush(QColor(64, 64, 64));
            break;
        case kBlackBrush:
            m_state.brush = QBrush(Qt::black);
            break;
        case kNullBrush:
            m_state.brush = QBrush(Qt::NoBrush);
            break;
        case kWhitePen:
            m_state.pen = penFromStyle(kPenSolid, 0, 0xFFFFFF, true);
            break;
        case kBlackPen:
            m_state.pen = penFromStyle(kPenSolid, 0, 0, true);
            break;
        case kNullPen:
            m_state.pen = penFromStyle(kPenNull, 0, 0, true);
            break;
        default:
            break; // fonts and palettes are not drawn
        }
        return;
    }
    const auto it = m_objects.constFind(handle);
    if (it == m_objects.constEnd())
        return;
    if (const auto* pen = std::get_if<PenObject>(&*it))
        m_state.pen = *pen;
    else if (const auto* brush = std::get_if<QBrush>(&*it))
        m_state.brush = *brush;
}

// Each fixed-layout record is size-checked with need before its offsets are read; a record that is
// too short fails the whole parse, while out-of-range values inside a long enough record are
// mostly ignored.
bool EmfParser::record(quint32 type, const RecordView& r) {
    auto need = [&](qsizetype bytes) {
        return r.has(0, bytes) || fail(QStringLiteral("record %1 too short").arg(type));
    };
    // Reads the six floats in QTransform's (m11, m12, m21, m22, dx, dy) order and refuses a
    // singular or non-finite matrix, so the world transform stays invertible.
    auto readXform = [&](qsizetype off, QTransform& out) {
        qreal v[6];
        for (int i = 0; i < 6; ++i) {
            v[i] = r.f32(off + 4 * i);
            if (!std::isfinite(v[i]) || std::abs(v[i]) > kMaxTransformValue)
                return false;
        }
        out = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        return out.determinant() != 0 && std::isfinite(out.determinant());
    };

    switch (type) {
    case kPolyBezier:
    case kPolygon:
    case kPolyline:
    case kPolyBezierTo:
    case kPolylineTo:
    case kPolyBezier16:
    case kPolygon16:
    case kPolyline16:
    case kPolyBezierTo16:
    case kPolylineTo16: {
        // The 16-bit records 85 to 89 come after all the 32-bit ones, and wide[] maps them in
        // order to 2 to 6, so poly only ever sees 32-bit types.
        const bool small = type >= kPolyBezier16;
        QList<QPointF> pts;
        if (!readPoints(r, small, pts))
            return false;
        static const quint32 wide[] = {kPolyBezier, kPolygon, kPolyline, kPolyBezierTo,
                                       kPolylineTo};
        poly(small ? wide[type - kPolyBezier16] : type, pts);
        return true;
    }
    case kPolyPolyline:
    case kPolyPolygon:
    case kPolyPolyline16:
    case kPolyPolygon16: {
        const bool small = type == kPolyPolyline16 || type == kPolyPolygon16;
        const bool closed = type == kPolyPolygon || type == kPolyPolygon16;
        QList<QList<QPointF>> polys;
        if (!readPolyPoints(r, small, polys))
            return false;
        // All polygons join one figure, so overlaps follow the current fill rule. Here a polygon
        // with a bad point is skipped alone, not the whole record.
        QPainterPath figure;
        for (const QList<QPointF>& pts : polys) {
            if (pts.isEmpty() || !std::all_of(pts.begin(), pts.end(), finite))
                continue;
            figure.moveTo(pts[0]);
            for (qsizetype i = 1; i < pts.size(); ++i)
                figure.lineTo(pts[i]);
            if (closed)
                figure.closeSubpath();
        }
        addToPathOrDraw(figure, closed);
        return true;
    }
    case kEllipse:
    case kRectangle: {
        if (!need(24))
            return false;
        // Reversed corners are allowed thanks to normalized; mapping the whole path means a
        // rotating world transform turns the box into a rotated shape.
        const QRectF box(QPointF(r.i32(8), r.i32(12)), QPointF(r.i32(16), r.i32(20)));
        QPainterPath logical;
        if (type == kEllipse)
            logical.addEllipse(box.normalized());
        else
            logical.addRect(box.normalized());
        addToPathOrDraw(toDevice().map(logical), true);
        return true;
    }
    // A mapped point that is not finite is ignored and the current point stays. Outside a path
    // LineTo draws one stroked segment from the current point.
    case kMoveToEx:
    case kLineTo: {
        if (!need(16))
            return false;
        const QPointF p = map(QPointF(r.i32(8), r.i32(12)));
        if (!finite(p))
            return true;
        if (type == kMoveToEx) {
            m_state.current = p;
            if (m_inPath) {
                m_path.moveTo(p);
                m_pathAtCurrent = true;
            }
        } else if (m_inPath) {
            continueFromCurrent();
            m_path.lineTo(p);
            m_state.current = p;
        } else {
            QPainterPath segment(m_state.current);
            segment.lineTo(p);
            m_state.current = p;
            addShape(segment, true, false);
        }
        return true;
    }
    case kSetWindowExtEx:
    case kSetWindowOrgEx:
    case kSetViewportExtEx:
    case kSetViewportOrgEx: {
        if (!need(16))
            return false;
        // Origins take any value, but an extent with a zero component is ignored so the divisions
        // in toDevice stay defined; SetWindowExtEx with (100, 0) changes nothing.
        const qreal x = r.i32(8), y = r.i32(12);
        if (type == kSetWindowOrgEx)
            m_state.windowOrg = QPointF(x, y);
        else if (type == kSetViewportOrgEx)
            m_state.viewportOrg = QPointF(x, y);
        else if (x != 0 && y != 0)
            (type == kSetWindowExtEx ? m_state.windowExt : m_state.viewportExt) = QSizeF(x, y);
        return true;
    }
    case kSetMapMode:
        if (!need(12))
            return false;
        // Modes outside 1 to 8 are ignored.
        if (r.u32(8) >= kMapText && r.u32(8) <= kMapAnisotropic)
            m_state.mapMode = r.u32(8);
        return true;
    case kSetPolyFillMode:
        if (!need(12))
            return false;
        // Any value but winding gives odd-even filling.
        m_state.fill = r.u32(8) == kWinding ? Qt::WindingFill : Qt::OddEvenFill;
        return true;
    case kSaveDC:
        if (m_saved.size() < kMaxSavedStates)
            m_saved.append(m_state);
        return true;
    case kRestoreDC: {
        if (!need(12))
            return false;
        // Held in 64 bits so negating the most negative 32-bit value cannot overflow. A negative
        // value counts back from the top and a positive one is a 1-based index; the chosen state
        // and all above it are removed. With 3 saved, -2 gives keep 1: state 1 is restored and one
        // state remains. Zero or out-of-range values do nothing.
        const qint64 which = r.i32(8);
        qint64 keep = -1;
        if (which < 0 && -which <= m_saved.size())
            keep = m_saved.size() + which;
        else if (which > 0 && which <= m_saved.size())
            keep = which - 1;
        if (keep >= 0) {
            m_state = m_saved[keep];
            m_saved.resize(keep);
        }
        return true;
    }
    case kSetWorldTransform: {
        if (!need(32))
            return false;
        QTransform t;
        if (readXform(8, t))
            m_state.world = t;
        return true;
    }
    case kModifyWorldTransform: {
        if (!need(36))
            return false;
        QTransform t;
        // The mode follows the 24-byte matrix. Identity needs no matrix; the other modes need a
        // valid one, and an unknown mode is ignored.
        const quint32 mode = r.u32(32);
        if (mode == kMwtIdentity) {
            m_state.world = QTransform();
        } else if (readXform(8, t)) {
            if (mode == kMwtLeftMultiply)
                m_state.world = t * m_state.world;
            else if (mode == kMwtRightMultiply)
                m_state.world = m_state.world * t;
            else if (mode == kMwtSet)
                m_state.world = t;
        }
        return true;
    }
    case kSelectObject:
        if (!need(12))
            return false;
        selectObject(r.u32(8));
        return true;
    case kDeleteObject:
        if (!need(12))
            return false;
        // Only the table entry goes; a pen or brush already selected keeps its copy.
        m_objects.remove(r.u32(8));
        return true;
    case kCreatePen:
        if (!need(28))
            return false;
        // Handle at 8, style at 12, width x at 16, colour at 24. The pen is not forced cosmetic,
        // so only a zero or negative width makes it one.
        m_objects.insert(r.u32(8), penFromStyle(r.u32(12), r.i32(16), r.u32(24), false));
        return true;
    case kExtCreatePen: {
        if (!need(52))
            return false;
        const quint32 style = r.u32(28);
        // Style at 28, width at 32, brush style at 36, colour at 40. Without the geometric bit the
        // pen is cosmetic; a null brush style makes it invisible.
        PenObject pen = penFromStyle(style, r.u32(32), r.u32(40), !(style & kPenGeometric));
        if (r.u32(36) == kBrushNull)
            pen.null = true;
        m_objects.insert(r.u32(8), pen);
        return true;
    }
    case kCreateBrushIndirect:
        if (!need(24))
            return false;
        // Handle, style, colour and hatch index follow one another from offset 8.
        m_objects.insert(r.u32(8), brushFromStyle(r.u32(12), r.u32(16), r.u32(20)));
        return true;
    // Throws away any unfinished path and starts the new one at the current point.
    case kBeginPath:
        m_inPath = true;
        m_path = QPainterPath();
        m_path.moveTo(m_state.current);
        m_pathAtCurrent = true;
        return true;
    // Ends gathering but keeps the path for a later fill or stroke.
    case kEndPath:
        m_inPath = false;
        return true;
    case kAbortPath:
        m_inPath = false;
        m_path = QPainterPath();
        return true;
    // After closeSubpath Qt's current position is the subpath's start, so the current point moves
    // back there.
    case kCloseFigure:
        if (m_inPath && m_path.elementCount() > 0) {
            m_path.closeSubpath();
            m_state.current = m_path.currentPosition();
        }
        return true;
    case kFillPath:
    case kStrokePath:
    case kStrokeAndFillPath:
        // Uses the path even without EndPath and consumes it, so a second fill of the same path
        // draws nothing.
        addShape(m_path, type != kFillPath, type != kStrokePath);
        m_path = QPainterPath();
        m_inPath = false;
        return true;
    default:
        return true; // text, bitmaps, clipping, comments and the like are not drawn
    }
}

// The loop condition leaves at least 8 bytes for each record head. A size under 8, not a multiple
// of 4 or past the end of the data rejects the file. Bytes after the EOF record are never read.
std::optional<EmfPicture> EmfParser::run(const QByteArray& bytes, QString* error) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype total = bytes.size();
    auto refuse = [&](const QString& why) -> std::optional<EmfPicture> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (total < qsizetype(kMinHeaderSize))
        return refuse(QStringLiteral("file too short"));
    qsizetype offset = 0;
    bool first = true;
    bool ended = false;
    while (offset <= total - 8) {
        const RecordView head(data + offset, 8);
        const quint32 type = head.u32(0);
        const quint32 size = head.u32(4);
        if (size < 8 || size % 4 != 0 || size > quint64(total - offset))
            return refuse(QStringLiteral("damaged record at byte %1").arg(offset));
        const RecordView r(data + offset, size);
        if (first) {
            if (type != kHeader || !readHeader(r))
                return refuse(m_error.isEmpty() ? QStringLiteral("not an enhanced metafile")
                                                : m_error);
            first = false;
        } else if (type == kEof) {
            ended = true;
            break;
        } else if (!record(type, r)) {
            return refuse(m_error);
        }
        offset += size;
    }
    // A file whose records run out without an EOF record is rejected even if every shape parsed.
    if (!ended)
        return refuse(QStringLiteral("file ends before its last record"));

    QRectF frame = m_headerFrame;
    // Without a usable header frame the picture's frame is the union of the shapes' control-point
    // rectangles, which include Bezier control points and may exceed the drawn curves.
    if (!(frame.width() > 0 && frame.height() > 0)) {
        frame = QRectF();
        for (const EmfShape& s : m_picture.m_shapes)
            frame = frame.united(s.path.controlPointRect());
    }
    m_picture.m_frame = frame;
    return std::move(m_picture);
}

// Stretches the frame onto the target without keeping its aspect: a 100 by 50 frame into a 200 by
// 200 target scales x by 2 and y by 4. Cosmetic pens stay one pixel; other pens scale with the
// painter. save and restore leave the painter's state as it was.
void EmfPicture::play(QPainter& p, const QRectF& target) const {
    if (!(m_frame.width() > 0 && m_frame.height() > 0) || target.isEmpty() || m_shapes.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(target.topLeft());
    p.scale(target.width() / m_frame.width(), target.height() / m_frame.height());
    p.translate(-m_frame.topLeft());
    for (const EmfShape& s : m_shapes) {
        if (s.brush.style() != Qt::NoBrush)
            p.fillPath(s.path, s.brush);
        if (s.pen.style() != Qt::NoPen)
            p.strokePath(s.path, s.pen);
    }
    p.restore();
}

// error is written only when parsing fails and may be null.
std::optional<EmfPicture> parseEmf(const QByteArray& bytes, QString* error) {
    return EmfParser().run(bytes, error);
}

} // namespace morv::render
