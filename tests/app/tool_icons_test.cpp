// The tool bar's pictures on a desktop without an icon theme: every button shows the program's
// own picture of what it does, each one different.
#include "app/main_window.h"
#include "app/tool_icons.h"

#include <QImage>
#include <QToolButton>
#include <gtest/gtest.h>

namespace morv {
namespace {

// Counts the pixels whose alpha exceeds 128, meaning mostly opaque ink.
int inkOf(const QImage& image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return ink;
}

TEST(ToolIcons, WithoutAThemeEveryButtonShowsItsOwnPicture) {
    // With a theme name that does not exist and no search paths, no theme icon can be found, and
    // the test expects each button to show ownToolIcon.
    QIcon::setThemeName(QStringLiteral("morvaldin-test-no-such-theme"));
    QIcon::setThemeSearchPaths({});
    TFGlowna window;
    const struct {
        const char* button;
        ToolPicture picture;
    } expected[] = {
        {"NowyPlikToolButton", ToolPicture::NewFile},
        {"OtworzPlikToolButton", ToolPicture::OpenFile},
        {"SaveButton", ToolPicture::Save},
        {"ToolButton11", ToolPicture::SchoolTemplate},
        {"DodajUczniaToolButton", ToolPicture::AddStudent},
        {"EdytujDaneUczniaToolButton", ToolPicture::EditStudent},
        {"UsunUczniaToolButton", ToolPicture::DeleteStudent},
        {"EdytujSwiadectwoToolButton", ToolPicture::EditDocument},
        {"DrukujToolButton", ToolPicture::Print},
        {"PomocToolButton", ToolPicture::Help},
        {"KontaktButton", ToolPicture::Message},
    };
    QList<QImage> seen;
    for (const auto& e : expected) {
        auto* button = window.findChild<QToolButton*>(QString::fromLatin1(e.button));
        ASSERT_NE(button, nullptr) << e.button;
        // Both icons are drawn at 24 pixels and converted to one format, so QImage equality
        // compares pixels.
        const QImage shown =
            button->icon().pixmap(24).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage own =
            ownToolIcon(e.picture).pixmap(24).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, own) << e.button;
        // 24 * 24 / 8 = 72, so more than an eighth of the 576 pixels must be ink.
        EXPECT_GT(inkOf(shown), 24 * 24 / 8) << e.button; // a picture, not a speck
        // Comparing against every earlier button keeps each picture distinct from all the others.
        for (const QImage& other : seen)
            EXPECT_NE(shown, other) << e.button;
        seen << shown;
    }
}

} // namespace
} // namespace morv
