/*
 * Builds an enhanced metafile in memory. Every public call appends one record to a body buffer,
 * and finish() appends the end-of-file record and then prepends a header whose byte, record and
 * handle counts come from the body. Each record is framed by begin() and end(). begin() notes
 * where the record starts and writes its type with a zero size; end() pads the record to four
 * bytes and patches the real size in. The two must therefore alternate, with no record opened
 * inside another. Object handles are numbered from one by a counter that finish() does not reset.
 */
#include "render/emf_writer.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace morv::render {

using namespace emf;

namespace {

// Packs the colour as red in the low byte, then green, then blue, with a zero top byte; alpha is
// dropped. For example (255, 128, 0) gives 0x000080FF.
quint32 colorRef(const QColor& c) {
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// Returns the inclusive box around the points: (3, 5) and (1, 9) give left 1, top 5, right 3,
// bottom 9. An empty list gives a null QRect, which rect() writes as 0, 0, -1, -1.
QRect boundsOf(const QList<QPoint>& pts) {
    if (pts.isEmpty())
        return {};
    int l = pts[0].x(), r = l, t = pts[0].y(), b = t;
    for (const QPoint& p : pts) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return QRect(QPoint(l, t), QPoint(r, b));
}

} // namespace

EmfWriter::EmfWriter(bool compactPoints) : m_compact(compactPoints) {}

void EmfWriter::u32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    m_body.append(b, 4);
}

void EmfWriter::i32(qint32 v) {
    u32(static_cast<quint32>(v));
}

// RECTL, both corners inclusive.
void EmfWriter::rect(const QRect& r) {
    i32(r.left());
    i32(r.top());
    i32(r.right());
    i32(r.bottom());
}

// Only one record can be open at a time: m_recordStart is overwritten, so a begin() inside an open
// record would make end() patch the wrong size.
void EmfWriter::begin(quint32 type) {
    m_recordStart = m_body.size();
    u32(type);
    u32(0);
}

// The size covers the type and size fields and any padding; a selectObject record is 4 + 4 + 4 =
// 12 bytes.
void EmfWriter::end() {
    while (m_body.size() % 4)
        m_body.append('\0');
    const quint32 size = quint32(m_body.size() - m_recordStart);
    qToLittleEndian(size, m_body.data() + m_recordStart + 4);
    ++m_records;
}

// The handle is taken before the record starts. The width goes out as a pair whose second value is
// zero.
quint32 EmfWriter::createPen(const QColor& color, int width, quint32 style) {
    const quint32 h = newHandle();
    begin(kCreatePen);
    u32(h);
    u32(style);
    i32(width);
    i32(0);
    u32(colorRef(color));
    end();
    return h;
}

// The four zeros say the pen carries no bitmap; the solid brush style and the colour follow the
// style and width.
quint32 EmfWriter::createExtPen(const QColor& color, int width, quint32 style) {
    const quint32 h = newHandle();
    begin(kExtCreatePen);
    u32(h);
    u32(0); // no bitmap
    u32(0);
    u32(0);
    u32(0);
    u32(style);
    u32(quint32(width));
    u32(kBrushSolid);
    u32(colorRef(color));
    u32(0); // hatch
    u32(0); // no style entries
    end();
    return h;
}

quint32 EmfWriter::createBrush(const QColor& color) {
    const quint32 h = newHandle();
    begin(kCreateBrushIndirect);
    u32(h);
    u32(kBrushSolid);
    u32(colorRef(color));
    u32(0);
    end();
    return h;
}

quint32 EmfWriter::createHatchBrush(const QColor& color, quint32 hatch) {
    const quint32 h = newHandle();
    begin(kCreateBrushIndirect);
    u32(h);
    u32(kBrushHatched);
    u32(colorRef(color));
    u32(hatch);
    end();
    return h;
}

void EmfWriter::selectObject(quint32 handle) {
    begin(kSelectObject);
    u32(handle);
    end();
}

void EmfWriter::deleteObject(quint32 handle) {
    begin(kDeleteObject);
    u32(handle);
    end();
}

void EmfWriter::setPolyFillMode(FillMode mode) {
    begin(kSetPolyFillMode);
    u32(mode);
    end();
}

void EmfWriter::setMapMode(MapMode mode) {
    begin(kSetMapMode);
    u32(mode);
    end();
}

void EmfWriter::pairRecord(quint32 type, qint32 a, qint32 b) {
    begin(type);
    i32(a);
    i32(b);
    end();
}

void EmfWriter::setWindowOrg(QPoint o) {
    pairRecord(kSetWindowOrgEx, o.x(), o.y());
}

void EmfWriter::setWindowExt(QSize e) {
    pairRecord(kSetWindowExtEx, e.width(), e.height());
}

void EmfWriter::setViewportOrg(QPoint o) {
    pairRecord(kSetViewportOrgEx, o.x(), o.y());
}

void EmfWriter::setViewportExt(QSize e) {
    pairRecord(kSetViewportExtEx, e.width(), e.height());
}

// Writes the six matrix values as 32-bit floats in m11, m12, m21, m22, dx, dy order. Each float's
// bits are copied with memcpy, so they go out little-endian like the integers; precision beyond a
// float is lost.
static void appendXform(QByteArray& body, const QTransform& t) {
    const float v[6] = {float(t.m11()), float(t.m12()), float(t.m21()),
                        float(t.m22()), float(t.dx()),  float(t.dy())};
    for (float f : v) {
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        char b[4];
        qToLittleEndian(bits, b);
        body.append(b, 4);
    }
}

void EmfWriter::setWorldTransform(const QTransform& t) {
    begin(kSetWorldTransform);
    appendXform(m_body, t);
    end();
}

void EmfWriter::modifyWorldTransform(const QTransform& t, WorldTransformMode mode) {
    begin(kModifyWorldTransform);
    appendXform(m_body, t);
    u32(mode);
    end();
}

void EmfWriter::saveDC() {
    begin(kSaveDC);
    end();
}

void EmfWriter::restoreDC(int which) {
    begin(kRestoreDC);
    i32(which);
    end();
}

// With compact points off, the answer is always no. An empty list counts as fitting, so it gets
// the 16-bit record.
bool EmfWriter::fits16(const QList<QPoint>& pts) const {
    if (!m_compact)
        return false;
    constexpr int lo = std::numeric_limits<qint16>::min();
    constexpr int hi = std::numeric_limits<qint16>::max();
    return std::all_of(pts.begin(), pts.end(), [](const QPoint& p) {
        return p.x() >= lo && p.x() <= hi && p.y() >= lo && p.y() <= hi;
    });
}

// The record holds the bounding box, the count, then the points. With three points the 16-bit form
// takes 8 + 16 + 4 + 3 × 4 = 40 bytes, and the 32-bit form takes 52.
void EmfWriter::points(quint32 type32, quint32 type16, const QList<QPoint>& pts) {
    const bool small = fits16(pts);
    begin(small ? type16 : type32);
    rect(boundsOf(pts));
    u32(quint32(pts.size()));
    for (const QPoint& p : pts) {
        if (small) {
            char b[4];
            qToLittleEndian(qint16(p.x()), b);
            qToLittleEndian(qint16(p.y()), b + 2);
            m_body.append(b, 4);
        } else {
            i32(p.x());
            i32(p.y());
        }
    }
    end();
}

void EmfWriter::polygon(const QList<QPoint>& p) {
    points(kPolygon, kPolygon16, p);
}
void EmfWriter::polyline(const QList<QPoint>& p) {
    points(kPolyline, kPolyline16, p);
}
void EmfWriter::polyBezier(const QList<QPoint>& p) {
    points(kPolyBezier, kPolyBezier16, p);
}
void EmfWriter::polylineTo(const QList<QPoint>& p) {
    points(kPolylineTo, kPolylineTo16, p);
}
void EmfWriter::polyBezierTo(const QList<QPoint>& p) {
    points(kPolyBezierTo, kPolyBezierTo16, p);
}

// All polygons are flattened into one list, so a single point outside 16 bits makes the whole
// record use 32-bit points. After the box come the polygon count, the total point count and each
// polygon's own count, then every point in order.
void EmfWriter::polyPolygon(const QList<QList<QPoint>>& polygons) {
    QList<QPoint> all;
    for (const auto& poly : polygons)
        all += poly;
    const bool small = fits16(all);
    begin(small ? kPolyPolygon16 : kPolyPolygon);
    rect(boundsOf(all));
    u32(quint32(polygons.size()));
    u32(quint32(all.size()));
    for (const auto& poly : polygons)
        u32(quint32(poly.size()));
    for (const QPoint& p : all) {
        if (small) {
            char b[4];
            qToLittleEndian(qint16(p.x()), b);
            qToLittleEndian(qint16(p.y()), b + 2);
            m_body.append(b, 4);
        } else {
            i32(p.x());
            i32(p.y());
        }
    }
    end();
}

void EmfWriter::ellipse(const QRect& box) {
    begin(kEllipse);
    rect(box);
    end();
}

void EmfWriter::rectangle(const QRect& box) {
    begin(kRectangle);
    rect(box);
    end();
}

void EmfWriter::pathRecord(quint32 type) {
    begin(type);
    end();
}

void EmfWriter::beginPath() {
    pathRecord(kBeginPath);
}
void EmfWriter::endPath() {
    pathRecord(kEndPath);
}
void EmfWriter::closeFigure() {
    pathRecord(kCloseFigure);
}

void EmfWriter::moveTo(QPoint p) {
    begin(kMoveToEx);
    i32(p.x());
    i32(p.y());
    end();
}

void EmfWriter::lineTo(QPoint p) {
    begin(kLineTo);
    i32(p.x());
    i32(p.y());
    end();
}

// The bounds field is written as a null QRect, 0, 0, -1, -1, not the path's extent.
void EmfWriter::fillPath() {
    begin(kFillPath);
    rect(QRect());
    end();
}

void EmfWriter::strokePath() {
    begin(kStrokePath);
    rect(QRect());
    end();
}

void EmfWriter::strokeAndFillPath() {
    begin(kStrokeAndFillPath);
    rect(QRect());
    end();
}

// The end-of-file record is written first, so the body size and record count below include it. Its
// type and size, then three values, make 20 bytes, and 16 is where a palette would begin, after
// the first four fields.
QByteArray EmfWriter::finish(const QRect& frame) {
    begin(kEof);
    u32(0);  // no palette
    u32(16); // offset of the (empty) palette
    u32(20); // size of this record, repeated
    end();

    QByteArray header;
    auto put32 = [&header](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        header.append(b, 4);
    };
    // Hundredths of a millimetre per device pixel, truncated by the integer division. A device of
    // 1000 pixels over 250 mm, for instance, would give 25.
    constexpr qint32 frameUnitsPerPixel = kWriterDeviceMillimetres * 100 / kWriterDevicePixels;
    put32(kHeader);
    put32(kHeaderSize);
    // The bounds use QRect's inclusive right and bottom, while the frame below uses the exclusive
    // edge left + width. A frame at 0, 0 of 100 × 50 gives bounds 0, 0, 99, 49.
    put32(quint32(frame.left())); // bounds, inclusive
    put32(quint32(frame.top()));
    put32(quint32(frame.right()));
    put32(quint32(frame.bottom()));
    put32(quint32(frame.left() * frameUnitsPerPixel)); // frame in 0.01 mm
    put32(quint32(frame.top() * frameUnitsPerPixel));
    put32(quint32((frame.left() + frame.width()) * frameUnitsPerPixel));
    put32(quint32((frame.top() + frame.height()) * frameUnitsPerPixel));
    put32(kSignature);
    put32(0x10000);                              // version
    put32(quint32(kHeaderSize + m_body.size())); // bytes
    put32(m_records + 1);                        // records, the header too
    // m_nextHandle is one past the last handle given out, so this is the number of created handles
    // plus one.
    put32(m_nextHandle & 0xFFFF);                // handles (16 bits) and reserved
    put32(0);                                    // description length
    put32(0);                                    // description offset
    put32(0);                                    // palette entries
    put32(kWriterDevicePixels);                  // reference device in pixels
    put32(kWriterDevicePixels);
    put32(kWriterDeviceMillimetres); // and in millimetres
    put32(kWriterDeviceMillimetres);
    put32(0); // no pixel format
    put32(0);
    put32(0);                               // not OpenGL
    put32(kWriterDeviceMillimetres * 1000); // and in micrometres
    put32(kWriterDeviceMillimetres * 1000);
    // The 27 values above make 108 bytes; the check runs only in debug builds.
    Q_ASSERT(header.size() == qsizetype(kHeaderSize));
    QByteArray out = header + m_body;
    // The body and record count are reset for the next picture, but the handle counter keeps
    // counting.
    m_body.clear();
    m_records = 0;
    return out;
}

} // namespace morv::render
