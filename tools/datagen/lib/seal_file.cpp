// The seal "m_p.jpg": our own round official seal: two rings, the rim text around them and
// the emblem's eagle in the middle, all in stamp ink, encoded through libjpeg.
#include "datagen.h"

#include "render/emf_player.h"
#include "render/jpeg_codec.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace morv::datagen {
namespace {

constexpr int kSize = 600;
const QColor kInk(38, 48, 128);
const QString kRimText = QStringLiteral("PIECZĘĆ SZKOŁY \u2022 ZESPÓŁ SZKÓŁ ZAWODOWYCH \u2022 ");
constexpr int kRimTitleLength = 14; // "PIECZĘĆ SZKOŁY", centred on top

void drawRimText(QPainter& p, QPointF centre, qreal radius) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(40);
    font.setBold(true);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    p.setPen(kInk);
    const QFontMetricsF fm(font);
    const qreal step = 360.0 / kRimText.size();
    for (qsizetype i = 0; i < kRimText.size(); ++i) {
        const qreal angle = (i - (kRimTitleLength - 1) / 2.0) * step; // 0 = top, clockwise
        const QString ch = kRimText.mid(i, 1);
        p.save();
        p.translate(centre);
        p.rotate(angle);
        p.drawText(QPointF(-fm.horizontalAdvance(ch) / 2, -radius), ch);
        p.restore();
    }
}

void drawEagle(QPainter& p, const QRectF& box) {
    const auto eagle = render::parseEmf(emblemEmf());
    if (!eagle)
        return;
    // The emblem is black; the seal shows it in ink.
    QImage layer(box.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        eagle->play(lp, QRectF(QPointF(0, 0), box.size()));
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        lp.fillRect(layer.rect(), kInk);
    }
    p.drawImage(box.topLeft(), layer);
}

} // namespace

QByteArray sealJpeg() {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QPointF centre(kSize / 2.0, kSize / 2.0);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, 10));
        p.drawEllipse(centre, 288, 288);
        p.setPen(QPen(kInk, 4));
        p.drawEllipse(centre, 270, 270);
        p.drawEllipse(centre, 196, 196);
        drawRimText(p, centre, 214);
        drawEagle(p, QRectF(centre.x() - 150, centre.y() - 150, 300, 300));
    }
    return render::encodeJpeg(image, 90);
}

} // namespace morv::datagen
