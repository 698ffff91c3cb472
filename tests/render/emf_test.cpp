/*
 * Builds small EMF files with EmfWriter, parses them with parseEmf and replays the EmfPicture onto
 * white QImages, then checks the colours of chosen pixels. sampleFile records one fixed drawing.
 * Its optional setup callback runs first, so a test can change the mapping or the world transform
 * before any shape is recorded. play and expectColour turn a picture into pixels and compare each
 * channel within 8 levels. The other tests feed parseEmf every prefix of a generated emblem,
 * uniform buffers, a crafted poly-polygon, randomly damaged copies and extreme values, and require
 * that whatever is accepted also plays.
 */
#include "datagen.h"
#include "render/emf_player.h"
#include "render/emf_writer.h"

#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace morv::render;

namespace {

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 160, 0);

// A red square (10..40), a blue bézier circle around (70, 30), a thick green line at y 80.
QByteArray sampleFile(bool compact, const std::function<void(EmfWriter&)>& setup = {}) {
    EmfWriter w(compact);
    // Setup runs before any object or shape is recorded, so its mapping and transform records come
    // ahead of everything they are meant to affect.
    if (setup)
        setup(w);
    const quint32 red = w.createBrush(kRed);
    const quint32 blue = w.createBrush(kBlue);
    // The null pen gives the square and the circle a fill only, so their edges carry no outline
    // colour.
    w.selectStock(emf::kNullPen);
    w.selectObject(red);
    w.polygon({{10, 10}, {40, 10}, {40, 40}, {10, 40}});
    w.selectObject(blue);
    w.beginPath();
    w.moveTo({55, 30});
    // Two cubic segments of three points each run from (55,30) over the top to (85,30) and back
    // underneath to the start. Together they approximate a circle of radius 15 centred on (70,30).
    w.polyBezierTo({{55, 22}, {62, 15}, {70, 15}, {78, 15}, {85, 22}, {85, 30}});
    w.polyBezierTo({{85, 38}, {78, 45}, {70, 45}, {62, 45}, {55, 38}, {55, 30}});
    w.closeFigure();
    w.endPath();
    w.fillPath();
    // Flat end caps stop the stroke at x 10 and 90 rather than extending it by half its width.
    const quint32 green = w.createExtPen(kGreen, 6, emf::kPenGeometric | emf::kPenEndcapFlat);
    w.selectObject(green);
    w.polyline({{10, 80}, {90, 80}});
    // The rectangle given to finish becomes the picture's frame, which the first test expects back
    // unchanged.
    return w.finish(QRect(0, 0, 100, 100));
}

// Filling with white first makes unpainted pixels compare as white. The picture is stretched over
// the whole image, so at scale 3 the sample point (25,25) is read at (75,75).
QImage play(const EmfPicture& picture, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    picture.play(p, QRectF(QPointF(0, 0), size));
    return image;
}

// Each channel may differ by up to 8 levels, which absorbs anti-aliasing. Failure messages print
// the pixel position.
void expectColour(const QImage& image, QPoint at, const QColor& colour) {
    const QColor got = image.pixelColor(at);
    EXPECT_NEAR(got.red(), colour.red(), 8) << at.x() << "," << at.y();
    EXPECT_NEAR(got.green(), colour.green(), 8) << at.x() << "," << at.y();
    EXPECT_NEAR(got.blue(), colour.blue(), 8) << at.x() << "," << at.y();
}

} // namespace

TEST(Emf, WrittenFileReplaysIntoAnImage) {
    for (bool compact : {true, false}) {
        const QByteArray bytes = sampleFile(compact);
        QString error;
        const auto picture = parseEmf(bytes, &error);
        ASSERT_TRUE(picture) << error.toStdString();
        EXPECT_EQ(picture->frame(), QRectF(0, 0, 100, 100));
        // At scale 3 the picture is replayed into a 300x300 image, checking that it follows its
        // target rectangle rather than drawing at a fixed size.
        for (int scale : {1, 3}) {
            const QImage image = play(*picture, QSize(100, 100) * scale);
            auto at = [scale](int x, int y) { return QPoint(x * scale, y * scale); };
            expectColour(image, at(25, 25), kRed);
            expectColour(image, at(70, 30), kBlue);
            expectColour(image, at(50, 80), kGreen);
            expectColour(image, at(50, 78), kGreen); // 6 wide: 77 to 83
            expectColour(image, at(5, 5), Qt::white);
            expectColour(image, at(56, 16), Qt::white); // outside the curve
            expectColour(image, at(50, 85), Qt::white);
        }
    }
}

TEST(Emf, MappingTransformsAndSavedStates) {
    const struct {
        const char* what;
        std::function<void(EmfWriter&)> setup;
        QPoint red;
        QPoint white;
    } cases[] = {
        {"window and viewport",
         [](EmfWriter& w) {
             // A window extent of 200 over a viewport extent of 100 halves every coordinate. The
             // square 10..40 lands at 5..20, so (12,12) is red and (25,25) is white.
             w.setMapMode(emf::kMapAnisotropic);
             w.setWindowExt({200, 200});
             w.setViewportExt({100, 100});
         },
         {12, 12},
         {25, 25}},
        {"world transform",
         [](EmfWriter& w) { w.setWorldTransform(QTransform::fromTranslate(50, 50)); },
         {75, 75},
         {25, 25}},
        {"restored state",
         [](EmfWriter& w) {
             // Restoring the most recent saved state (-1) must undo the translation. With the
             // translation kept, the square would land at 60..90, where (75,75) is checked to be
             // white.
             w.saveDC();
             w.setWorldTransform(QTransform::fromTranslate(50, 50));
             w.restoreDC(-1);
         },
         {25, 25},
         {75, 75}},
    };
    for (const auto& c : cases) {
        const auto picture = parseEmf(sampleFile(true, c.setup));
        ASSERT_TRUE(picture) << c.what;
        const QImage image = play(*picture, QSize(100, 100));
        SCOPED_TRACE(c.what);
        expectColour(image, c.red, kRed);
        expectColour(image, c.white, Qt::white);
    }
}

TEST(Emf, TruncatedOrDamagedFilesAreRefusedWithoutCrashing) {
    const QByteArray valid = morv::datagen::emblemEmf();
    ASSERT_TRUE(parseEmf(valid));
    // Every proper prefix, the empty one included, must be refused.
    for (qsizetype n = 0; n < valid.size(); ++n)
        ASSERT_FALSE(parseEmf(valid.left(n))) << n;

    EXPECT_FALSE(parseEmf(QByteArray(4096, '\0')));
    EXPECT_FALSE(parseEmf(QByteArray(4096, '\xFF')));

    // A poly-polygon whose per-polygon counts add up to more than its total point count (the
    // emblem has no such record, so random damage never reaches the check).
    {
        EmfWriter w;
        w.polyPolygon({{{0, 0}, {10, 0}, {10, 10}}, {{20, 20}, {30, 20}, {30, 30}}});
        QByteArray crafted = w.finish(QRect(0, 0, 40, 40));
        ASSERT_TRUE(parseEmf(crafted));
        qsizetype at = 0;
        // type starts at 0, so the header record is always skipped. Each record holds its type at
        // offset 0 and its byte size at offset 4, little-endian, so adding the size steps to the
        // next record. The walk stops at the first 32-bit or 16-bit poly-polygon.
        for (quint32 type = 0; type != emf::kPolyPolygon && type != emf::kPolyPolygon16;) {
            at += qFromLittleEndian<quint32>(crafted.constData() + at + 4);
            // Ends the test, rather than reading past the end, if no poly-polygon record is found.
            ASSERT_LT(at + 8, crafted.size());
            type = qFromLittleEndian<quint32>(crafted.constData() + at);
        }
        // The record is laid out as an 8-byte header, a 16-byte bounds rectangle, then the polygon
        // count and the total point count, so the per-polygon counts start at offset 32. Adding 4
        // overwrites the second polygon's count.
        qToLittleEndian<quint32>(5, crafted.data() + at + 32 + 4); // 3 + 5 > 6 points
        QString why;
        EXPECT_FALSE(parseEmf(crafted, &why));
        EXPECT_EQ(why, QStringLiteral("polygon sizes beyond the point count"));
    }

    // Random damage: whatever parses must also play.
    std::mt19937 random(20140307);
    // One image is reused for every accepted picture; only that playing returns matters, not what
    // it draws.
    QImage image(48, 48, QImage::Format_RGB32);
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = valid;
        // Between 1 and 4 bytes are overwritten per round, cycling with the round number.
        const int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i)
            damaged[std::uniform_int_distribution<qsizetype>(0, damaged.size() - 1)(random)] =
                char(random() & 0xFF);
        if (const auto picture = parseEmf(damaged)) {
            ++parsed;
            QPainter p(&image);
            picture->play(p, QRectF(0, 0, 48, 48));
        }
    }
    // At least one damaged copy must still parse, or the play step would never have run.
    EXPECT_GT(parsed, 0);
}

TEST(Emf, HostileValuesStayBounded) {
    EmfWriter w(false);
    // A pen width of the largest int must be bounded: the check below allows at most 1e5 for the
    // first shape's pen.
    w.selectObject(w.createExtPen(kGreen, std::numeric_limits<int>::max(), emf::kPenGeometric));
    w.setWorldTransform(QTransform(1e30, 0, 0, 1, 0, 0)); // refused: not a usable transform
    w.polyline({{std::numeric_limits<int>::min(), 0}, {std::numeric_limits<int>::max(), 0}});
    // A one-point polygon, a restore 100 levels beyond any save and the selection of an object
    // that was never created must all be tolerated.
    w.polygon({{0, 0}});
    w.restoreDC(-100);
    w.selectObject(12345);
    const auto picture = parseEmf(w.finish(QRect(0, 0, 10, 10)));
    ASSERT_TRUE(picture);
    ASSERT_FALSE(picture->shapes().isEmpty());
    EXPECT_LE(picture->shapes()[0].pen.widthF(), 1e5);
    // Playing must return even with coordinates at both int extremes.
    play(*picture, QSize(20, 20));
}
