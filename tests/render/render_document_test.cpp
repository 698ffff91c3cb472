// The document renderer: what each calibration row draws and on which page, the values it takes
// from the form, the preview backgrounds and tabs, and the failures that must leave the preview
// and the print state alone.
#include "datagen.h"
#include "forms/form_builder.h"
#include "layouts/document_catalogue.h"
#include "layouts/layout_set.h"
#include "render/drawing_primitives.h"
#include "render/render_document.h"
#include "render_fixture.h"
#include "store/calib_store.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/layout_forms.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace morv::test {
namespace {

using render::OpKind;
using render::preparePreviewBackgrounds;
using render::PreviewBackgrounds;
using render::RowAction;
using render::RowDispatch;

// ---------------------------------------------------------------------------------------------
// Row dispatch

TEST(RowDispatchRules, SubstringTestsInOrderPerLayoutFamily) {
    struct Case {
        int type;
        const char* name;
        RowDispatch expected;
    };
    const RowDispatch none;
    const auto text = [](int page, bool omit = false) {
        return RowDispatch{false, false, RowAction::Text, page, omit};
    };
    const RowDispatch dots1{false, false, RowAction::Dots, 1, false};
    const Case cases[] = {
        // Certificates: the page is in the name; no frames; no name without a page marker.
        {4, "ZMIENNA_Zachowanie_STR2_DATA_COMBOBOX", text(2)},
        {4, "STALY_Tytul_STR3_DATA_LABEL", text(3)},
        {4, "ZMIENNA_Uwagi_DATA_EDIT", none},
        {4, "KROPKI_Uwagi_STR3_LINIA_Z_KROPEK", {false, false, RowAction::Dots, 3, false}},
        {4, "GRAFIKA: RAMKA 01", none},
        {4, "GRAFIKA: ORZELEK", {true, false, RowAction::None, 1, false}},
        {4, "GRAFIKA: PIECZATKA", {false, true, RowAction::None, 1, false}},
        // The mark tests do not stop the tests after them.
        {0, "GRAFIKA: ORZELEK_STR2_DATA_LABEL", {true, false, RowAction::Text, 2, false}},
        {4, "ZMIENNA_SzkolaWE_STR1_DATA_EDIT", text(1, true)},
        {5, "ZMIENNA_UrWE_STR1_DATA_EDIT", text(1, true)},
        {4, "ZMIENNA_SzkolaWE_STR2_DATA_EDIT", text(2)},
        {4, "ZMIENNA_SzkolaWE_STR1_DATA_COMBOBOX", text(1)},
        {4, "ZMIENNA_Szczegolne1_DATA_MEMO01", none},
        // The parent-meeting list: one page, no frames, marks or memos.
        {8, "KROPKI_Ocena_LINIA_Z_KROPEK", dots1},
        {8, "ZMIENNA_Semestr_DATA_COMBOBOX", text(1)},
        {8, "ZMIENNA_Ocena_STR2_DATA_EDIT", text(1)},
        {8, "GRAFIKA: RAMKA 01", none},
        {8, "GRAFIKA: ORZELEK", none},
        {8, "ZMIENNA_Uwagi_DATA_MEMO01", none},
        // The record sheet: a certificate's page marker means nothing there.
        {42, "ZMIENNA_Ocena_STR2_DATA_EDIT", text(1)},
        {9, "GRAFIKA: RAMKA 03", {false, false, RowAction::Frame, 1, false}},
        {10, "GRAFIKA: ORZELEK", none},
        {44, "GRAFIKA: PIECZATKA", none},
        {39, "KROPKI_Rok_LINIA_Z_KROPEK", dots1},
        {42, "ZMIENNA_Szczegolne1_DATA_MEMO01", {false, false, RowAction::MemoLine, 1, false}},
        {41, "ZMIENNA_SzkolaWE_STR1_DATA_EDIT", text(1)},
        {45, "ZMIENNA_Ocena_STR1_DATA_EDIT", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.name);
        const RowDispatch d = render::dispatchRow(c.type, QString::fromLatin1(c.name));
        EXPECT_EQ(d.emblem, c.expected.emblem);
        EXPECT_EQ(d.seal, c.expected.seal);
        EXPECT_EQ(int(d.action), int(c.expected.action));
        if (c.expected.action != RowAction::None) {
            EXPECT_EQ(d.page, c.expected.page);
        }
        EXPECT_EQ(d.omitWhenEmpty, c.expected.omitWhenEmpty);
    }
}

// The family each catalogue row names is the one its layout is drawn as: every row of its
// calibration table draws something, and only the certificates have three pages.
TEST(RowDispatchRules, EveryCatalogueRowDrawsEveryObjectOfItsLayout) {
    const layouts::LayoutSet& set = layouts::builtinLayouts();
    ASSERT_TRUE(set.ok()) << set.error().toStdString();
    for (const layouts::DocumentType& row : layouts::documentTypes()) {
        SCOPED_TRACE(row.table.toStdString());
        EXPECT_EQ(row.family == layouts::Family::Certificate, row.pages == 3);
        const layouts::Layout* layout = set.find(row.table);
        if (!row.hasLayout)
            continue;
        ASSERT_NE(layout, nullptr);
        for (const CalibEntry& entry : layout->calibRowsFor(row.table)) {
            const RowDispatch d = render::dispatchRow(row.renderType, entry.name);
            EXPECT_TRUE(d.action != RowAction::None || d.emblem || d.seal)
                << entry.name.toStdString();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Renders against a calibration file of the test's own

void writeCalibTable(const QString& path, const QString& table, const CalibList& rows) {
    sql::Db db(path);
    db.execDML(QStringLiteral("DROP TABLE IF EXISTS %1").arg(sql::quoteIdentifier(table)));
    datagen::writeCalibrationTable(db, table, rows);
}

// Row n of a test table: a box of its own, 30 pixels further down per row.
CalibList rowsNamed(const QStringList& names) {
    CalibList rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append(calibRow(names[i], 100, 40 + 30 * i, 400, 60 + 30 * i));
    return rows;
}

QStringList namesOf(const CalibList& rows) {
    QStringList out;
    for (const CalibEntry& e : rows)
        out << e.name;
    return out;
}

// What a page holds, one word per operation: "text" for a text, "line@y" for a line, "dots",
// "frame", "image", "emblem".
QStringList describe(const render::PagePicture& page) {
    QStringList out;
    for (const render::DrawOp& op : page.ops()) {
        switch (op.kind) {
        case OpKind::Text:
            out << op.text;
            break;
        case OpKind::Dots:
            out << QStringLiteral("dots");
            break;
        case OpKind::Line:
            out << QStringLiteral("line@%1").arg(op.from.y());
            break;
        case OpKind::Outline:
            out << QStringLiteral("frame");
            break;
        case OpKind::Image:
            out << QStringLiteral("image");
            break;
        case OpKind::Vector:
            out << QStringLiteral("emblem");
            break;
        case OpKind::Nested:
            out << QStringLiteral("nested");
            break;
        }
    }
    return out;
}

class DocumentRender : public ::testing::Test {
protected:
    DocumentRender() {
        ErrorStream es;
        EXPECT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
        calibPath = strFunGetCalibFilePath(es, false);
        grafika = strFunGetMainDirPath(es) + QStringLiteral("/grafika/");
        ctx.view = &view;
        render::vFunGraphicCreatePages(ctx);
    }

    bool render(const forms::DocumentForm* f, RenderMode mode, int type, int pages) {
        // As the program's renderer does: the page count of a drawn render goes to the print.
        const render::RenderResult drawn =
            render::vFunRenderDocument(ctx, listCalib, f, mode, type, pages);
        if (drawn)
            pageCount = drawn.pageCount;
        return drawn.drawn;
    }
    QStringList page(int n) const { return describe(ctx.pageMetafile[n - 1]); }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    ErrorStream errors;
    render::RenderContext ctx{errors};
    RecordingView view;
    CalibList listCalib;
    int pageCount = 0;
    QString calibPath;
    QString grafika;
    forms::DocumentForm form{QStringLiteral("TEST"), QStringLiteral("Test")};
    forms::FormBuilder build{form};
};

TEST_F(DocumentRender, RecordSheetRowsAllGoToPageOneAndMemoRowsTakeLinesInRowOrder) {
    build.edit(QStringLiteral("ZMIENNA_Ocena_STR2_DATA_EDIT"));
    build.memo(QStringLiteral("ZMIENNA_A_DATA_MEMO"));
    build.memo(QStringLiteral("ZMIENNA_B_DATA_MEMO"));
    build.memo(QStringLiteral("ZMIENNA_C_DATA_MEMO"));
    form.setText(u"ZMIENNA_Ocena_STR2_DATA_EDIT", QStringLiteral("dobry"));
    form.setText(u"ZMIENNA_A_DATA_MEMO", QStringLiteral("a0\na1\na2"));
    form.setText(u"ZMIENNA_B_DATA_MEMO", QStringLiteral("b0"));
    form.setText(u"ZMIENNA_C_DATA_MEMO", QStringLiteral("c0\nc1"));
    writeCalibTable(
        calibPath, QStringLiteral("arkusz_str2b_4b"),
        rowsNamed({
            QStringLiteral("ZMIENNA_Ocena_STR2_DATA_EDIT"), QStringLiteral("GRAFIKA: ORZELEK"),
            QStringLiteral("ZMIENNA_A_DATA_MEMO01"), QStringLiteral("ZMIENNA_A_DATA_MEMO02"),
            QStringLiteral("ZMIENNA_B_DATA_MEMO01"),
            QStringLiteral("GRAFIKA: RAMKA 01"), // other rows do not break a memo
            QStringLiteral("ZMIENNA_A_DATA_MEMO03"),
            QStringLiteral("ZMIENNA_Brak_DATA_MEMO01"), // no such memo: skipped
            QStringLiteral("ZMIENNA_C_DATA_MEMO01"), QStringLiteral("ZMIENNA_C_DATA_MEMO02"),
            QStringLiteral("ZMIENNA_C_DATA_MEMO03"),  // past the last line: empty
            QStringLiteral("ZMIENNA_Brak_DATA_EDIT"), // no such control: nothing
        }));

    ctx.options.strikeEmpty = true;
    ASSERT_TRUE(render(&form, RenderMode::Print, 42, 1));
    // Row 10 (y2 = 360) is the third line of a two-line memo: the strike line for empties.
    EXPECT_EQ(
        page(1),
        (QStringList{QStringLiteral("dobry"), QStringLiteral("a0"), QStringLiteral("a1"),
                     QStringLiteral("b0"), QStringLiteral("frame"), QStringLiteral("a0"),
                     QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("line@350")}));
    EXPECT_TRUE(page(2).isEmpty());
    EXPECT_EQ(listCalib.size(), 12);

    ctx.options.strikeEmpty = false;
    ASSERT_TRUE(render(&form, RenderMode::Print, 42, 1));
    EXPECT_FALSE(page(1).contains(QStringLiteral("line@350")));
}

TEST_F(DocumentRender, CertificateRowsNeedTheirPageMarkerAndEmptyValuesFollowTheStrikeRule) {
    const QStringList names = {
        QStringLiteral("ZMIENNA_Uwagi_DATA_EDIT"),         // no page marker: nothing
        QStringLiteral("GRAFIKA: RAMKA 01"),               // no frames on certificates
        QStringLiteral("ZMIENNA_SzkolaWE_STR1_DATA_EDIT"), // empty: not even struck
        QStringLiteral("ZMIENNA_UrWE_STR1_DATA_EDIT"),     // empty: not even struck
        QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"),    // empty: struck (y2 = 180)
        QStringLiteral("ZMIENNA_ZakRoz_STR2_DATA_EDIT"),   // one blank: drawn, not struck
        QStringLiteral("ZMIENNA_Ocena_STR3_DATA_COMBOBOX"),
        QStringLiteral("STALY_Tytul_STR1_DATA_LABEL"),
    };
    for (const QString& name : {names[0], names[2], names[3], names[4], names[5]})
        build.edit(name);
    build.combo(names[6], {});
    build.label(names[7], QStringLiteral("ŚWIADECTWO"));
    form.setText(names[0], QStringLiteral("uwagi"));
    form.setText(names[5], QStringLiteral(" "));
    form.setText(names[6], QStringLiteral("celujący"));
    writeCalibTable(calibPath, QStringLiteral("klasa1_3a"), rowsNamed(names));

    ASSERT_TRUE(render(&form, RenderMode::Print, 4, 3));
    EXPECT_EQ(page(1), (QStringList{QStringLiteral("line@170"), QStringLiteral("ŚWIADECTWO")}));
    EXPECT_EQ(page(2), QStringList{QStringLiteral(" ")});
    EXPECT_EQ(page(3), QStringList{QStringLiteral("celujący")});

    // Strike option off: an empty field is simply blank.
    ctx.options.strikeEmpty = false;
    ASSERT_TRUE(render(&form, RenderMode::Print, 4, 3));
    EXPECT_EQ(page(1), QStringList{QStringLiteral("ŚWIADECTWO")});

    // With "Wyłącz kropki" the "_bk" table is read and the strike line sits 15 pixels up.
    ctx.options.strikeEmpty = true;
    ctx.options.noDots = true;
    writeCalibTable(calibPath, QStringLiteral("klasa1_3a_bk"), rowsNamed(names.mid(0, 5)));
    ASSERT_TRUE(render(&form, RenderMode::Print, 4, 3));
    EXPECT_EQ(page(1), QStringList{QStringLiteral("line@165")});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Puts the user's own bitmap in place of the one at path. The per-user bitmaps of the test
// folder are links to the one installed copy that every test reads: the link is replaced,
// never written through.
bool replaceBitmap(const QImage& image, const QString& path) {
    QFile::remove(path);
    return image.save(path);
}

TEST_F(DocumentRender,
       PreviewShowsTheBlankFormBitmapsAndOnlyThreePageDocumentsShowTabsTwoAndThree) {
    writeCalibTable(calibPath, QStringLiteral("wywiadowka"),
                    rowsNamed({QStringLiteral("ZMIENNA_Ocena_DATA_EDIT")}));
    // A background of a size no other has, to see which one was loaded.
    QImage list(40, 30, QImage::Format_RGB32);
    list.fill(Qt::yellow);
    ASSERT_TRUE(replaceBitmap(list, grafika + QStringLiteral("wywiadowka_prw.bmp")));

    ASSERT_TRUE(render(&form, RenderMode::Preview, 8, 1));
    EXPECT_EQ(view.extraPagesVisible.last(), false);
    EXPECT_EQ(view.images[0].size(), QSize(40, 30));
    EXPECT_FALSE(ctx.passOpen());

    ASSERT_TRUE(render(&form, RenderMode::Preview, 4, 3));
    EXPECT_EQ(view.extraPagesVisible.last(), true);
    const QImage installed(grafika + QStringLiteral("sw_str1_prw.bmp"));
    ASSERT_FALSE(installed.isNull());
    EXPECT_EQ(view.images[0].size(), installed.size());
    EXPECT_EQ(pageCount, 3);
    EXPECT_FALSE(ctx.printMode);

    // A missing background leaves the image as it was; the page is drawn over it again.
    ASSERT_TRUE(QFile::remove(grafika + QStringLiteral("sw_str2_prw.bmp")));
    view.images[1] = list;
    ASSERT_TRUE(render(&form, RenderMode::Preview, 4, 3));
    EXPECT_EQ(view.images[1].size(), QSize(40, 30));

    // A picture read once is not read again, unless the file changed: the user's own wins.
    ASSERT_TRUE(render(&form, RenderMode::Preview, 8, 1));
    EXPECT_EQ(view.images[0].size(), QSize(40, 30));
    QImage own(50, 20, QImage::Format_RGB32);
    own.fill(Qt::green);
    ASSERT_TRUE(replaceBitmap(own, grafika + QStringLiteral("wywiadowka_prw.bmp")));
    ASSERT_TRUE(render(&form, RenderMode::Preview, 8, 1));
    EXPECT_EQ(view.images[0].size(), QSize(50, 20));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Bitmaps decoded beforehand on their own thread are those the files hold when a preview shows
// them: one replaced or removed meanwhile is not shown as it was.
TEST_F(DocumentRender, BitmapsDecodedBeforehandAreTheFilesAsTheyAreWhenShown) {
    writeCalibTable(calibPath, QStringLiteral("wywiadowka"),
                    rowsNamed({QStringLiteral("ZMIENNA_Ocena_DATA_EDIT")}));
    const QString list = grafika + QStringLiteral("wywiadowka_prw.bmp");
    const QImage installed(grafika + QStringLiteral("sw_str1_prw.bmp"));
    ASSERT_FALSE(installed.isNull());
    preparePreviewBackgrounds(ctx, {QStringLiteral("wywiadowka_prw.bmp"),
                                    QStringLiteral("sw_str1_prw.bmp"),
                                    QStringLiteral("sw_str2_prw.bmp")});
    // They are decoded in order: with the second one there, the first one is decoded too.
    EXPECT_EQ(ctx.backgrounds.image(grafika + QStringLiteral("sw_str1_prw.bmp")).size(),
              installed.size());
    QImage own(50, 20, QImage::Format_RGB32);
    own.fill(Qt::green);
    ASSERT_TRUE(replaceBitmap(own, list));
    ASSERT_TRUE(QFile::remove(grafika + QStringLiteral("sw_str2_prw.bmp")));

    ASSERT_TRUE(render(&form, RenderMode::Preview, 8, 1));
    EXPECT_EQ(view.images[0].size(), QSize(50, 20));
    EXPECT_EQ(view.images[0].pixel(0, 0), QColor(Qt::green).rgb());
    view.images[1] = own;
    ASSERT_TRUE(render(&form, RenderMode::Preview, 4, 3));
    EXPECT_EQ(view.images[0].size(), installed.size());
    EXPECT_EQ(view.images[1].size(), QSize(50, 20)); // missing: left as it was
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Going while its bitmaps are still being decoded waits for nothing it does not need.
TEST(PreviewBitmaps, AContextGoingWhileDecodingEndsCleanly) {
    QTemporaryDir dir;
    QImage big(2000, 2000, QImage::Format_RGB32);
    big.fill(Qt::white);
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths.append(dir.filePath(QStringLiteral("b%1.bmp").arg(i)));
        ASSERT_TRUE(big.save(paths.last()));
    }
    {
        PreviewBackgrounds backgrounds;
        backgrounds.prepare(paths);
        EXPECT_EQ(backgrounds.image(paths[0]).size(), big.size());
    }
    PreviewBackgrounds backgrounds;
    backgrounds.prepare(paths);
}

TEST_F(DocumentRender, AFailedRenderReportsAndLeavesPreviewPrintFlagAndPageCountAlone) {
    ASSERT_TRUE(render(&form, RenderMode::Print, 4, 3));
    ASSERT_TRUE(render(&form, RenderMode::Preview, 6, 3));
    const QImage shown = view.images[0];
    ASSERT_FALSE(shown.isNull());
    const QList<render::DrawOp> pageBefore = ctx.pageMetafile[0].ops();
    ASSERT_FALSE(pageBefore.isEmpty()); // the dotted lines of the layout
    ctx.printMode = true;
    pageCount = 7;

    // A type outside 0 to 44: a warning; the pass it opened is closed on empty pages and the
    // rows of the last layout are gone.
    ASSERT_FALSE(listCalib.isEmpty());
    EXPECT_FALSE(render(&form, RenderMode::Preview, 45, 1));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Niepoprawny typ świadectwa"));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(ctx.passOpen());
    EXPECT_TRUE(ctx.pageMetafile[0].isEmpty());
    EXPECT_TRUE(listCalib.isEmpty());
    EXPECT_EQ(view.images[0], shown);
    EXPECT_TRUE(ctx.printMode);
    EXPECT_EQ(pageCount, 7);

    // The calibration file gone: the data store's reason after the renderer's sentence.
    ASSERT_TRUE(QFile::remove(calibPath));
    EXPECT_FALSE(render(&form, RenderMode::Preview, 4, 3));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(
        dialogs.messages[1].text,
        QStringLiteral("Błąd podczas próby wczytania danych kalibracji.\n\nPlik nie istnieje: "
                       "\n") +
            calibPath);
    EXPECT_EQ(dialogs.messages[1].icon, MsgIcon::Error);
    EXPECT_FALSE(ctx.passOpen());
    EXPECT_TRUE(ctx.pageMetafile[0].isEmpty());
    EXPECT_EQ(view.images[0], shown);
    EXPECT_TRUE(ctx.printMode);
    EXPECT_EQ(pageCount, 7);
}

TEST_F(DocumentRender, RowsAreReadAgainWhenTheFileChangesOrItsWriterSaysSo) {
    ASSERT_TRUE(render(&form, RenderMode::Print, 8, 1));
    const CalibList first = listCalib;
    ASSERT_FALSE(first.isEmpty());
    CalibEntry moved = first[0];
    moved.x1 += 5;

    // A row written in place within one tick of the file system's clock: the file keeps its
    // size and time. The rows read before stay until the writer says it wrote.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(calibPath).constData(), &before), 0);
    ErrorStream es;
    ASSERT_TRUE(bFunSqlCalibUpdateValue(es, calibPath, QStringLiteral("wywiadowka"), moved));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(calibPath).constData(), times, 0), 0);
    ASSERT_TRUE(render(&form, RenderMode::Print, 8, 1));
    EXPECT_EQ(listCalib[0].x1, first[0].x1);
    ctx.calibration.forget();
    ASSERT_TRUE(render(&form, RenderMode::Print, 8, 1));
    EXPECT_EQ(listCalib[0].x1, first[0].x1 + 5);

    // Another file put in its place (an import, a restore) is read at once.
    ASSERT_TRUE(QFile::remove(calibPath));
    ASSERT_TRUE(QFile::copy(strFunGetCalibFilePath(es, true), calibPath));
    ASSERT_TRUE(render(&form, RenderMode::Print, 8, 1));
    EXPECT_EQ(listCalib[0].x1, first[0].x1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The installed layout of the class-year certificates, on a form filled through the engine

class InstalledCertificate : public DocumentRender {
protected:
    InstalledCertificate() {
        layout = layouts::builtinLayouts().find(QStringLiteral("klasa1_3a"));
        EXPECT_NE(layout, nullptr);
        filled = formForLayout(*layout, [](const layouts::LayoutObject&, int i) {
            return QStringLiteral("W%1").arg(i);
        });
    }
    // The value each text object of the layout shows.
    QString valueOf(const layouts::LayoutObject& o) const { return filled->text(o.name); }

    const layouts::Layout* layout = nullptr;
    std::unique_ptr<forms::DocumentForm> filled;
};

TEST_F(InstalledCertificate, EveryCalibratedObjectLandsOnItsPageInItsBox) {
    ASSERT_TRUE(render(filled.get(), RenderMode::Print, 4, 3));
    EXPECT_EQ(namesOf(listCalib), namesOf(layout->calibRowsFor(QStringLiteral("klasa1_3a"))));
    EXPECT_TRUE(ctx.printMode);
    EXPECT_EQ(pageCount, 3);

    int texts = 0, dots = 0, marks = 0;
    for (const layouts::LayoutObject& o : layout->objects) {
        SCOPED_TRACE(o.name.toStdString());
        const QList<render::DrawOp>& ops = ctx.pageMetafile[o.page - 1].ops();
        using Kind = layouts::LayoutObject::Kind;
        if (o.kind == Kind::Text) {
            const QString value = valueOf(o);
            const auto it = std::find_if(ops.begin(), ops.end(), [&](const render::DrawOp& op) {
                return op.kind == OpKind::Text && op.text == value;
            });
            ASSERT_NE(it, ops.end());
            EXPECT_EQ(it->rect.left, o.box.x1);
            EXPECT_EQ(it->rect.right, o.box.x2);
            EXPECT_EQ(it->rect.bottom, o.box.y2);
            ++texts;
        } else if (o.kind == Kind::Dots) {
            const bool found = std::any_of(ops.begin(), ops.end(), [&](const render::DrawOp& op) {
                return op.text == QStringLiteral(".") && op.rect.left == o.box.x1 &&
                       op.rect.top == o.box.y2 - 14;
            });
            EXPECT_TRUE(found);
            ++dots;
        } else {
            // The emblem and the seal, printed on page 1 only.
            const OpKind kind = o.kind == Kind::Emblem ? OpKind::Vector : OpKind::Image;
            const bool found = std::any_of(ops.begin(), ops.end(), [&](const render::DrawOp& op) {
                return op.kind == kind &&
                       op.rect == render::GdiRect{o.box.x1, o.box.y1, o.box.x2, o.box.y2};
            });
            EXPECT_TRUE(found);
            EXPECT_EQ(o.page, 1);
            ++marks;
        }
    }
    EXPECT_GT(texts, 100);
    EXPECT_GT(dots, 0);
    EXPECT_EQ(marks, 2);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(InstalledCertificate, WithoutDotsTheTwinTableIsDrawnAndThePreviewShowsNoMarks) {
    ctx.options.noDots = true;
    ASSERT_TRUE(render(filled.get(), RenderMode::Preview, 4, 3));
    EXPECT_EQ(namesOf(listCalib), namesOf(layout->calibRowsFor(QStringLiteral("klasa1_3a_bk"))));
    for (int p = 1; p <= 3; ++p)
        for (const render::DrawOp& op : ctx.pageMetafile[p - 1].ops()) {
            EXPECT_NE(op.text, QStringLiteral("."));
            // Texts, and outlines of the values too wide for their boxes.
            EXPECT_TRUE(op.kind == OpKind::Text ||
                        (op.kind == OpKind::Outline && op.color == render::kOverflowOutlineColor));
        }
    EXPECT_EQ(view.extraPagesVisible.last(), true);
    EXPECT_EQ(view.changed.size(), 3);
}

// The installed layouts, filled with Polish texts long enough to be spread over their boxes
// (every third text is), recorded once by a renderer that keeps its fonts' metrics between renders
// (used for every layout before) and once by one that measures every text anew: the pictures are
// the same.
TEST_F(DocumentRender, KeptFontMetricsRecordTheSamePagesAsMeasuringAnew) {
    const QString words[] = {QStringLiteral("Zespół Szkół Mechanicznych im. gen. Józefa Bema"),
                             QStringLiteral("bardzo dobry"), QStringLiteral("ŻÓŁW i ĆMA"),
                             QStringLiteral("udział w olimpiadzie z języka polskiego i historii")};
    std::vector<std::pair<const layouts::Layout*, std::unique_ptr<forms::DocumentForm>>> filled;
    for (const layouts::Layout& layout : layouts::builtinLayouts().layouts()) {
        // The record-sheet pages with memos need the program's own forms.
        if (std::any_of(layout.objects.begin(), layout.objects.end(),
                        [](const auto& o) { return o.name.contains(QLatin1String("_DATA_MEMO")); }))
            continue;
        filled.emplace_back(&layout,
                            formForLayout(layout, [&](const layouts::LayoutObject&, int i) {
                                return words[i % 4] + QStringLiteral(" %1 r.").arg(i);
                            }));
    }
    ASSERT_GE(filled.size(), 10);
    {
        // Every third text spread over its box, as the editor's "JUSTYFIKACJA" sets it.
        sql::Db db(calibPath);
        for (const QString& table : db.tableNames())
            db.execDML(QStringLiteral("UPDATE ") + sql::quoteIdentifier(table) +
                       QStringLiteral(" SET font_align = 3 WHERE rowid % 3 = 0"));
    }
    ErrorStream anewErrors;
    render::RenderContext anew{anewErrors};
    anew.fontCache.reset();
    CalibList anewRows;
    auto renderBoth = [&](const layouts::Layout& layout, const forms::DocumentForm& form) {
        const auto table = layouts::findCalibrationTable(layout.table);
        ASSERT_TRUE(table && table->type) << layout.table.toStdString();
        const int type = table->type->renderType;
        EXPECT_TRUE(render(&form, RenderMode::Print, type, 3)) << layout.table.toStdString();
        EXPECT_TRUE(render::vFunRenderDocument(anew, anewRows, &form, RenderMode::Print, type, 3));
    };
    for (const auto& [layout, form] : filled)
        renderBoth(*layout, *form);
    int spread = 0;
    for (const auto& [layout, form] : filled) {
        SCOPED_TRACE(layout->table.toStdString());
        renderBoth(*layout, *form);
        for (int p = 0; p < 3; ++p) {
            const QList<render::DrawOp>& kept = ctx.pageMetafile[p].ops();
            const QList<render::DrawOp>& measured = anew.pageMetafile[p].ops();
            ASSERT_EQ(kept.size(), measured.size());
            for (qsizetype i = 0; i < kept.size(); ++i) {
                const render::DrawOp& a = kept[i];
                const render::DrawOp& b = measured[i];
                EXPECT_EQ(a.kind, b.kind);
                EXPECT_EQ(a.rect, b.rect) << a.text.toStdString();
                EXPECT_EQ(a.origin, b.origin) << a.text.toStdString();
                EXPECT_EQ(a.text, b.text);
                EXPECT_EQ(a.font, b.font);
                EXPECT_EQ(a.from, b.from);
                EXPECT_EQ(a.to, b.to);
                EXPECT_EQ(a.count, b.count);
                EXPECT_EQ(a.clip, b.clip);
                spread += a.kind == OpKind::Text && a.text == QStringLiteral(" ");
            }
        }
    }
    EXPECT_GT(spread, 0); // spread texts were measured word by word
}

} // namespace
} // namespace morv::test
