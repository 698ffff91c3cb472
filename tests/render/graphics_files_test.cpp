/*
 * Checks the files that datagen writes for the graphics folder. Two runs into separate folders
 * must give byte-identical emblem and seal files. The directory listing must name those two files
 * right after the folder's own row. The shared portrait record-sheet preview bitmap must be white
 * paper with a frame and nothing else: non-white pixels inside the page rectangle are counted
 * separately on the one-pixel frame ring and everywhere else.
 */
#include "datagen.h"
#include "layouts/blank_painter.h"
#include "support/temp_env.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

using namespace morv;

TEST(GraphicsFiles, GeneratedTwiceTheSameAndListedForCopying) {
    test::TempEnv env;
    QString error;
    // Two fresh folders let a byte comparison show that separate runs produce the same output.
    ASSERT_TRUE(datagen::generateAll(env.path(QStringLiteral("a")), error)) << error.toStdString();
    ASSERT_TRUE(datagen::generateAll(env.path(QStringLiteral("b")), error)) << error.toStdString();
    for (const char* name : {"grafika/orzel.emf", "grafika/m_p.jpg"}) {
        const QByteArray a = test::readFile(env.path(QStringLiteral("a/") + QLatin1String(name)));
        EXPECT_FALSE(a.isEmpty()) << name;
        EXPECT_EQ(a, test::readFile(env.path(QStringLiteral("b/") + QLatin1String(name)))) << name;
    }
    QStringList rows;
    for (const datagen::DirFileRow& row : datagen::dirFileRows())
        rows << row.value;
    // The two files must be the next two rows after the folder row, in this order.
    const auto folder = rows.indexOf(QStringLiteral("grafika"));
    ASSERT_GE(folder, 0);
    EXPECT_EQ(rows.mid(folder + 1, 2), (QStringList{QStringLiteral("grafika/orzel.emf"),
                                                    QStringLiteral("grafika/m_p.jpg")}));
}

// The title, class and practical-training pages show their values over one shared background,
// so it holds no rule or text of any one of them: white paper and a thin frame, nothing else.
TEST(GraphicsFiles, TheSharedUprightRecordSheetBackgroundIsANeutralPage) {
    test::TempEnv env;
    const QString name = QStringLiteral("grafika/arkusz_pionowa_prw.bmp");
    const QList<datagen::PreviewBitmap> all = datagen::previewBitmaps();
    const auto entry = std::find_if(
        all.begin(), all.end(), [&](const datagen::PreviewBitmap& b) { return b.path == name; });
    ASSERT_NE(entry, all.end());
    const QString path = env.path(QStringLiteral("pionowa.bmp"));
    QString error;
    ASSERT_TRUE(datagen::writePreviewBitmap(*entry, path, error)) << error.toStdString();

    const QImage image(path);
    ASSERT_EQ(image.size(), layouts::previewImageSize(layouts::Orientation::Portrait));
    const QRect page = layouts::previewPageRect(layouts::Orientation::Portrait);
    const QRect frame = layouts::neutralPageFrame(layouts::Orientation::Portrait);
    // A point is on the frame when it lies in the frame rectangle but not in that rectangle shrunk
    // by one pixel on every side, which leaves only the outermost ring of pixels.
    const auto onFrame = [&](QPoint p) {
        return frame.contains(p) && !frame.adjusted(1, 1, -1, -1).contains(p);
    };
    int marked = 0, frameDots = 0;
    for (int y = page.top(); y <= page.bottom(); ++y) {
        for (int x = page.left(); x <= page.right(); ++x) {
            const bool white = image.pixel(x, y) == qRgb(255, 255, 255);
            if (onFrame({x, y}))
                frameDots += white ? 0 : 1;
            else
                marked += white ? 0 : 1;
        }
    }
    EXPECT_EQ(marked, 0);
    // A one-pixel ring around a w by h rectangle has 2(w+h)-4 pixels, each corner counted once.
    // For 10x5 that is 26. Every pixel of the ring must be marked.
    EXPECT_EQ(frameDots, 2 * (frame.width() + frame.height()) - 4);
}
