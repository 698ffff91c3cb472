#pragma once
// The enhanced-metafile records, object kinds and flags that our writer and player know.
// All numbers are little-endian; a record is its type, its size in bytes (a multiple of 4)
// and its body.
#include <QtGlobal>

namespace morv::render::emf {

enum Record : quint32 {
    kHeader = 1,
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyBezierTo = 5,
    kPolylineTo = 6,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kSetWindowExtEx = 9,
    kSetWindowOrgEx = 10,
    kSetViewportExtEx = 11,
    kSetViewportOrgEx = 12,
    kEof = 14,
    kSetMapMode = 17,
    kSetPolyFillMode = 19,
    kMoveToEx = 27,
    kSaveDC = 33,
    kRestoreDC = 34,
    kSetWorldTransform = 35,
    kModifyWorldTransform = 36,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kLineTo = 54,
    kBeginPath = 59,
    kEndPath = 60,
    kCloseFigure = 61,
    kFillPath = 62,
    kStrokeAndFillPath = 63,
    kStrokePath = 64,
    kAbortPath = 68,
    kPolyBezier16 = 85,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolyBezierTo16 = 88,
    kPolylineTo16 = 89,
    kPolyPolyline16 = 90,
    kPolyPolygon16 = 91,
    kExtCreatePen = 95,
};

inline constexpr quint32 kSignature = 0x464D4520; // " EMF"
inline constexpr quint32 kHeaderSize = 108;
inline constexpr quint32 kMinHeaderSize = 88;

// Stock objects are selected by this bit plus their number.
inline constexpr quint32 kStockObject = 0x80000000;
enum Stock : quint32 {
    kWhiteBrush = 0,
    kLtGrayBrush = 1,
    kGrayBrush = 2,
    kDkGrayBrush = 3,
    kBlackBrush = 4,
    kNullBrush = 5,
    kWhitePen = 6,
    kBlackPen = 7,
    kNullPen = 8,
};

// Pen style bits.
enum PenStyle : quint32 {
    kPenSolid = 0,
    kPenDash = 1,
    kPenDot = 2,
    kPenDashDot = 3,
    kPenDashDotDot = 4,
    kPenNull = 5,
    kPenInsideFrame = 6,
    kPenStyleMask = 0xF,
    kPenEndcapRound = 0x000,
    kPenEndcapSquare = 0x100,
    kPenEndcapFlat = 0x200,
    kPenEndcapMask = 0xF00,
    kPenJoinRound = 0x0000,
    kPenJoinBevel = 0x1000,
    kPenJoinMiter = 0x2000,
    kPenJoinMask = 0xF000,
    kPenGeometric = 0x10000,
};

enum BrushStyle : quint32 { kBrushSolid = 0, kBrushNull = 1, kBrushHatched = 2 };
enum FillMode : quint32 { kAlternate = 1, kWinding = 2 };
enum MapMode : quint32 {
    kMapText = 1,
    kMapLoMetric = 2,
    kMapHiMetric = 3,
    kMapLoEnglish = 4,
    kMapHiEnglish = 5,
    kMapTwips = 6,
    kMapIsotropic = 7,
    kMapAnisotropic = 8,
};
enum WorldTransformMode : quint32 {
    kMwtIdentity = 1,
    kMwtLeftMultiply = 2,
    kMwtRightMultiply = 3,
    kMwtSet = 4,
};

// The reference device our writer declares: 4000 pixels on 1000 mm, so one pixel is 0.25 mm
// and the frame (in 0.01 mm) is 25 units per pixel.
inline constexpr qint32 kWriterDevicePixels = 4000;
inline constexpr qint32 kWriterDeviceMillimetres = 1000;

} // namespace morv::render::emf
