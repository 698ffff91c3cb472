#pragma once
// One document layout: where every printed object of a document goes, page by page, and what
// the official blank under it already carries. A layout is the source of one calibration
// table (and of its twin without dotted lines), of the blank-form pictures behind the forms
// and of the preview bitmaps. Boxes and points are in page pixels, origin top left, y down.
#include "layouts/page_geometry.h"
#include "store/records.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace morv::layouts {

enum class Orientation { Portrait, Landscape };

// Calibration alignment codes.
enum Align { AlignLeft = 0, AlignCentre = 1, AlignRight = 2, AlignJustify = 3 };

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// What the program prints: every object becomes one calibration row.
struct LayoutObject {
    enum class Kind {
        Text,   // a form control's text (a stored variable or a fixed-text label)
        Dots,   // a dotted guide line along the bottom of the box
        Emblem, // the emblem picture
        Seal,   // the seal picture
        Frame,  // a rectangle outline the program prints (a table's cell)
    };
    Kind kind = Kind::Text;
    QString name;
    int page = 1;
    // The column of a page printed one column at a time (1 …), 0 when the object belongs to
    // the whole page only.
    int column = 0;
    Box box;
    QString fontName;
    int fontSize = 12; // points
    int align = AlignLeft;
    TextStyle style;

    bool isVariable() const { return name.startsWith(QLatin1String("ZMIENNA_")); }
    bool isLabel() const { return name.startsWith(QLatin1String("STALY_")); }
    CalibEntry toCalibEntry() const;
};

// What the official blank already carries and the program never prints: frames, rules,
// tinted areas, security print and small print.
struct BlankItem {
    enum class Kind {
        Frame,   // rectangle outline: box, pen width, colour
        Rule,    // straight line from (x1,y1) to (x2,y2): pen width, colour
        Fill,    // filled rectangle: box, colour
        Polygon, // filled polygon: points, colour
        Waves,   // fine wavy security print filling the box: colour
        Print,   // a line of small print in the box: font, size, alignment, style, colour, text
    };
    Kind kind = Kind::Frame;
    int page = 1;
    Box box;
    QList<QPoint> points;
    int penWidth = 1;
    QColor colour = Qt::black;
    QString fontName;
    int fontSize = 10;
    int align = AlignLeft;
    TextStyle style;
    QString text;
};

struct Layout {
    QString table;       // calibration table name, e.g. "klasa1_3a"
    QString dotlessTwin; // name of the twin table without dotted lines, empty when none
    QString description;
    QStringList forms; // the forms whose values are printed with this layout
    Orientation orientation = Orientation::Portrait;
    int pageCount = 0;
    // Pages printed one column at a time: the number of columns, each of which gets a table of
    // its own (columnTable) with the objects of that column; 0 when there are none.
    int columnCount = 0;
    QList<LayoutObject> objects; // in calibration-row order
    QList<BlankItem> blank;      // in painting order

    QSize pageSize() const { return layouts::pageSize(orientation == Orientation::Portrait); }
    QList<LayoutObject> objectsOnPage(int page) const;
    QList<BlankItem> blankOnPage(int page) const;
    const LayoutObject* find(const QString& name) const;

    // Where a box of a page lies on a picture of that page of another size (the forms' page
    // pictures are 716 pixels wide): each axis scaled on its own, edges rounded.
    QRect boxOnPicture(const Box& box, const QSize& picture) const;

    // The rows of the calibration table, in row order; without the dotted lines for the twin.
    CalibList calibRows(bool withDots = true) const;
    // The name of column k's table: the layout's table followed by "_kol" and k.
    QString columnTable(int k) const;
    // Every table this layout gives, in file order: its own, its twin, then column 1, 2, …
    QStringList tableNames() const;
    // The rows of the named table: this layout's own table, its dotless twin or the table of
    // one column (that column's objects in row order).
    CalibList calibRowsFor(const QString& tableName) const;
};

// Names that calibration rows use for drawn objects that are no controls.
inline constexpr QLatin1String kEmblemName{"GRAFIKA: ORZELEK"};
inline constexpr QLatin1String kSealName{"GRAFIKA: PIECZATKA"};
// Printed frames are numbered in row order from 1: "GRAFIKA: RAMKA 01", ... "GRAFIKA: RAMKA 161".
inline constexpr QLatin1String kFrameName{"GRAFIKA: RAMKA"};
inline constexpr QLatin1String kDotsMarker{"_LINIA_Z_KROPEK"};

// Font pixel size at the fixed 96 dpi of the page pictures: round(pt * 96 / 72), at least 1.
int fontPixelSize(int points);

} // namespace morv::layouts
