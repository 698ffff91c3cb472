#pragma once
// JPEG through libjpeg: decoding the seal picture and the blank-form scans, encoding the
// pictures the data generator draws. A damaged or oversized file is refused with a reason,
// never half decoded.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace morv::render {

// The largest picture we decode, in pixels (a seal or a scanned A3 page is far below it).
inline constexpr qint64 kMaxJpegPixels = 100'000'000;

// An RGB32 image, or a null image with the reason in error.
QImage decodeJpeg(const QByteArray& bytes, QString* error = nullptr);

// Baseline JPEG of the image's RGB colours at quality 1..100; empty on failure.
QByteArray encodeJpeg(const QImage& image, int quality = 90);

} // namespace morv::render
