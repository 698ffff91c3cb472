/*
 * Paints a layout page's pre-printed blank with QPainter. paintBlank maps page pixels onto the
 * target with one translate and scale, draws the page's blank items in list order, then walks the
 * page's layout objects to add dotted lines, frames, sample texts, outlines and placeholder marks
 * as BlankOptions ask. blankImage, previewImage and neutralPreviewImage put that, or just a frame,
 * onto a QImage. drawBoxText and pageFont place single text lines in the same way for blank items
 * and object texts. paintWaves, paintDots and placeholder wrap their work in save and restore, and
 * paintBlank does the same around the whole page.
 */
#include "layouts/blank_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace morv::layouts {
namespace {

// The grey around the page in both preview pictures.
const QColor kPreviewSurround(0xc8, 0xc8, 0xc8);
const QColor kOutline(0xd0, 0x40, 0x40);

void paintWaves(QPainter& p, const Box& box, const QColor& colour) {
    // Two families of fine sine lines that cross: the look of security print, light enough to
    // write over.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(QRect(box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1));
    p.setPen(QPen(colour, 0.8));
    p.setBrush(Qt::NoBrush);
    constexpr double kPitch = 9.0;
    constexpr double kAmplitude = 5.0;
    constexpr double kWave = 64.0;
    for (int family = 0; family < 2; ++family) {
        const double phase = family == 0 ? 0.0 : M_PI;
        // Lines run from one amplitude above the box to one below it, 9 pixels apart, so the
        // clipped crests still reach both edges; the second family is shifted by half a 64-pixel
        // wave, so the two families cross.
        for (double y = box.y1 - kAmplitude; y <= box.y2 + kAmplitude; y += kPitch) {
            QPainterPath path;
            const double shift = (y - box.y1) * 0.35;
            // Points are sampled every 3 pixels; the last one is the last point on that grid not
            // past x2.
            for (int x = box.x1; x <= box.x2; x += 3) {
                const double dy = kAmplitude * std::sin((x + shift) * 2.0 * M_PI / kWave + phase);
                if (x == box.x1)
                    path.moveTo(x, y + dy);
                else
                    path.lineTo(x, y + dy);
            }
            p.drawPath(path);
        }
    }
    p.restore();
}

void paintDots(QPainter& p, const Box& box) {
    // As the renderer draws a dotted line: a "." every 6 pixels, its top 14 pixels above the
    // box bottom, in a 14-point font.
    p.save();
    p.setFont(pageFont(QStringLiteral("Times New Roman"), 14, {}));
    p.setPen(Qt::black);
    const QFontMetrics fm(p.font());
    // The baseline is the box bottom minus 14 plus the ascent, so each dot's top sits 14 pixels
    // above the bottom; no dot starts at x2 itself.
    for (int x = box.x1; x < box.x2; x += 6)
        p.drawText(QPointF(x, box.y2 - 14 + fm.ascent()), QStringLiteral("."));
    p.restore();
}

void paintItem(QPainter& p, const BlankItem& b) {
    switch (b.kind) {
    case BlankItem::Kind::Frame:
        // Square caps and miter joins close the frame's corners.
        p.setPen(QPen(b.colour, b.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(b.box.x1, b.box.y1, b.box.x2 - b.box.x1, b.box.y2 - b.box.y1));
        break;
    case BlankItem::Kind::Rule:
        p.setPen(QPen(b.colour, b.penWidth, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(b.box.x1, b.box.y1), QPointF(b.box.x2, b.box.y2));
        break;
    case BlankItem::Kind::Fill:
        p.fillRect(QRectF(b.box.x1, b.box.y1, b.box.x2 - b.box.x1, b.box.y2 - b.box.y1), b.colour);
        break;
    case BlankItem::Kind::Polygon:
        // Only the polygon changes the render hint, so it alone needs save and restore; the pen
        // and brush set for the other kinds stay inside paintBlank's own save.
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(b.colour);
        p.drawPolygon(QPolygon(b.points));
        p.restore();
        break;
    case BlankItem::Kind::Waves:
        paintWaves(p, b.box, b.colour);
        break;
    case BlankItem::Kind::Print:
        p.setPen(b.colour);
        drawBoxText(p, b.box, b.fontName, b.fontSize, b.align, b.style, b.text);
        break;
    }
}

void outline(QPainter& p, const Box& box) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    // Half-pixel offsets put a one-pixel pen on the box's own edge pixels: a box from 10 to 20 is
    // drawn at 10.5 and 19.5, which inks pixels 10 and 19.
    p.drawRect(QRectF(box.x1 + 0.5, box.y1 + 0.5, box.x2 - box.x1 - 1, box.y2 - box.y1 - 1));
}

void placeholder(QPainter& p, const LayoutObject& o) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    const QRectF r(o.box.x1, o.box.y1, o.box.x2 - o.box.x1, o.box.y2 - o.box.y1);
    // A seal gets a ring inset 2 pixels from its box, and an emblem a dashed rectangle.
    if (o.kind == LayoutObject::Kind::Seal)
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
    else
        p.drawRect(r);
    p.restore();
}

} // namespace

QFont pageFont(const QString& fontName, int fontSize, const TextStyle& style) {
    QFont f(fontName);
    // A pixel size makes the font independent of the device's dpi.
    f.setPixelSize(fontPixelSize(fontSize));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setStrikeOut(style.strike);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void drawBoxText(QPainter& p, const Box& box, const QString& fontName, int fontSize, int align,
                 const TextStyle& style, const QString& text) {
    // An empty text draws nothing, which is how objectText can leave an object blank.
    if (text.isEmpty())
        return;
    p.setFont(pageFont(fontName, fontSize, style));
    const QFontMetrics fm(p.font());
    // The line's box starts one font height plus a quarter of the point size above the bottom:
    // size 12 with a height of 18 gives a top 21 pixels above y2.
    const int top = box.y2 - fm.height() - fontSize / 4;
    const int width = box.x2 - box.x1;
    const QRect rect(box.x1, top, width, box.y2 - top);
    const int blanks = int(text.count(QLatin1Char(' ')));
    if (align == AlignJustify && blanks >= 5) {
        // Words keep their widths; the room left is shared out over the blanks and the last
        // word ends on the right edge.
        const QStringList words = text.split(QLatin1Char(' '));
        QString joined = text;
        joined.remove(QLatin1Char(' '));
        // This is integer division: a 400-pixel box holding 300 pixels of words over 5 blanks
        // gives gaps of 20. Repeated blanks leave empty words but each still counts and adds a
        // gap.
        const int gap = (width - fm.horizontalAdvance(joined)) / blanks;
        int x = box.x1;
        for (qsizetype i = 0; i + 1 < words.size(); ++i) {
            p.drawText(QPoint(x, top + fm.ascent()), words[i]);
            x += fm.horizontalAdvance(words[i]) + gap;
        }
        // The last word is set flush right, so whatever the division dropped ends up before it
        // rather than short of the edge.
        p.drawText(QPoint(box.x2 - fm.horizontalAdvance(words.last()), top + fm.ascent()),
                   words.last());
        return;
    }
    // Any other align value centres the text; justify with fewer than five blanks falls back to
    // left.
    Qt::Alignment h = Qt::AlignHCenter;
    if (align == AlignLeft || align == AlignJustify)
        h = Qt::AlignLeft;
    else if (align == AlignRight)
        h = Qt::AlignRight;
    p.drawText(rect, int(h | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), text);
}

void paintBlank(QPainter& p, const Layout& layout, int page, const QRectF& target,
                const BlankOptions& options) {
    const QSize size = layout.pageSize();
    p.save();
    p.translate(target.topLeft());
    // The x and y factors are separate, so a page is stretched, not fitted, when the target's
    // proportions differ.
    p.scale(target.width() / size.width(), target.height() / size.height());
    // Blank items are drawn first, so the objects' dots, frames and texts lie over them.
    for (const BlankItem& b : layout.blank)
        if (b.page == page)
            paintItem(p, b);
    for (const LayoutObject& o : layout.objects) {
        if (o.page != page)
            continue;
        if (o.kind == LayoutObject::Kind::Dots && options.dottedLines)
            paintDots(p, o.box);
        if (o.kind == LayoutObject::Kind::Frame) {
            // Printed as a one-pixel outline of the box.
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(o.box.x1, o.box.y1, o.box.x2 - o.box.x1, o.box.y2 - o.box.y1));
        }
        if (o.kind == LayoutObject::Kind::Text && options.objectText) {
            p.setPen(Qt::black);
            drawBoxText(p, o.box, o.fontName, o.fontSize, o.align, o.style, options.objectText(o));
        }
        // Dotted lines are never outlined.
        if (options.objectOutlines && o.kind != LayoutObject::Kind::Dots)
            outline(p, o.box);
        if (options.markPlaceholders &&
            (o.kind == LayoutObject::Kind::Emblem || o.kind == LayoutObject::Kind::Seal))
            placeholder(p, o);
    }
    p.restore();
}

QImage blankImage(const Layout& layout, int page, const QSize& size, const BlankOptions& options) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintBlank(p, layout, page, QRectF(QPointF(0, 0), QSizeF(size)), options);
    p.end();
    return image;
}

QRect previewPageRect(Orientation orientation) {
    return previewPageRect(orientation == Orientation::Portrait);
}

QSize previewImageSize(Orientation orientation) {
    const QRect r = previewPageRect(orientation);
    // QRect's right and bottom are the last pixel, hence the +1: a right edge of 799 with a margin
    // of 20 gives a width of 820.
    return QSize(r.right() + 1 + kPreviewMargin, r.bottom() + 1 + kPreviewMargin);
}

QImage previewImage(const Layout& layout, int page) {
    const QSize size = previewImageSize(layout.orientation);
    const QRect rect = previewPageRect(layout.orientation);
    QImage image(size, QImage::Format_RGB32);
    image.fill(kPreviewSurround);
    QPainter p(&image);
    p.fillRect(rect, Qt::white);
    // With the default options only the blank items are drawn: no dots, texts, outlines or marks.
    paintBlank(p, layout, page, QRectF(rect), {});
    p.end();
    return image;
}

QRect neutralPageFrame(Orientation orientation) {
    // The frame stands 30 pixels inside the page rectangle on every side.
    constexpr int kFrameInset = 30;
    return previewPageRect(orientation)
        .adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset);
}

QImage neutralPreviewImage(Orientation orientation) {
    QImage image(previewImageSize(orientation), QImage::Format_RGB32);
    image.fill(kPreviewSurround);
    QPainter p(&image);
    p.fillRect(previewPageRect(orientation), Qt::white);
    // Four one-pixel edges exactly on the frame rectangle.
    const QRect f = neutralPageFrame(orientation);
    const QColor line(0x80, 0x80, 0x80);
    // One-pixel fills are used instead of a pen stroke, so the edges land on f's own pixel rows
    // and columns with no antialiasing or pen offset; bottom() and right() are the last row and
    // column inside f.
    p.fillRect(QRect(f.left(), f.top(), f.width(), 1), line);
    p.fillRect(QRect(f.left(), f.bottom(), f.width(), 1), line);
    p.fillRect(QRect(f.left(), f.top(), 1, f.height()), line);
    p.fillRect(QRect(f.right(), f.top(), 1, f.height()), line);
    p.end();
    return image;
}

} // namespace morv::layouts
