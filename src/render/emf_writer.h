#pragma once
// A small enhanced-metafile writer: pens, brushes, polygons, polylines, béziers, paths and the
// coordinate mapping records, enough to draw a vector emblem. The output depends only on the
// calls made, so the same drawing gives the same bytes.
#include "render/emf_format.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QTransform>

namespace morv::render {

class EmfWriter {
public:
    // With compactPoints set, point lists that fit in 16 bits use the 16-bit records.
    explicit EmfWriter(bool compactPoints = true);

    // Object creation returns the handle to select; handle 0 is never used.
    quint32 createPen(const QColor& color, int width, quint32 style = emf::kPenSolid);
    quint32 createExtPen(const QColor& color, int width, quint32 style);
    quint32 createBrush(const QColor& color);
    quint32 createHatchBrush(const QColor& color, quint32 hatch);
    void selectObject(quint32 handle);
    void selectStock(emf::Stock stock) { selectObject(emf::kStockObject | stock); }
    void deleteObject(quint32 handle);

    void setPolyFillMode(emf::FillMode mode);
    void setMapMode(emf::MapMode mode);
    void setWindowOrg(QPoint origin);
    void setWindowExt(QSize extent);
    void setViewportOrg(QPoint origin);
    void setViewportExt(QSize extent);
    void setWorldTransform(const QTransform& transform);
    void modifyWorldTransform(const QTransform& transform, emf::WorldTransformMode mode);
    void saveDC();
    void restoreDC(int which = -1);

    void polygon(const QList<QPoint>& points);
    void polyline(const QList<QPoint>& points);
    void polyBezier(const QList<QPoint>& points); // start point, then three per segment
    void polyPolygon(const QList<QList<QPoint>>& polygons);
    void ellipse(const QRect& box);
    void rectangle(const QRect& box);

    void beginPath();
    void endPath();
    void moveTo(QPoint point);
    void lineTo(QPoint point);
    void polylineTo(const QList<QPoint>& points);
    void polyBezierTo(const QList<QPoint>& points); // three per segment
    void closeFigure();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();

    // Ends the file. frame is the picture's area in device pixels; the player stretches
    // exactly this area into its target.
    QByteArray finish(const QRect& frame);

private:
    void begin(quint32 type);
    void end();
    void u32(quint32 v);
    void i32(qint32 v);
    // A record of two signed values (an origin or an extent).
    void pairRecord(quint32 type, qint32 a, qint32 b);
    void rect(const QRect& r);
    void points(quint32 type32, quint32 type16, const QList<QPoint>& pts);
    bool fits16(const QList<QPoint>& pts) const;
    void pathRecord(quint32 type);
    quint32 newHandle() { return m_nextHandle++; }

    bool m_compact;
    QByteArray m_body;
    qsizetype m_recordStart = -1;
    quint32 m_records = 0;
    quint32 m_nextHandle = 1;
};

} // namespace morv::render
