/*
 * Paints the toolbar pictures in code on a 32-unit square and builds icons from them at several
 * pixel sizes. toolIcon prefers the desktop theme's icon and falls back to these drawings. Each
 * picture is drawn by one case of draw, which combines the shared helpers for a page, a badge, a
 * pencil and a person. Shapes are painted in order, so later ones cover earlier ones.
 */
#include "app/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace morv {
namespace {

// Everything is drawn on a 32 x 32 grid and scaled to the size asked for.
const QColor kOutline(0x3a, 0x3a, 0x3a);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kBlue(0x2a, 0x6f, 0xb0);
const QColor kGreen(0x2e, 0x8b, 0x3d);
const QColor kRed(0xc0, 0x39, 0x2b);
const QColor kYellow(0xe8, 0xb8, 0x3c);
const QColor kGrey(0x9a, 0xa0, 0xa6);
const QColor kSkin(0xf0, 0xc8, 0xa0);

// Each filled shape gets the same dark rounded outline; only the fill and the line width change.
void outlined(QPainter& p, const QColor& fill, qreal width = 1.5) {
    p.setPen(QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
}

// A sheet with a folded top right corner; text lines when asked.
void page(QPainter& p, const QRectF& r, bool lines) {
    // The fold is 30% of the width; for a sheet 20 units wide it is 6 units.
    const qreal fold = r.width() * 0.3;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    outlined(p, kPaper);
    p.drawPath(sheet);
    p.drawPolyline(
        QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                   QPointF(r.right(), r.top() + fold)}));
    if (!lines)
        return;
    p.setPen(QPen(kGrey, 1.5));
    // On EditDocument's sheet (top 2, bottom 29, fold 6), lines fall at y 11, 15, 19 and 23, since
    // 27 is not below 27.
    for (qreal y = r.top() + fold + 3; y < r.bottom() - 2; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// A round badge in the lower right corner with a plus, a minus or nothing.
void badge(QPainter& p, const QColor& colour, bool plus) {
    outlined(p, colour, 1.2);
    // The radius-7 circle around (24, 24) spans 17 to 31 and stays inside the grid.
    p.drawEllipse(QPointF(24, 24), 7, 7);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20.5, 24), QPointF(27.5, 24));
    if (plus)
        p.drawLine(QPointF(24, 20.5), QPointF(24, 27.5));
}

// A pencil lying from the lower left to the upper right, its tip at the lower left.
void pencil(QPainter& p, QPointF tip) {
    // save and restore keep the shift and rotation from reaching later drawing.
    p.save();
    p.translate(tip);
    // After a −45° turn, the local x axis points up and to the right on screen, so the pencil runs
    // 21 units from the tip: point 0 to 5, body 5 to 18, red end 18 to 21.
    p.rotate(-45);
    outlined(p, kYellow, 1.2);
    p.drawRect(QRectF(5, -2.5, 13, 5));
    p.setBrush(kRed);
    p.drawRect(QRectF(18, -2.5, 3, 5));
    p.setBrush(kSkin);
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(5, -2.5), QPointF(5, 2.5)}));
    p.restore();
}

// A person seen from the front: head and shoulders.
void person(QPainter& p) {
    outlined(p, kBlue);
    QPainterPath body;
    body.moveTo(4, 29);
    body.cubicTo(4, 19, 9, 17, 13.5, 17);
    body.cubicTo(18, 17, 23, 19, 23, 29);
    body.closeSubpath();
    p.drawPath(body);
    outlined(p, kSkin);
    p.drawEllipse(QPointF(13.5, 10), 5.5, 5.5);
}

void draw(QPainter& p, ToolPicture picture) {
    switch (picture) {
    case ToolPicture::NewFile:
        page(p, QRectF(5, 2, 19, 26), false);
        badge(p, kGreen, true);
        break;
    case ToolPicture::OpenFile: {
        // The darker back of the folder is drawn first so that the front flap covers it.
        outlined(p, kYellow.darker(115));
        p.drawPolygon(QPolygonF({QPointF(2, 8), QPointF(11, 8), QPointF(13, 11), QPointF(27, 11),
                                 QPointF(27, 27), QPointF(2, 27)}));
        outlined(p, kYellow);
        p.drawPolygon(
            QPolygonF({QPointF(2, 27), QPointF(7, 15), QPointF(31, 15), QPointF(27, 27)}));
        break;
    }
    case ToolPicture::Save:
        outlined(p, kBlue);
        p.drawRoundedRect(QRectF(3, 3, 26, 26), 2, 2);
        outlined(p, kPaper, 1.2);
        p.drawRect(QRectF(8, 3, 16, 10));
        p.setBrush(kGrey);
        p.drawRect(QRectF(9, 19, 14, 10));
        p.setBrush(kOutline);
        p.drawRect(QRectF(19, 5, 3, 6));
        break;
    case ToolPicture::SchoolTemplate: {
        // A school building: roof, walls, windows and a door.
        outlined(p, kRed);
        p.drawPolygon(QPolygonF({QPointF(1, 13), QPointF(16, 3), QPointF(31, 13)}));
        outlined(p, QColor(0xf2, 0xe6, 0xc8));
        p.drawRect(QRectF(4, 13, 24, 16));
        outlined(p, kBlue, 1);
        for (qreal x : {7.0, 21.0})
            p.drawRect(QRectF(x, 16, 4, 4));
        outlined(p, QColor(0x8b, 0x5a, 0x2b), 1);
        p.drawRect(QRectF(13.5, 20, 5, 9));
        break;
    }
    case ToolPicture::AddStudent:
        person(p);
        badge(p, kGreen, true);
        break;
    case ToolPicture::EditStudent:
        person(p);
        pencil(p, QPointF(15, 30));
        break;
    case ToolPicture::DeleteStudent:
        person(p);
        badge(p, kRed, false);
        break;
    case ToolPicture::EditDocument:
        page(p, QRectF(3, 2, 20, 27), true);
        pencil(p, QPointF(13, 30));
        break;
    case ToolPicture::Print:
        page(p, QRectF(9, 2, 14, 12), false);
        outlined(p, kGrey);
        p.drawRoundedRect(QRectF(2, 11, 28, 12), 2, 2);
        outlined(p, kPaper);
        p.drawRect(QRectF(8, 19, 16, 11));
        p.setPen(QPen(kOutline, 1.2));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(21, 26));
        p.setBrush(kGreen);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(26, 15), 1.5, 1.5);
        break;
    case ToolPicture::Help: {
        outlined(p, kBlue);
        p.drawEllipse(QPointF(16, 16), 14, 14);
        QFont f(QStringLiteral("Liberation Sans"));
        // The pixel size is in grid units, so the scale in drawn shrinks or grows it with the
        // icon.
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case ToolPicture::Message:
        outlined(p, kPaper);
        p.drawRect(QRectF(2, 7, 28, 19));
        p.setBrush(Qt::NoBrush);
        // The flap is a polyline with no brush so the paper stays visible.
        p.drawPolyline(QPolygonF({QPointF(2, 7), QPointF(16, 18), QPointF(30, 7)}));
        p.setPen(QPen(kOutline, 1.2));
        p.drawLine(QPointF(2, 26), QPointF(12, 15));
        p.drawLine(QPointF(30, 26), QPointF(20, 15));
        break;
    }
}

QPixmap drawn(ToolPicture picture, int size) {
    QPixmap pixmap(size, size);
    // Areas that no shape covers stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // A 16-pixel icon scales by 0.5 and a 48-pixel icon by 1.5.
    p.scale(size / 32.0, size / 32.0);
    draw(p, picture);
    return pixmap;
}

} // namespace

QIcon ownToolIcon(ToolPicture picture) {
    QIcon icon;
    // Five pixmaps are added, so QIcon can choose the one nearest each size asked for.
    for (int size : {16, 22, 24, 32, 48})
        icon.addPixmap(drawn(picture, size));
    return icon;
}

QIcon toolIcon(const QString& themeName, ToolPicture picture) {
    // A theme icon is used only when a name is given and the theme provides it.
    if (themeName.isEmpty() || !QIcon::hasThemeIcon(themeName))
        return ownToolIcon(picture);
    return QIcon::fromTheme(themeName);
}

} // namespace morv
