#include "datagen.h"
#include "render/jpeg_codec.h"

#include <QPainter>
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

TEST(Jpeg, SealPicture) {
    const QImage seal = decodeJpeg(morv::datagen::sealJpeg());
    ASSERT_EQ(seal.size(), QSize(600, 600));
    EXPECT_LT(qGray(seal.pixel(300, 14)), 128);  // the outer ring
    EXPECT_LT(qGray(seal.pixel(300, 300)), 128); // the eagle's body
    EXPECT_GT(qGray(seal.pixel(5, 5)), 230);     // white outside the ring
}
