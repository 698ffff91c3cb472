/*
 * Tests vFunGraphicDrawMark, which draws the emblem (an EMF file) or the seal (a JPEG) from the
 * user's grafika folder into a calibration row's box. In print mode a valid file records one
 * operation per call, a vector for the emblem and an image for the seal, in the row's rectangle. A
 * missing, garbage or half-cut file records nothing; it shows an error dialog, writes to the error
 * stream and adds a log entry, every time the row is drawn. In preview mode nothing is drawn or
 * reported. The last test replays the page and measures where the ink falls.
 */
#include "render_fixture.h"

#include "datagen.h"
#include "render/emf_player.h"
#include "store/error_log.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

using namespace morv;
using namespace morv::render;
using morv::test::calibRow;
using morv::test::OpenPass;

namespace {

// The four conditions the mark file can be in; Missing means no file is written at all.
enum class FileState { Valid, Missing, Garbage, Truncated };

QByteArray contentFor(MarkKind kind, FileState state) {
    const QByteArray valid = kind == MarkKind::Emblem ? datagen::emblemEmf() : datagen::sealJpeg();
    switch (state) {
    case FileState::Valid:
        return valid;
    case FileState::Garbage:
        // A buffer of one repeated byte, which is neither a metafile nor a JPEG.
        return QByteArray(5000, '\x5A');
    case FileState::Truncated:
        // A valid file cut in the middle.
        return valid.left(valid.size() / 2);
    case FileState::Missing:
        break;
    }
    // Missing leaves the loop and returns an empty array, which the caller never writes.
    return {};
}

} // namespace

TEST(DrawMark, PrintRenderDrawsTheFileOrReportsIt) {
    const QString names[] = {QStringLiteral("orzel.emf"), QStringLiteral("m_p.jpg")};
    for (MarkKind kind : {MarkKind::Emblem, MarkKind::Seal}) {
        for (FileState state :
             {FileState::Valid, FileState::Missing, FileState::Garbage, FileState::Truncated}) {
            // Encodes the case as kind times ten plus state; for example, the seal's second kind
            // value (1) with Garbage (2) shows 12.
            SCOPED_TRACE(int(kind) * 10 + int(state));
            test::TempEnv env;
            test::ScriptedDialogs dialogs;
            // names is indexed by the kind, so the emblem reads orzel.emf and the seal reads
            // m_p.jpg.
            const QString path = env.userDir() + QStringLiteral("/grafika/") + names[int(kind)];
            if (state != FileState::Missing)
                test::writeFile(path, contentFor(kind, state));
            OpenPass pass;
            pass.ctx.printMode = true;
            const CalibEntry row = calibRow(QStringLiteral("GRAFIKA: X"), 50, 60, 250, 300);
            // Twice: a row that fails reports itself every time, and drawing goes on.
            for (int i = 0; i < 2; ++i)
                vFunGraphicDrawMark(pass.ctx, kind, row, pass.canvas(), row.name);

            if (state == FileState::Valid) {
                // Two calls, one operation each.
                ASSERT_EQ(pass.ops().size(), 2);
                const DrawOp& op = pass.ops()[0];
                EXPECT_EQ(op.kind, kind == MarkKind::Emblem ? OpKind::Vector : OpKind::Image);
                EXPECT_EQ(op.rect, (GdiRect{50, 60, 250, 300}));
                EXPECT_TRUE(dialogs.messages.isEmpty());
                continue;
            }
            EXPECT_TRUE(pass.ops().isEmpty());
            // The message is the reason, a blank line and the full path. The dialog, the error
            // stream and the first log entry must all carry this same text.
            const QString text =
                (state == FileState::Missing ? QStringLiteral("Plik nie istnieje.\n\n")
                                             : QStringLiteral("Nie można odczytać pliku.\n\n")) +
                path;
            ASSERT_EQ(dialogs.messages.size(), 2);
            EXPECT_EQ(dialogs.messages[0].text, text);
            EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Bład"));
            EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
            EXPECT_EQ(pass.errors.text(), text);
            ErrorStream es;
            LogList log;
            ASSERT_TRUE(bFunSqlGetLogsData(es, log));
            // One log entry per call: a failing row logs every time it is drawn.
            ASSERT_EQ(log.size(), 2);
            EXPECT_EQ(log[0].fun, QStringLiteral("vFunGraphicDrawMark()"));
            EXPECT_EQ(log[0].info, text);
        }
    }
}

TEST(DrawMark, PreviewDrawsNothingAndReportsNothing) {
    test::TempEnv env;
    test::ScriptedDialogs dialogs;
    OpenPass pass;
    // Preview mode: the files are never opened, so their absence raises no message.
    pass.ctx.printMode = false;
    for (MarkKind kind : {MarkKind::Emblem, MarkKind::Seal})
        vFunGraphicDrawMark(pass.ctx, kind,
                            calibRow(QStringLiteral("GRAFIKA: ORZELEK"), 0, 0, 9, 9), pass.canvas(),
                            QStringLiteral("GRAFIKA: ORZELEK"));
    EXPECT_TRUE(pass.ops().isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(DrawMark, StretchedIntoItsBoxOnReplay) {
    test::TempEnv env;
    test::ScriptedDialogs dialogs;
    test::writeFile(env.userDir() + QStringLiteral("/grafika/orzel.emf"), datagen::emblemEmf());
    test::writeFile(env.userDir() + QStringLiteral("/grafika/m_p.jpg"), datagen::sealJpeg());
    OpenPass pass;
    pass.ctx.printMode = true;
    vFunGraphicDrawMark(pass.ctx, MarkKind::Emblem, calibRow(QString(), 100, 100, 300, 300),
                        pass.canvas(), QStringLiteral("E"));
    vFunGraphicDrawMark(pass.ctx, MarkKind::Seal, calibRow(QString(), 400, 100, 600, 300),
                        pass.canvas(), QStringLiteral("S"));
    graphicEndPages(pass.ctx);
    const QImage page = pass.ctx.pageMetafile[0].toImage(1.0);
    // Ink is measured only in the left part of the page, so the seal to the right does not widen
    // the emblem's bounds.
    const QRect emblem = test::inkBounds(page.copy(0, 0, 350, 400));
    EXPECT_GE(emblem.left(), 100);
    EXPECT_LE(emblem.right(), 300);
    EXPECT_GT(emblem.width(), 180); // the eagle fills its box
    // The bounds of the right part are shifted back by 350 into page coordinates. The seal must
    // reach its box's left, right and top edges within 3 pixels.
    const QRect seal = test::inkBounds(page.copy(350, 0, 400, 400)).translated(350, 0);
    EXPECT_NEAR(seal.left(), 400, 3);
    EXPECT_NEAR(seal.right(), 599, 3);
    EXPECT_NEAR(seal.top(), 100, 3);
}
