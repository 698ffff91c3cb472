/*
 * Wraps libjpeg for in-memory decoding and encoding. decodeJpeg and encodeJpeg check their input,
 * then hand off to decodeInto and encodeInto, which run the libjpeg calls under a setjmp point. A
 * custom error manager turns libjpeg's fatal errors, and its premature-end warning, into a longjmp
 * back to that point. There the decompress or compress object is destroyed and false is returned,
 * with the formatted message left in the manager. Decoded pixels are converted row by row into an
 * RGB32 QImage.
 */
#include "render/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>

namespace morv::render {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return: we jump back to
// the caller's setjmp point, whose frame holds no C++ object created after it.
struct ErrorManager {
    // Must stay the first member: onError casts the jpeg_error_mgr pointer that libjpeg hands back
    // to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The message is formatted before the jump, so the caller can read it once setjmp returns.
void onError(j_common_ptr info) {
    auto* mgr = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, mgr->message);
    std::longjmp(mgr->jump, 1);
}

// Warnings are not printed; data that ends early is a damaged file, not a grey picture.
void onMessage(j_common_ptr info, int level) {
    // Negative levels are warnings. Only the end-of-data warning becomes fatal; other warnings and
    // all trace messages are dropped.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        onError(info);
}

bool decodeInto(const QByteArray& bytes, QImage& image, ErrorManager& err) {
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = onMessage;
    // Cleared so that a failure reports only what this call wrote.
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    // Checked in 64 bits once the output size is known and before any pixel memory is taken. For
    // example, 20000 × 10000 is 200 million pixels and is refused.
    if (qint64(info.output_width) * info.output_height > kMaxJpegPixels) {
        std::snprintf(err.message, sizeof err.message, "picture too large (%ux%u)",
                      info.output_width, info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The image is made before decoding starts, so the jump target's frame owns it already.
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        std::snprintf(err.message, sizeof err.message, "out of memory");
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const int channels = info.output_components;
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * channels, 1);
    while (info.output_scanline < info.output_height) {
        // Taken before jpeg_read_scanlines, which advances output_scanline.
        const int y = int(info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const JSAMPLE* in = row[0];
        for (JDIMENSION x = 0; x < info.output_width; ++x, in += channels) {
            if (cmyk) {
                // Adobe writes CMYK inverted: the samples are already 255 - ink.
                const int k = in[3];
                // With k at 128, a sample of 200 gives 200 × 128 / 255 = 100.
                out[x] = qRgb(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
            } else if (channels >= 3) {
                out[x] = qRgb(in[0], in[1], in[2]);
            } else {
                // One-channel grey output: the sample is copied into all three colours.
                out[x] = qRgb(in[0], in[0], in[0]);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool encodeInto(const QImage& rgb, int quality, unsigned char*& buffer, unsigned long& size,
                ErrorManager& err) {
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = onMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // With buffer null, libjpeg allocates the output itself and grows it as needed; encodeJpeg
    // releases it with std::free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so they are set after it and before the quality.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes non-const rows but only reads them. Each RGB888 row holds 3 bytes per
        // pixel, matching input_components.
        auto* line = const_cast<uchar*>(rgb.constScanLine(int(info.next_scanline)));
        JSAMPROW row = line;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray& bytes, QString* error) {
    QImage image;
    ErrorManager err{};
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty file");
        return {};
    }
    if (!decodeInto(bytes, image, err)) {
        if (error)
            *error = QString::fromLocal8Bit(err.message);
        return {};
    }
    return image;
}

QByteArray encodeJpeg(const QImage& image, int quality) {
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ErrorManager err{};
    // Quality is clamped, so 0 becomes 1 and 150 becomes 100.
    const bool ok = encodeInto(rgb, qBound(1, quality, 100), buffer, size, err);
    QByteArray out;
    // The bytes are copied out before the libjpeg buffer is freed; on failure out stays empty.
    if (ok && buffer)
        out = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

} // namespace morv::render
