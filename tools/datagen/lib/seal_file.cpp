// The seal picture "m_p.jpg": only the customary mark of the place where the school's seal is
// stamped by hand: "M.P." in a plain thin circle. It must never look like a seal itself (no rim
// text, no emblem, no second ring), or a printed certificate would carry an imitation of one.
// Encoded through libjpeg.
#include "datagen.h"

#include "render/jpeg_codec.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace morv::datagen {
namespace {

constexpr int kSize = 600;
constexpr qreal kRingRadius = 288;
constexpr qreal kRingWidth = 4;
const QColor kInk(60, 60, 60);

} // namespace

QByteArray sealJpeg() {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QPointF centre(kSize / 2.0, kSize / 2.0);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, kRingWidth));
        p.drawEllipse(centre, kRingRadius, kRingRadius);

        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(120);
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        p.setFont(font);
        p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("M.P."));
    }
    return render::encodeJpeg(image, 90);
}

} // namespace morv::datagen
