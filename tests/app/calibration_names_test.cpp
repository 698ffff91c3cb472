// "Importuj ustawienia kalibracji" with a file in which an object has an empty name: no object
// of the program is called so, and the renderer would find no control by it. The file is refused
// with the table and the row named, and the user's calibration stays as it was.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "platform/file_ops.h"
#include "store/calib_import.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QAction>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace morv::test {
namespace {

TEST(CalibrationNames, AnObjectWithAnEmptyNameIsRefusedInEveryTableItMeets) {
    TempEnv env{true};
    ScriptedDialogs dialogs;
    ErrorStream es;
    ASSERT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
    const QString calib = strFunGetCalibFilePath(es, false);
    ProgramWindows windows;
    windows.FGlowna().bCloseNoAsk = true;
    const QByteArray own = readFile(calib);

    // A table of a document the user prints, and a table of an older edition of the blanks.
    for (const char* table : {"klasa1_3a", "arkusz_str3_kol2"}) {
        SCOPED_TRACE(table);
        const QString chosen = env.path(QStringLiteral("pusta_nazwa_%1.sqset").arg(table));
        ASSERT_EQ(fileops::copyFile(calib, chosen, false), 0);
        {
            sql::Db db(chosen);
            db.execDML(QStringLiteral("UPDATE %1 SET name = '' WHERE rowid = 2").arg(table));
        }
        dialogs.messages.clear();
        dialogs.fileAnswers.push_back(chosen);
        QAction* import = windows.FGlowna().menuBar()->findChild<QAction*>(
            QStringLiteral("Importujustawieniakalibracji1"));
        ASSERT_NE(import, nullptr);
        import->trigger();

        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString said = dialogs.messages[0].text;
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(
            said.startsWith(QStringLiteral("Wybrany plik nie jest plikiem kalibracji:\n") + chosen))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromLatin1(table)) &&
                    said.contains(QStringLiteral("w wierszu 2")))
            << said.toStdString();
        EXPECT_EQ(readFile(calib), own);
        EXPECT_FALSE(fileops::pathExists(calibKeptBeforeImportPath(calib)));
    }
}

} // namespace
} // namespace morv::test
