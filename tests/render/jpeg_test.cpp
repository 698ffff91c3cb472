#include "datagen.h"
#include "render/jpeg_codec.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace morv::render;

TEST(Jpeg, EncodeDecodeRoundTrip) {
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 20, 20));
    QPainter(&image).fillRect(32, 0, 32, 32, QColor(20, 20, 200));
    const QByteArray bytes = encodeJpeg(image, 95);
    ASSERT_FALSE(bytes.isEmpty());
    QString error;
    const QImage back = decodeJpeg(bytes, &error);
    ASSERT_FALSE(back.isNull()) << error.toStdString();
    EXPECT_EQ(back.size(), image.size());
    for (const QPoint at : {QPoint(8, 16), QPoint(56, 16)}) {
        const QColor want = image.pixelColor(at), got = back.pixelColor(at);
        EXPECT_NEAR(got.red(), want.red(), 12);
        EXPECT_NEAR(got.blue(), want.blue(), 12);
    }
}

TEST(Jpeg, DamagedFilesAreRefused) {
    const QByteArray seal = morv::datagen::sealJpeg();
    const QByteArray cases[] = {QByteArray(), QByteArray(100, 'x'), seal.left(2),
                                seal.left(seal.size() / 2), seal.left(seal.size() - 2)};
    for (const QByteArray& bytes : cases) {
        QString error;
        EXPECT_TRUE(decodeJpeg(bytes, &error).isNull()) << bytes.size();
        EXPECT_FALSE(error.isEmpty()) << bytes.size();
    }
}

// The picture only marks where the school's seal is stamped by hand: one thin ring with "M.P."
// in its middle. Anything that would make it an imitation of a seal (text along the rim, a
// second ring, an emblem in the middle) fails here.
TEST(Jpeg, SealPictureIsOnlyThePlaceOfTheSealMark) {
    const QImage seal = decodeJpeg(morv::datagen::sealJpeg());
    ASSERT_EQ(seal.size(), QSize(600, 600));
    const auto ink = [&](int x, int y) { return qGray(seal.pixel(x, y)) < 160; };
    const QPointF centre(300, 300);
    const auto radius = [&](int x, int y) { return std::hypot(x + 0.5 - 300, y + 0.5 - 300); };

    // Along every ray from the middle outwards: one ring, thin, at the edge of the picture.
    for (int deg = 0; deg < 360; deg += 15) {
        const double a = deg * M_PI / 180;
        int runs = 0, runLength = 0, longest = 0;
        bool inRun = false;
        for (int r = 150; r < 300; ++r) {
            const bool dark =
                ink(int(centre.x() + r * std::cos(a)), int(centre.y() + r * std::sin(a)));
            if (dark && !inRun)
                ++runs, runLength = 0;
            if (dark)
                longest = std::max(longest, ++runLength);
            inRun = dark;
        }
        EXPECT_EQ(runs, 1) << deg;
        EXPECT_LE(longest, 10) << deg;
    }

    // Between the mark and the ring, and outside the ring, nothing at all.
    QRect middle;
    int middleInk = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 600; ++x) {
            const double r = radius(x, y);
            if (!ink(x, y))
                continue;
            EXPECT_TRUE(r < 150 || (r > 278 && r < 298)) << x << "," << y;
            if (r < 150) {
                middle |= QRect(x, y, 1, 1);
                ++middleInk;
            }
        }
    }
    // In the middle one short line of letters: wide and low, mostly paper; an emblem is not.
    ASSERT_FALSE(middle.isEmpty());
    EXPECT_GT(middle.width(), 2 * middle.height());
    EXPECT_LT(middle.height(), 120);
    EXPECT_LT(middleInk, middle.width() * middle.height() / 3);
}
