// Reading the text form of a layout.
#include "layouts/blank_painter.h"
#include "layouts/layout_parser.h"
#include "layouts/layout_set.h"
#include "support/temp_env.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::layouts;

namespace {

// A text to include: it switches to page 2, adds a frame to that page's blank and places one text
// object whose name carries the page-2 marker, matching the page it stands on. The first line
// shows that a line starting with '#' is a comment, while "#102030" after a statement is a colour.
const QString kPart = QStringLiteral(R"(# a shared page
page 2
frame 10 10 875 1300 2 #102030
text STALY_Naglowek_STR2_DATA_LABEL 10 20 300 50 "Arial" 14 centre b
)");

// Resolves include names from memory: "p2.part" gives kPart, "loop.part" gives a text that
// includes itself, to reach the loop check, and any other name gives nullopt, which the parser
// reports as a missing file.
IncludeResolver resolver() {
    return [](const QString& name) -> std::optional<QString> {
        if (name == QLatin1String("p2.part"))
            return kPart;
        if (name == QLatin1String("loop.part"))
            return QStringLiteral("include loop.part\n");
        return std::nullopt;
    };
}

// Every parse uses the file name "t.layout", which is why the expected errors start with
// "t.layout:" followed by a line number.
std::optional<Layout> parse(const QString& text, QString& error) {
    return parseLayout(text, QStringLiteral("t.layout"), resolver(), error);
}

} // namespace

TEST(LayoutParser, ReadsObjectsBlankAndTwin) {
    const QString text = QStringLiteral(R"(layout t1
twin t1_bk
forms TFA TFB
description "Próba \"A\""

page 1
waves 40 40 800 1200 #e0e0e0
emblem 400 60 480 150
text ZMIENNA_Imie_STR1_DATA_EDIT 100 200 700 230 "Times New Roman" 12 left bi
dots KROPKI_Imie_STR1_LINIA_Z_KROPEK 100 215 700 227
poly #d4213d 0 150 150 0 205 0
print 200 150 680 180 "Arial" 9 right - #111111 "RZECZPOSPOLITA POLSKA"
include p2.part
text ZMIENNA_Nazwisko_STR1_DATA_EDIT 100 240 700 270 "Arial" 10 justify -
)");
    QString error;
    const std::optional<Layout> l = parse(text, error);
    ASSERT_TRUE(l) << error.toStdString();
    EXPECT_EQ(l->table, "t1");
    EXPECT_EQ(l->dotlessTwin, "t1_bk");
    EXPECT_EQ(l->forms, QStringList({"TFA", "TFB"}));
    // The description's \" escapes come back as plain quote characters.
    EXPECT_EQ(l->description, "Próba \"A\"");
    // The page count is 2 because the included part opens page 2, even though the main text only
    // declares page 1.
    EXPECT_EQ(l->pageCount, 2);

    // Rows in file order; the include keeps the includer's page for what follows it.
    ASSERT_EQ(l->objects.size(), 5);
    // The emblem takes the fixed kEmblemName rather than a name from the file. The five objects
    // are the emblem, the Imie text, its dots, the included page-2 text and the Nazwisko text,
    // while waves, poly, print and frame go to the blank.
    EXPECT_EQ(l->objects[0].name, kEmblemName);
    // Object 3 is the text from kPart, so it sits on page 2.
    EXPECT_EQ(l->objects[3].page, 2);
    EXPECT_EQ(l->objects[4].name, "ZMIENNA_Nazwisko_STR1_DATA_EDIT");
    // The Nazwisko text after the include is back on page 1, and page 1 has four objects with only
    // the included text on page 2.
    EXPECT_EQ(l->objects[4].page, 1);
    EXPECT_EQ(l->objectsOnPage(1).size(), 4);

    // The calibration row keeps the box as written and maps "left" to 0 and style "bi" to bold 1,
    // italic 1, underline 0, strike 0.
    const CalibEntry e = l->objects[1].toCalibEntry();
    EXPECT_EQ(std::tuple(e.x1, e.y1, e.x2, e.y2), std::tuple(100, 200, 700, 230));
    EXPECT_EQ(e.font_name, "Times New Roman");
    EXPECT_EQ(e.font_size, 12);
    EXPECT_EQ(e.font_align, 0);
    EXPECT_EQ(std::tuple(e.font_style_bold, e.font_style_italic, e.font_style_underline,
                         e.font_style_strike),
              std::tuple(1, 1, 0, 0));
    EXPECT_EQ(l->objects[4].align, AlignJustify);

    // The twin is the same table without its dotted lines.
    EXPECT_EQ(l->calibRowsFor("t1").size(), 5);
    // The twin "t1_bk" gets the same rows minus the one dots row: 5 - 1 = 4.
    const CalibList twin = l->calibRowsFor("t1_bk");
    ASSERT_EQ(twin.size(), 4);
    for (const CalibEntry& r : twin)
        EXPECT_FALSE(r.name.contains(kDotsMarker));
    // A table the layout neither names nor twins gives no rows.
    EXPECT_TRUE(l->calibRowsFor("t2").isEmpty());

    // The four blank items in order are waves, poly and print on page 1, then the included frame
    // on page 2. The poly's six numbers make three points.
    ASSERT_EQ(l->blank.size(), 4);
    EXPECT_EQ(l->blankOnPage(2).size(), 1);
    EXPECT_EQ(l->blank[1].points.size(), 3);
    EXPECT_EQ(l->blank[2].text, "RZECZPOSPOLITA POLSKA");
    EXPECT_EQ(l->blank[2].colour, QColor(0x11, 0x11, 0x11));
}

TEST(LayoutParser, ReportsTheFileLineAndFault) {
    const QString head = QStringLiteral("layout t\npage 1\n");
    const struct {
        QString body;
        const char* expected;
    } cases[] = {
        {"text X_STR1_DATA_EDIT 1 2 3", "t.layout:3: expected: text"},
        {"text X_STR1_DATA_EDIT 10 20 5 30 \"Arial\" 12 left -",
         "t.layout:3: the box 10 20 5 30 is empty"},
        {"text X_STR1_DATA_EDIT 1 2 30 40 \"Arial\" 12 middle -", "alignment must be left, centre"},
        {"text X_STR1_DATA_EDIT 1 2 30 40 \"Arial\" 12 left bb", "style must be"},
        {"text X_STR1_DATA_EDIT 1 2 30 40 \"Arial\" 0 left -", "font size must be at least 1"},
        {"text X_STR2_DATA_EDIT 1 2 30 40 \"Arial\" 12 left -",
         "carries the marker of page 2 but stands on page 1"},
        {"text X_STR1_DATA_EDIT 1 2 30 40 \"Arial\" 12 left -\ntext X_STR1_DATA_EDIT 1 2 30 40 "
         "\"Arial\" 12 left -",
         "t.layout:4: X_STR1_DATA_EDIT is placed twice"},
        {"text Label 1 2 30 40 \"Arial\" 12 left -", "names no control"},
        {"dots KROPKI_X 1 2 30 40", "must contain \"_LINIA_Z_KROPEK\""},
        {"page 2\nseal 1 2 30 40", "page 1 only"},
        {"frame 1 2 30 40 1 red", "colour must be #rrggbb"},
        {"print 1 2 30 40 \"Arial 8 left - #000000 \"x\"", "a blank must follow a quoted text"},
        {"print 1 2 30 40 \"Arial\" 8 left - #000000 \"x", "unterminated quoted text"},
        {"include none.part", "no file none.part to include"},
        {"include loop.part", "loop.part includes itself"},
        {"circle 1 2 3 4", "unknown statement \"circle\""},
        {"dots KROPKI_" + QString(250, 'x') + "_LINIA_Z_KROPEK 1 2 3 4",
         "is longer than 255 characters"},
    };
    // Each case must fail to parse, and its error must contain the expected fragment rather than
    // equal it.
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parse(head + c.body + QLatin1Char('\n'), error)) << c.expected;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected)))
            << "got: " << error.toStdString() << "\nwanted: " << c.expected;
    }
    QString error;
    // Statement order is enforced: a layout line must come first, and a page line must come before
    // any object.
    EXPECT_FALSE(parse(QStringLiteral("page 1\nseal 1 2 3 4\n"), error));
    EXPECT_TRUE(error.contains("\"layout <table>\" must come first")) << error.toStdString();
    EXPECT_FALSE(
        parse(QStringLiteral("layout t\ntext A_DATA_EDIT 1 2 30 40 \"Arial\" 9 left -\n"), error));
    EXPECT_TRUE(error.contains("\"page <n>\" must come before")) << error.toStdString();
    // A text with nothing but a comment fails with the bare file name and no line number, so this
    // check is exact.
    EXPECT_FALSE(parse(QStringLiteral("# nothing\n"), error));
    EXPECT_EQ(error, "t.layout: no \"layout\" statement");
}

// The blank is painted by code, stretched onto any picture size.
TEST(BlankPainter, PaintsTheBlankStretchedOntoThePicture) {
    QString error;
    // A red fill covering the top of the page, painted onto a picture of 716x1053.
    const std::optional<Layout> l = parse(QStringLiteral(R"(layout t
page 1
fill 0 0 885 657 #ff0000
text ZMIENNA_A_STR1_DATA_EDIT 100 700 700 730 "Arial" 12 left -
)"),
                                          error);
    ASSERT_TRUE(l) << error.toStdString();
    const QImage image = blankImage(*l, 1, QSize(716, 1053));
    EXPECT_EQ(image.size(), QSize(716, 1053));
    EXPECT_EQ(image.pixelColor(700, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(700, 1040), QColor(Qt::white));
    // Page 2 has no blank items in this layout, so its picture is all white.
    EXPECT_EQ(blankImage(*l, 2, QSize(10, 10)).pixelColor(5, 5), QColor(Qt::white));
    // Page coordinates are scaled to the picture: the fill's width 885 becomes 716 and its height
    // 657 becomes 527 rows. So pixel (700,10) lies inside the red fill, while (700,1040) lies
    // below it and stays white.
    EXPECT_EQ(l->boxOnPicture(Box{0, 0, 885, 657}, QSize(716, 1053)), QRect(0, 0, 716, 527));

    // The preview background holds the page in the preview's page rectangle.
    const QImage preview = previewImage(*l, 1);
    EXPECT_EQ(preview.size(), QSize(1031, 1462));
    EXPECT_EQ(previewPageRect(Orientation::Portrait), QRect(74, 74, 883, 1314));
    EXPECT_EQ(preview.pixelColor(80, 80), QColor(Qt::red));
    EXPECT_EQ(preview.pixelColor(80, 1300), QColor(Qt::white));
    EXPECT_NE(preview.pixelColor(10, 10), QColor(Qt::white));
}

TEST(LayoutSet, ReadsTheNamedLayoutsAndRefusesStrayOrMisnamedFiles) {
    test::TempEnv env;
    const QString dir = env.path(QStringLiteral("layouts"));
    // The layout "a" declares the twin "a_bk", so loading it yields two table names from a single
    // file.
    const QByteArray a = "layout a\ntwin a_bk\npage 1\nemblem 1 2 3 4\n";
    test::writeFile(dir + "/a.layout", a);
    LayoutSet set = LayoutSet::load(dir, {"a"});
    ASSERT_TRUE(set.ok()) << set.error().toStdString();
    EXPECT_EQ(set.tableNames(), QStringList({"a", "a_bk"}));
    // The twin's table resolves to the same layout as "a", the only one loaded.
    EXPECT_EQ(set.find("a_bk"), &set.layouts().first());
    EXPECT_EQ(set.find("b"), nullptr);

    // Each case rewrites b.layout and loads again. The cases are: a file that no listed table
    // names, a file whose layout name differs from its file name, a twin that clashes with a's
    // twin, a listed table with no file, and a parse error reported with the file and line.
    const struct {
        QStringList tables;
        QByteArray b;
        const char* expected;
    } cases[] = {
        {{"a"}, "layout b\npage 1\nseal 1 2 3 4\n", "b.layout belongs to no document"},
        {{"a", "b"}, "layout c\npage 1\nseal 1 2 3 4\n", "b.layout: the layout is named c, not b"},
        {{"a", "b"},
         "layout b\ntwin a_bk\npage 1\nseal 1 2 3 4\n",
         "the table a_bk is named twice"},
        {{"a", "b", "c"}, "layout b\npage 1\nseal 1 2 3 4\n", "no file c.layout"},
        {{"a", "b"}, "layout b\npage 1\nseal 1 2 3\n", "b.layout:3: expected: emblem|seal"},
    };
    for (const auto& c : cases) {
        test::writeFile(dir + "/b.layout", c.b);
        set = LayoutSet::load(dir, c.tables);
        EXPECT_FALSE(set.ok());
        // A failed load keeps no layouts at all, not the ones that did read correctly.
        EXPECT_TRUE(set.layouts().isEmpty());
        EXPECT_TRUE(set.error().contains(QString::fromUtf8(c.expected)))
            << "got: " << set.error().toStdString() << "\nwanted: " << c.expected;
    }
}
