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

// This is the text of p2.part. It has its own scale, switches to page 2 and adds a frame to the
// blank and one label to the objects; the includer then continues on its own page.
const QString kPart = QStringLiteral(R"(# a shared page
scale 4.214 4.424
page 2
frame 10 10 875 1300 2 #102030
text STALY_Naglowek_STR2_DATA_LABEL 10 20 300 50 "Arial" 14 centre b
)");

// The resolver maps include names to texts. An unknown name returns nullopt, which the parser
// reports as "no file ... to include".
IncludeResolver resolver() {
    return [](const QString& name) -> std::optional<QString> {
        if (name == QLatin1String("p2.part"))
            return kPart;
        // loop.part includes itself, which drives the self-inclusion error.
        if (name == QLatin1String("loop.part"))
            return QStringLiteral("include loop.part\n");
        // row.part sets column 2 and places a text and a rule. Included at offset 500 100, the
        // text box 10 10 50 30 becomes 510 110 550 130, and the rule becomes 500 130 560 130.
        if (name == QLatin1String("row.part"))
            return QStringLiteral("scale 4.214 4.424\ncolumn 2\ntext ZMIENNA_Wiersz_DATA_EDIT 10 "
                                  "10 50 30 \"Arial\" 9 "
                                  "left -\nrule 0 30 60 30 1 #000000\n");
        // unscaled.part has a box but no scale statement, so it fails even when the includer
        // states a scale.
        if (name == QLatin1String("unscaled.part"))
            return QStringLiteral("page 1\nseal 1 2 30 40\n");
        if (name == QLatin1String("badgrid.part"))
            return QStringLiteral("# a part\ngrid r=1..2 step 0 10\nseal 1 2 3\nend\n");
        return std::nullopt;
    };
}

// Every parse uses the file name t.layout, which prefixes the messages expected below.
std::optional<Layout> parse(const QString& text, QString& error) {
    return parseLayout(text, QStringLiteral("t.layout"), resolver(), error);
}

} // namespace

// waves, poly, print and the part's frame go into the blank, while emblem, text and dots become
// objects.
TEST(LayoutParser, ReadsObjectsBlankAndTwin) {
    const QString text = QStringLiteral(R"(layout t1
twin t1_bk
forms TFA TFB
description "Próba \"A\""
scale 4.214 4.424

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
    EXPECT_EQ(l->description, "Próba \"A\"");
    // The page count rises to 2 only because of p2.part's "page 2".
    EXPECT_EQ(l->pageCount, 2);

    // Rows in file order; the include keeps the includer's page for what follows it.
    ASSERT_EQ(l->objects.size(), 5);
    EXPECT_EQ(l->objects[0].name, kEmblemName);
    // The part's label stands on page 2, but Nazwisko, after the include, is back on page 1.
    EXPECT_EQ(l->objects[3].page, 2);
    EXPECT_EQ(l->objects[4].name, "ZMIENNA_Nazwisko_STR1_DATA_EDIT");
    EXPECT_EQ(l->objects[4].page, 1);
    // Page 1 holds the emblem, Imie, the dots and Nazwisko: 4 objects.
    EXPECT_EQ(l->objectsOnPage(1).size(), 4);

    // objects[1] is Imie. In its calibration row "left" becomes alignment 0, and the style "bi"
    // sets bold and italic only.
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
    const CalibList twin = l->calibRowsFor("t1_bk");
    ASSERT_EQ(twin.size(), 4);
    for (const CalibEntry& r : twin)
        EXPECT_FALSE(r.name.contains(kDotsMarker));
    EXPECT_TRUE(l->calibRowsFor("t2").isEmpty());

    // In the blank, the poly's six numbers form 3 points, and print keeps its quoted text and
    // colour.
    ASSERT_EQ(l->blank.size(), 4);
    EXPECT_EQ(l->blankOnPage(2).size(), 1);
    EXPECT_EQ(l->blank[1].points.size(), 3);
    EXPECT_EQ(l->blank[2].text, "RZECZPOSPOLITA POLSKA");
    EXPECT_EQ(l->blank[2].colour, QColor(0x11, 0x11, 0x11));
}

TEST(LayoutParser, ReportsTheFileLineAndFault) {
    const QString head = QStringLiteral("layout t\nscale 4.214 4.424\npage 1\n");
    // A box with x1 equal to x2 counts as empty, just like one with x1 greater than x2. A text's
    // STR marker must match its page, a repeated name is reported at its second line, and a seal
    // is allowed on page 1 only.
    const struct {
        QString body;
        const char* expected;
    } cases[] = {
        {"text X_STR1_DATA_EDIT 1 2 3", "t.layout:4: expected: text"},
        {"text X_STR1_DATA_EDIT 10 20 5 30 \"Arial\" 12 left -",
         "t.layout:4: the box 10 20 5 30 is empty"},
        {"text X_STR1_DATA_EDIT 10 20 10 30 \"Arial\" 12 left -",
         "t.layout:4: the box 10 20 10 30 is empty"},
        {"seal 10 20 30 20", "t.layout:4: the box 10 20 30 20 is empty"},
        {"text X_STR1_DATA_EDIT 1 2 30 40 \"Arial\" 12 middle -", "alignment must be left, centre"},
        {"text X_STR1_DATA_EDIT 1 2 30 40 \"Arial\" 12 left bb", "style must be"},
        {"text X_STR1_DATA_EDIT 1 2 30 40 \"Arial\" 0 left -", "font size must be at least 1"},
        {"text X_STR2_DATA_EDIT 1 2 30 40 \"Arial\" 12 left -",
         "carries the marker of page 2 but stands on page 1"},
        {"text X_STR1_DATA_EDIT 1 2 30 40 \"Arial\" 12 left -\ntext X_STR1_DATA_EDIT 1 2 30 40 "
         "\"Arial\" 12 left -",
         "t.layout:5: X_STR1_DATA_EDIT is placed twice"},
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
    // Each case must fail, and its error must contain the expected fragment; the full text is
    // printed when it doesn't.
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parse(head + c.body + QLatin1Char('\n'), error)) << c.expected;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected)))
            << "got: " << error.toStdString() << "\nwanted: " << c.expected;
    }
    QString error;
    // Statement order is checked: "layout" must come first and "page" before any box. A file
    // without a layout statement gets a message with no line number.
    EXPECT_FALSE(parse(QStringLiteral("page 1\nseal 1 2 3 4\n"), error));
    EXPECT_TRUE(error.contains("\"layout <table>\" must come first")) << error.toStdString();
    EXPECT_FALSE(
        parse(QStringLiteral("layout t\ntext A_DATA_EDIT 1 2 30 40 \"Arial\" 9 left -\n"), error));
    EXPECT_TRUE(error.contains("\"page <n>\" must come before")) << error.toStdString();
    EXPECT_FALSE(parse(QStringLiteral("# nothing\n"), error));
    EXPECT_EQ(error, "t.layout: no \"layout\" statement");
}

// Boxes are page pixels at one scale: each file, a shared part too, states it before its first
// box, and it must be the scale of the layout's page.
TEST(LayoutParser, EveryFileStatesTheScaleOfItsBoxes) {
    // The cases differ only in their headers, which come before this same page-1 seal.
    const QString seal = QStringLiteral("page 1\nseal 1 2 30 40\n");
    QString error;
    // A landscape page with its own scale parses.
    EXPECT_TRUE(parse("layout t\norientation landscape\nscale 4.882 4.429\n" + seal, error))
        << error.toStdString();

    const struct {
        QString text;
        const char* expected;
    } cases[] = {
        {"layout t\norientation portrait\nscale 4.214 4.425\n" + seal,
         "t.layout:3: a portrait page has 4.214 4.424 pixels per millimetre across and down, "
         "not 4.214 4.425"},
        {"layout t\norientation landscape\nscale 4.214 4.424\n" + seal,
         "t.layout:3: a landscape page has 4.882 4.429 pixels per millimetre across and down, "
         "not 4.214 4.424"},
        {"layout t\nscale 4.214\n" + seal, "t.layout:2: expected: scale <across> <down>"},
        {"layout t\n" + seal,
         "t.layout:3: \"scale <across> <down>\" must come before the file's first box"},
        {"layout t\npage 1\nframe 1 2 30 40 1 #000000\n",
         "t.layout:3: \"scale <across> <down>\" must come before the file's first box"},
        {"layout t\nscale 4.214 4.424\nscale 4.214 4.424\n" + seal,
         "t.layout:3: a second \"scale\" statement"},
        {"layout t\nscale 4.214 4.424\norientation landscape\n" + seal,
         "t.layout:3: \"orientation\" must come before \"scale\""},
        // A part's scale holds for the part only, and the includer's not for the part.
        {"layout t\nscale 4.214 4.424\ninclude unscaled.part\n",
         "unscaled.part:2: \"scale <across> <down>\" must come before the file's first box"},
        {"layout t\ninclude p2.part\n" + seal,
         "t.layout:4: \"scale <across> <down>\" must come before the file's first box"},
    };
    // The same error string is passed to every parse, and each case checks only that its own
    // fragment is present.
    for (const auto& c : cases) {
        EXPECT_FALSE(parse(c.text, error)) << c.expected;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected)))
            << "got: " << error.toStdString() << "\nwanted: " << c.expected;
    }
}

// A grid repeats its body once per cell, the first index outermost, each cell moved by the
// steps and its names numbered from the cell; a page printed column by column gives a table
// per column with that column's objects.
TEST(LayoutParser, GridsSharedPartsAndColumnTables) {
    // The first grid runs r over 1..3 and c over 1..2. The second runs r over 9..11 with offsets
    // {r+2} and {r-8}, and the third numbers memo lines {l:02}.
    const QString text = QStringLiteral(R"(layout t
columns 2
scale 4.214 4.424
page 1
text STALY_Lp_DATA_LABEL 0 0 40 20 "Arial" 9 centre -
grid r=1..3 step 0 20 c=1..2 step 100 0
column {c}
text ZMIENNA_Ocn{r}{c}_DATA_EDIT 100 20 190 40 "Arial" 9 centre -
end
grid r=9..11 step 0 20
text STALY_Lp{r+2}_DATA_LABEL 0 20 40 40 "Arial" 9 centre -
text STALY_Nr{r-8}_DATA_LABEL 40 20 60 40 "Arial" 9 centre -
rule 0 40 300 40 1 #000000
end
grid c=1..2 step 100 0 l=1..2 step 0 15
column {c}
text ZMIENNA_Memo{c}_DATA_MEMO{l:02} 100 200 190 215 "Arial" 9 left -
end
include row.part 500 100
text STALY_Koniec_DATA_LABEL 0 300 40 320 "Arial" 9 centre -
)");
    QString error;
    const std::optional<Layout> l = parse(text, error);
    ASSERT_TRUE(l) << error.toStdString();

    // Names follow file order, with the first index outermost: Ocn11, Ocn12, Ocn21, and so on. For
    // r=9..11, {r+2} gives 11 to 13 and {r-8} gives 1 to 3.
    QStringList names;
    for (const LayoutObject& o : l->objects)
        names << o.name;
    EXPECT_EQ(names,
              QStringList(
                  {"STALY_Lp_DATA_LABEL", "ZMIENNA_Ocn11_DATA_EDIT", "ZMIENNA_Ocn12_DATA_EDIT",
                   "ZMIENNA_Ocn21_DATA_EDIT", "ZMIENNA_Ocn22_DATA_EDIT", "ZMIENNA_Ocn31_DATA_EDIT",
                   "ZMIENNA_Ocn32_DATA_EDIT", "STALY_Lp11_DATA_LABEL", "STALY_Nr1_DATA_LABEL",
                   "STALY_Lp12_DATA_LABEL", "STALY_Nr2_DATA_LABEL", "STALY_Lp13_DATA_LABEL",
                   "STALY_Nr3_DATA_LABEL", "ZMIENNA_Memo1_DATA_MEMO01", "ZMIENNA_Memo1_DATA_MEMO02",
                   "ZMIENNA_Memo2_DATA_MEMO01", "ZMIENNA_Memo2_DATA_MEMO02",
                   "ZMIENNA_Wiersz_DATA_EDIT", "STALY_Koniec_DATA_LABEL"}));
    // For Ocn32, r=3 moves the box 2×20 down and c=2 moves it 100 across, so 100 20 190 40 becomes
    // 200 60 290 80.
    EXPECT_EQ(l->find("ZMIENNA_Ocn32_DATA_EDIT")->box, (Box{200, 60, 290, 80}));
    // For Lp13, r=11 is the third cell, so 0 20 40 40 moves 40 down.
    EXPECT_EQ(l->find("STALY_Lp13_DATA_LABEL")->box, (Box{0, 60, 40, 80}));
    // For MEMO02 of Memo2, c=2 adds 100 across and l=2 adds 15 down.
    EXPECT_EQ(l->find("ZMIENNA_Memo2_DATA_MEMO02")->box, (Box{200, 215, 290, 230}));
    EXPECT_EQ(l->find("ZMIENNA_Wiersz_DATA_EDIT")->box, (Box{510, 110, 550, 130}));
    // The blank holds the three rules of the second grid and the rule of row.part. The third rule,
    // for r=11, is 0 40 300 40 moved down 40.
    ASSERT_EQ(l->blank.size(), 4);
    EXPECT_EQ(l->blank[2].box, (Box{0, 80, 300, 80}));
    EXPECT_EQ(l->blank[3].box, (Box{500, 130, 560, 130}));

    // Columns: set inside a grid or an included part, they hold there only.
    EXPECT_EQ(l->find("ZMIENNA_Ocn21_DATA_EDIT")->column, 1);
    EXPECT_EQ(l->find("ZMIENNA_Memo2_DATA_MEMO01")->column, 2);
    EXPECT_EQ(l->find("ZMIENNA_Wiersz_DATA_EDIT")->column, 2);
    EXPECT_EQ(l->find("STALY_Lp12_DATA_LABEL")->column, 0);
    EXPECT_EQ(l->find("STALY_Koniec_DATA_LABEL")->column, 0);

    // A layout with two columns names its own table plus one table per column.
    EXPECT_EQ(l->tableNames(), QStringList({"t", "t_kol1", "t_kol2"}));
    EXPECT_EQ(l->calibRowsFor("t").size(), names.size());
    QStringList second;
    // A column table lists only that column's objects, in file order.
    for (const CalibEntry& e : l->calibRowsFor("t_kol2"))
        second << e.name;
    EXPECT_EQ(second, QStringList({"ZMIENNA_Ocn12_DATA_EDIT", "ZMIENNA_Ocn22_DATA_EDIT",
                                   "ZMIENNA_Ocn32_DATA_EDIT", "ZMIENNA_Memo2_DATA_MEMO01",
                                   "ZMIENNA_Memo2_DATA_MEMO02", "ZMIENNA_Wiersz_DATA_EDIT"}));
    // Past the column count there is no table, so the result is empty.
    EXPECT_TRUE(l->calibRowsFor("t_kol3").isEmpty());
}

TEST(LayoutParser, ReportsGridAndColumnFaultsWithTheirPlace) {
    const QString head = QStringLiteral("layout t\ncolumns 2\nscale 4.214 4.424\npage 1\n");
    const QString cell =
        QStringLiteral("text ZMIENNA_A{r}_DATA_EDIT 1 2 30 40 \"Arial\" 9 left -\n");
    const struct {
        QString body;
        const char* expected;
    } cases[] = {
        {"grid r=1..3 step 0 10\n" + cell, "t.layout:5: the grid has no \"end\""},
        {"end\n", "t.layout:5: \"end\" without a \"grid\""},
        {"grid r=1..3 step 0 10\ngrid c=1..2 step 10 0\nend\nend\n",
         "t.layout:6: a grid cannot stand inside a grid"},
        {"grid r=1..3 0 10\n" + cell + "end\n", "t.layout:5: expected: grid <i>=<from>..<to>"},
        {"grid r=1..3 step 0\n" + cell + "end\n", "t.layout:5: expected: grid"},
        {"grid r=3..1 step 0 10\n" + cell + "end\n", "the range 3..1 of r is empty"},
        {"grid r=1..2 step 0 10 r=1..2 step 10 0\n" + cell + "end\n", "the grid names r twice"},
        {"grid r=1..2 step 0 10\n# nothing\nend\n", "t.layout:5: the grid repeats nothing"},
        {"grid r=1..2 step 0 10\n" + QString(cell).replace("{r}", "{c}") + "end\n",
         "t.layout:6: the grid has no index c (grid cell r=1)"},
        {"grid r=1..2 step 0 10\n" + QString(cell).replace("{r}", "{r*2}") + "end\n",
         "a grid number is written {r}, {r+2} or {r:02}, not \"{r*2}\""},
        {"grid r=1..2 step 0 10\n" + QString(cell).replace("{r}", "{r") + "end\n",
         "a grid number is written"},
        {"grid r=1..2 step 0 10\npage 1\nend\n",
         "t.layout:6: \"page\" cannot stand in a grid (grid cell r=1)"},
        {"grid r=1..2 step 0 10\n\n" + QString(cell).replace("{r}", "") + "end\n",
         "t.layout:7: ZMIENNA_A_DATA_EDIT is placed twice (grid cell r=2)"},
        {"grid r=1..2 step 0 10 c=1..2 step 10 0\ncolumn {c}\ncolumn {r}{c}\nend\n",
         "t.layout:7: column 11 is not one of 1 to 2 (grid cell r=1, c=1)"},
        {"grid r=1..2 step 0 10\n" + QString(cell).replace("1 2 30 40", "1 50 30 40") + "end\n",
         "t.layout:6: the box 1 50 30 40 is empty (x1 < x2 and y1 < y2 needed) (grid cell r=1)"},
        {"include badgrid.part\n",
         "badgrid.part:3: expected: emblem|seal x1 y1 x2 y2 (grid cell r=1)"},
        {"include row.part 5\n", "t.layout:5: expected: include <file> [<dx> <dy>]"},
        {"columns 3\n", "a second \"columns\" statement"},
        {"column 3\n", "t.layout:5: column 3 is not one of 1 to 2"},
        {"column 1\n" + QString(cell).replace("{r}", ""),
         "t.layout: column 2 has no printed objects"},
    };
    // Each body must fail with a message that contains its place and, inside a grid, the cell.
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parse(head + c.body, error)) << c.expected;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected)))
            << "got: " << error.toStdString() << "\nwanted: " << c.expected;
    }
    QString error;
    // "column" is only valid after "columns", and "columns" accepts 1 to 9.
    EXPECT_FALSE(parse(QStringLiteral("layout t\npage 1\ncolumn 1\n"), error));
    EXPECT_TRUE(error.contains("t.layout:3: \"column\" needs \"columns <n>\" first"))
        << error.toStdString();
    EXPECT_FALSE(parse(QStringLiteral("layout t\ncolumns 12\n"), error));
    EXPECT_TRUE(error.contains("a page has 1 to 9 columns, not 12")) << error.toStdString();
}

// The blank is painted by code, stretched onto any picture size.
TEST(BlankPainter, PaintsTheBlankStretchedOntoThePicture) {
    // The red fill covers the top of the page, and the text control is not part of the blank.
    QString error;
    const std::optional<Layout> l = parse(QStringLiteral(R"(layout t
scale 4.214 4.424
page 1
fill 0 0 885 657 #ff0000
text ZMIENNA_A_STR1_DATA_EDIT 100 700 700 730 "Arial" 12 left -
)"),
                                          error);
    ASSERT_TRUE(l) << error.toStdString();
    // blankImage stretches page 1 onto whatever size it is given, here 716×1053.
    const QImage image = blankImage(*l, 1, QSize(716, 1053));
    EXPECT_EQ(image.size(), QSize(716, 1053));
    // A point near the top falls inside the stretched fill, while one near the bottom lies below
    // it and stays white.
    EXPECT_EQ(image.pixelColor(700, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(700, 1040), QColor(Qt::white));
    // Page 2 has no blank, so its picture is plain white.
    EXPECT_EQ(blankImage(*l, 2, QSize(10, 10)).pixelColor(5, 5), QColor(Qt::white));
    // boxOnPicture maps the fill's box: 885 across becomes 716, and 657 down becomes 527.
    EXPECT_EQ(l->boxOnPicture(Box{0, 0, 885, 657}, QSize(716, 1053)), QRect(0, 0, 716, 527));

    // The preview background holds the page in the preview's page rectangle.
    const QImage preview = previewImage(*l, 1);
    // In the preview background, the page sits in the portrait page rectangle: inside it near the
    // top is red, and outside it, at 10,10, is not white.
    EXPECT_EQ(preview.size(), QSize(1031, 1462));
    EXPECT_EQ(previewPageRect(Orientation::Portrait), QRect(74, 74, 883, 1314));
    EXPECT_EQ(preview.pixelColor(80, 80), QColor(Qt::red));
    EXPECT_EQ(preview.pixelColor(80, 1300), QColor(Qt::white));
    EXPECT_NE(preview.pixelColor(10, 10), QColor(Qt::white));
}

// The environment is empty, and the layouts directory receives only the files each case writes.
TEST(LayoutSet, ReadsTheNamedLayoutsAndRefusesStrayOrMisnamedFiles) {
    test::TempEnv env;
    const QString dir = env.path(QStringLiteral("layouts"));
    const QByteArray a = "layout a\ntwin a_bk\nscale 4.214 4.424\npage 1\nemblem 1 2 3 4\n";
    test::writeFile(dir + "/a.layout", a);
    // Only the tables named in the list are loaded, each from a file named after it.
    LayoutSet set = LayoutSet::load(dir, {"a"});
    ASSERT_TRUE(set.ok()) << set.error().toStdString();
    // A twin's name is listed as a table and leads to the same layout.
    EXPECT_EQ(set.tableNames(), QStringList({"a", "a_bk"}));
    EXPECT_EQ(set.find("a_bk"), &set.layouts().first());
    EXPECT_EQ(set.find("b"), nullptr);

    // The cases are: a file no listed table names, a name that differs from its file, a twin
    // clashing with another table, a missing file, and a parse error carrying its file and line.
    const struct {
        QStringList tables;
        QByteArray b;
        const char* expected;
    } cases[] = {
        {{"a"},
         "layout b\nscale 4.214 4.424\npage 1\nseal 1 2 3 4\n",
         "b.layout belongs to no document"},
        {{"a", "b"},
         "layout c\nscale 4.214 4.424\npage 1\nseal 1 2 3 4\n",
         "b.layout: the layout is named c, not b"},
        {{"a", "b"},
         "layout b\ntwin a_bk\nscale 4.214 4.424\npage 1\nseal 1 2 3 4\n",
         "the table a_bk is named twice"},
        {{"a", "b", "c"},
         "layout b\nscale 4.214 4.424\npage 1\nseal 1 2 3 4\n",
         "no file c.layout"},
        {{"a", "b"}, "layout b\npage 1\nseal 1 2 3\n", "b.layout:3: expected: emblem|seal"},
    };
    for (const auto& c : cases) {
        // b.layout is rewritten for every case, while a.layout stays as written above.
        test::writeFile(dir + "/b.layout", c.b);
        set = LayoutSet::load(dir, c.tables);
        // Any failure leaves the set with no layouts at all, not just the ones that read.
        EXPECT_FALSE(set.ok());
        EXPECT_TRUE(set.layouts().isEmpty());
        EXPECT_TRUE(set.error().contains(QString::fromUtf8(c.expected)))
            << "got: " << set.error().toStdString() << "\nwanted: " << c.expected;
    }
}
