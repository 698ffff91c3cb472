// The calibration editor opened from its menu commands among the program's real windows: the
// caption and the objects of each mode, the state it leaves behind, that the sample texts it
// puts into the forms never reach a student's table, and that a written step reaches the next
// print of the student's document. The editor's own controls are tested in tests/render.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "app/student_tree_widget.h"
#include "datagen.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/student_dialog.h"
#include "main_window_widgets.h"
#include "platform/file_ops.h"
#include "render/calibration_editor.h"
#include "render/render_document.h"
#include "store/calib_import.h"
#include "store/calib_store.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "student_steps.h"
#include "support/calibration_steps.h"
#include "support/key_press.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <ostream>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace morv::test {
namespace {

using render::TFKalibracja;

class CalibrationEditorTest : public ::testing::Test {
protected:
    CalibrationEditorTest() {
        ErrorStream es;
        EXPECT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
        calibPath = strFunGetCalibFilePath(es, false);
        installedPath = strFunGetCalibFilePath(es, true);
        windows = std::make_unique<ProgramWindows>();
    }
    ~CalibrationEditorTest() override {
        fileops::setFaultHook({});
        main().bCloseNoAsk = true;
    }

    TFGlowna& main() { return windows->FGlowna(); }

    // Opens the editor from its menu command, runs body in it and closes it with "Zamknij".
    void inEditor(bool allObjects, const std::function<void(TFKalibracja&)>& body) {
        dialogs.modalHandlers.push_back([this, body](QDialog& d) {
            auto& editor = dynamic_cast<TFKalibracja&>(d);
            EXPECT_TRUE(main().renderContext.formatting);
            editor.show(); // its FormShow
            body(editor);
            editor.CloseButtonClick();
            return editor.result();
        });
        if (allObjects)
            main().Ustawieniaczcionki1Click();
        else
            main().Formatowaniewiadectwapodstawowe1Click();
        EXPECT_TRUE(dialogs.modalHandlers.empty());
    }

    void addTable(const QString& name, const CalibList& rows) {
        addCalibTable(calibPath, name, rows);
    }
    CalibList table(const QString& name) { return calibTable(calibPath, name); }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    QString calibPath;
    QString installedPath;
    std::unique_ptr<ProgramWindows> windows;
};

const CalibList kThreeRows = {
    calibRow("GRAFIKA: ORZELEK", 10, 10, 90, 90),
    calibRow("STALY_DoKlasy_STR1_DATA_LABEL", 10, 100, 200, 120),
    calibRow("ZMIENNA_Klasa_STR1_DATA_EDIT", 100, 200, 300, 220),
};

TEST_F(CalibrationEditorTest, EachMenuCommandOpensTheEditorInItsModeWithItsCaption) {
    addTable(QStringLiteral("proba"), kThreeRows);
    inEditor(false, [&](TFKalibracja& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Formatowanie podstawowe"));
        chooseLayout(e, QStringLiteral("proba"));
        EXPECT_EQ(comboItems(e.VariableComboBox), QStringList{"ZMIENNA_Klasa_STR1_DATA_EDIT"});
    });
    inEditor(true, [&](TFKalibracja& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Formatowanie zaawansowane"));
        chooseLayout(e, QStringLiteral("proba"));
        EXPECT_EQ(comboItems(e.VariableComboBox),
                  QStringList({"GRAFIKA: ORZELEK", "STALY_DoKlasy_STR1_DATA_LABEL",
                               "ZMIENNA_Klasa_STR1_DATA_EDIT"}));
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
}

// "Importuj ustawienia kalibracji" through its menu item on the real main window.
class CalibrationImportTest : public CalibrationEditorTest {
protected:
    CalibrationImportTest() {
        // The user's own calibration, tuned: no longer the installed one.
        sql::Db db(calibPath);
        db.execDML(QStringLiteral("UPDATE klasa1_3a SET x1 = x1 + 3"));
    }

    void trigger(const char* item) {
        QAction* action = main().menuBar()->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    void importFile(const QString& path) {
        dialogs.fileAnswers.push_back(path);
        trigger("Importujustawieniakalibracji1");
        EXPECT_TRUE(dialogs.fileAnswers.empty());
    }
    // A copy of the user's calibration, changed by sql (run on a connection of its own).
    QString alteredCopy(const QString& name, const QString& sql) {
        const QString path = env.path(name);
        EXPECT_EQ(fileops::copyFile(calibPath, path, false), 0);
        sql::Db db(path);
        db.execDML(sql);
        return path;
    }
    // The same through SQLite alone, without the limits every connection of the program sets.
    QString rawAlteredCopy(const QString& name, const char* sql) {
        const QString path = env.path(name);
        EXPECT_EQ(fileops::copyFile(calibPath, path, false), 0);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        return path;
    }
    // The table re-created under the installed columns with x2 changed as given (a computed
    // column, a constraint), the rows kept in their order.
    QString redefinedCopy(const QString& name, const QString& table, const QString& x2) {
        return alteredCopy(
            name,
            QStringLiteral(
                "CREATE TABLE nowa (name TEXT, x1 INTEGER, y1 INTEGER, %2, y2 INTEGER, "
                "font_name TEXT, font_size INTEGER, font_align INTEGER, font_style_bold INTEGER, "
                "font_style_italic INTEGER, font_style_underline INTEGER, font_style_strike "
                "INTEGER); INSERT INTO nowa (name, x1, y1, y2, font_name, font_size, font_align, "
                "font_style_bold, font_style_italic, font_style_underline, font_style_strike) "
                "SELECT name, x1, y1, y2, font_name, font_size, font_align, font_style_bold, "
                "font_style_italic, font_style_underline, font_style_strike FROM %1 ORDER BY "
                "rowid; DROP TABLE %1; ALTER TABLE nowa RENAME TO %1")
                .arg(table, x2));
    }
    QString keptPath() const { return calibKeptBeforeImportPath(calibPath); }

    // What a calibration holds as the program reads it: its installed tables in the file's
    // order, each with its rows in stored order, every value with its type.
    QStringList contents(const QString& path) {
        EXPECT_TRUE(readFile(path).startsWith("SQLite format 3")) << path.toStdString();
        sql::Db installed(installedPath, sql::Db::Mode::ReadOnly);
        const QStringList known = installed.tableNames();
        sql::Db db(path, sql::Db::Mode::ReadOnly);
        QStringList out;
        for (const QString& table : db.tableNames()) {
            if (!known.contains(table))
                continue;
            out << QStringLiteral("[%1]").arg(table);
            for (sql::Query q = db.execQuery(
                     QStringLiteral("SELECT quote(name), quote(x1), quote(y1), quote(x2), "
                                    "quote(y2), quote(font_name), quote(font_size), "
                                    "quote(font_align), quote(font_style_bold), "
                                    "quote(font_style_italic), quote(font_style_underline), "
                                    "quote(font_style_strike) FROM ") +
                     sql::quoteIdentifier(table));
                 !q.eof(); q.nextRow()) {
                QStringList values;
                for (int i = 0; i < 12; ++i)
                    values << q.getString(i);
                out << values.join(QLatin1Char(','));
            }
        }
        return out;
    }
    // The first line where the calibration at path differs from what it should hold; empty
    // when it holds exactly that.
    QString differenceFrom(const QStringList& expected, const QString& path) {
        const QStringList held = contents(path);
        for (qsizetype i = 0; i < qMax(held.size(), expected.size()); ++i)
            if (i >= held.size() || i >= expected.size() || held[i] != expected[i])
                return QStringLiteral("line %1: %2 instead of %3")
                    .arg(i)
                    .arg(held.value(i, QStringLiteral("(none)")),
                         expected.value(i, QStringLiteral("(none)")));
        return {};
    }
    // The definitions a file holds besides its tables' rows: (type, name, statement) each.
    static QStringList schemaOf(const QString& path) {
        sql::Db db(path, sql::Db::Mode::ReadOnly);
        QStringList out;
        for (sql::Query q = db.execQuery(QStringLiteral("SELECT type, name, sql FROM "
                                                        "sqlite_master ORDER BY name"));
             !q.eof(); q.nextRow())
            out << q.getString(0) + QLatin1Char('|') + q.getString(1) + QLatin1Char('|') +
                       q.getString(2);
        return out;
    }
    // The calibration holds tables only, each defined as the installed one is.
    void expectInstalledDefinitions() {
        const QStringList installed = schemaOf(installedPath);
        for (const QString& entry : schemaOf(calibPath))
            EXPECT_TRUE(installed.contains(entry)) << entry.toStdString();
    }
    // The temporary files in the per-user folder.
    QStringList temporaries() const {
        return QDir(env.userDir())
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)
            .filter(QRegularExpression(QStringLiteral("^\\.")));
    }
    // The user's calibration back as it was before the import, no kept file, no temporaries.
    void restore(const QByteArray& own) {
        writeFile(calibPath, own);
        fileops::removeFile(keptPath());
        for (const QString& name : temporaries())
            fileops::removeFile(env.userDir() + QLatin1Char('/') + name);
    }
};

// Each file chosen either is refused, with the calibration and the kept file as they were, or
// is imported whole: the new calibration holds exactly the file's installed tables and rows,
// defined as the installed tables are, and the calibration it replaced is kept.
TEST_F(CalibrationImportTest, EachFileIsRefusedLeavingTheCalibrationOrImportedWhole) {
    const QByteArray own = readFile(calibPath);
    ASSERT_NE(own, readFile(installedPath));
    const QString exported = env.path("z_innego_komputera.sqset");
    {
        sql::Db db(calibPath);
        db.execDML(QStringLiteral("UPDATE wywiadowka SET y1 = y1 + 5, y2 = y2 + 5"));
    }
    dialogs.fileAnswers.push_back(exported);
    trigger("Eksportujustawieniakalibracji1");
    ASSERT_EQ(readFile(exported), readFile(calibPath));
    writeFile(calibPath, own);

    std::unique_ptr<sql::Db> writer; // a connection the case keeps open while it is imported
    const QString victim = env.path("dokument.sqmorv");
    writeFile(victim, "PESEL 90010112345");
    struct Case {
        const char* what;
        std::function<QString()> make;
        const char* reason; // a part of the reason given; none: imported whole
    };
    const Case cases[] = {
        {"a text file",
         [&] {
             writeFile(env.path("notatki.sqset"), "To jest zwykly tekst.\n");
             return env.path("notatki.sqset");
         },
         "SQLite"},
        {"an empty file",
         [&] {
             writeFile(env.path("pusty.sqset"), {});
             return env.path("pusty.sqset");
         },
         "pusty"},
        {"a document renamed",
         [&] {
             const QString path = env.path("uczniowie.sqset");
             sql::Db db(path);
             db.execDML(QStringLiteral("CREATE TABLE PESEL90010112345 (a TEXT, b TEXT, c TEXT)"));
             return path;
         },
         "Brak tablic"},
        {"a table without a column",
         [&] {
             return alteredCopy(QStringLiteral("bez_kolumny.sqset"),
                                QStringLiteral("ALTER TABLE klasa1_3a_wyr DROP COLUMN font_size"));
         },
         "klasa1_3a_wyr nie ma kolumny font_size"},
        {"a table missing",
         [&] {
             return alteredCopy(QStringLiteral("bez_tablicy.sqset"),
                                QStringLiteral("DROP TABLE klasa1_3a_wyr"));
         },
         "klasa1_3a_wyr"},
        {"a trigger",
         [&] {
             return alteredCopy(QStringLiteral("wyzwalacz.sqset"),
                                QStringLiteral("CREATE TRIGGER t AFTER UPDATE ON klasa1_3a "
                                               "BEGIN DELETE FROM klasa1_3a; END"));
         },
         "wyzwalacze"},
        {"a view",
         [&] {
             return alteredCopy(QStringLiteral("widok.sqset"),
                                QStringLiteral("CREATE VIEW v AS SELECT name FROM klasa1_3a"));
         },
         "widoki"},
        {"a FIFO",
         [&] {
             const QString path = env.path("kolejka.sqset");
             EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             return path;
         },
         "zwykły plik"},
        {"a folder",
         [&] {
             EXPECT_TRUE(QDir().mkpath(env.path("folder.sqset")));
             return env.path("folder.sqset");
         },
         "zwykły plik"},
        {"a damaged calibration",
         [&] {
             const QString path = env.path("uszkodzony.sqset");
             QByteArray bytes = own;
             for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 8192; ++i)
                 bytes[i] = char(0x5a);
             writeFile(path, bytes);
             return path;
         },
         "uszkodzony"},
        {"a calibration too large",
         [&] {
             return alteredCopy(
                 QStringLiteral("duzy.sqset"),
                 QStringLiteral("CREATE TABLE zapas (b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 "
                                "UNION ALL SELECT i + 1 FROM n WHERE i < 17) INSERT INTO zapas "
                                "SELECT zeroblob(1048576) FROM n"));
         },
         "za duży"},
        // Its tables lie in its "-wal" beside it while the program that wrote it keeps it open.
        {"a WAL file",
         [&] {
             const QString path = env.path("wal.sqset");
             writer = std::make_unique<sql::Db>(path);
             writer->execDML(QStringLiteral("PRAGMA journal_mode=WAL; ATTACH DATABASE '%1' AS c")
                                 .arg(calibPath));
             for (const QString& table : sql::Db(calibPath).tableNames())
                 writer->execDML(QStringLiteral("CREATE TABLE main.%1 AS SELECT * FROM c.%1")
                                     .arg(sql::quoteIdentifier(table)));
             writer->execDML(QStringLiteral("DETACH DATABASE c"));
             EXPECT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
             return path;
         },
         "WAL"},
        // An index of another column's values: the quick check finds nothing wrong.
        {"a broken index",
         [&] {
             const QString path =
                 alteredCopy(QStringLiteral("indeks.sqset"),
                             QStringLiteral("CREATE INDEX i ON klasa1_3a(name); PRAGMA "
                                            "writable_schema=ON; UPDATE sqlite_master SET sql = "
                                            "'CREATE INDEX i ON klasa1_3a(x1)' WHERE name = 'i'"));
             sql::Db db(path, sql::Db::Mode::ReadOnly);
             EXPECT_EQ(db.execQuery(QStringLiteral("PRAGMA quick_check")).getString(0), "ok");
             return path;
         },
         "uszkodzony"},
        {"a value over 4 MiB",
         [&] {
             return rawAlteredCopy("wielka_wartosc.sqset",
                                   "UPDATE arkusz_str8 SET font_name = CAST(zeroblob(5000000) AS "
                                   "TEXT) WHERE rowid = 1");
         },
         "dłuższą niż 4 MB"},
        {"an empty table",
         [&] {
             return alteredCopy(QStringLiteral("pusta_tablica.sqset"),
                                QStringLiteral("DELETE FROM arkusz_str3_kol2"));
         },
         "arkusz_str3_kol2 jest pusta"},
        {"an object of a printed document missing",
         [&] {
             return alteredCopy(QStringLiteral("bez_obiektu.sqset"),
                                QStringLiteral("DELETE FROM konieca_bk WHERE rowid = 2"));
         },
         "konieca_bk nie ma obiektów"},
        {"a name NULL",
         [&] {
             return alteredCopy(
                 QStringLiteral("bez_nazwy.sqset"),
                 QStringLiteral("UPDATE arkusz_str1 SET name = NULL WHERE rowid = 3"));
         },
         "arkusz_str1: obiekt w wierszu 3 nie ma nazwy"},
        {"a name of 256 characters",
         [&] {
             return alteredCopy(
                 QStringLiteral("dluga_nazwa.sqset"),
                 QStringLiteral(
                     "UPDATE arkusz_str1 SET name = hex(zeroblob(128)) WHERE rowid = 1"));
         },
         "dłuższa niż 255"},
        {"a font name of 100 characters",
         [&] {
             return alteredCopy(QStringLiteral("dluga_czcionka.sqset"),
                                QStringLiteral("UPDATE klasa1_3 SET font_name = hex(zeroblob(50)) "
                                               "WHERE rowid = 1"));
         },
         "nazwa czcionki jest dłuższa niż 99"},
        {"a text as a position",
         [&] {
             return alteredCopy(
                 QStringLiteral("tekst.sqset"),
                 QStringLiteral("UPDATE wywiadowka SET x1 = 'dużo' WHERE rowid = 4"));
         },
         "kolumna x1"},
        {"a position past 32 bits",
         [&] {
             return alteredCopy(
                 QStringLiteral("daleko.sqset"),
                 QStringLiteral("UPDATE arkusz_str5b SET y2 = 2147483648 WHERE rowid = 1"));
         },
         "kolumna y2"},
        {"an alignment of 4",
         [&] {
             return alteredCopy(
                 QStringLiteral("wyrownanie.sqset"),
                 QStringLiteral("UPDATE klasa1_3a SET font_align = 4 WHERE rowid = 1"));
         },
         "kolumna font_align"},
        // Imported whole.
        {"an export of this program", [&] { return exported; }, nullptr},
        // The file chosen is replaced by text once opened: the copy holds what was opened.
        {"a file swapped while read",
         [&] {
             const QString path = env.path("podmieniany.sqset");
             EXPECT_EQ(fileops::copyFile(exported, path, false), 0);
             writeFile(env.path("podmiana.txt"), "To jest zwykly tekst.\n");
             fileops::setFaultHook(
                 [this, path, swapped = false](const char* step, const QString& at) mutable {
                     if (!swapped && QByteArray(step) == "open" && at == calibPath) {
                         swapped = true;
                         EXPECT_EQ(::rename(QFile::encodeName(env.path("podmiana.txt")).constData(),
                                            QFile::encodeName(path).constData()),
                                   0);
                     }
                     return 0;
                 });
             return path;
         },
         nullptr},
        {"a computed column",
         [&] {
             return redefinedCopy(QStringLiteral("wyliczana.sqset"), QStringLiteral("klasa1_3a"),
                                  QStringLiteral("x2 INTEGER GENERATED ALWAYS AS (x1 + 100)"));
         },
         "kolumna x2 jest obliczana"},
        {"a constraint",
         [&] {
             return redefinedCopy(QStringLiteral("ograniczenie.sqset"),
                                  QStringLiteral("wywiadowka"),
                                  QStringLiteral("x2 INTEGER CHECK (x2 < 2000)"));
         },
         nullptr},
        {"an expression index",
         [&] {
             return alteredCopy(QStringLiteral("indeks_wyrazen.sqset"),
                                QStringLiteral("CREATE INDEX e ON arkusz_str8b(x1 * 2 + y1)"));
         },
         nullptr},
        // One older version's: a table no longer used, an older page laid out otherwise, a
        // value left out.
        {"a calibration of an older version",
         [&] {
             return alteredCopy(
                 QStringLiteral("starsza.sqset"),
                 QStringLiteral("CREATE TABLE klasa4_stara (name TEXT); DELETE FROM arkusz_str4 "
                                "WHERE rowid > 3; UPDATE konieca SET font_style_strike = NULL, "
                                "font_name = NULL"));
         },
         nullptr},
        // A link at the kept name is replaced, never written through.
        {"a link at the kept name",
         [&] {
             EXPECT_EQ(::symlink(QFile::encodeName(victim).constData(),
                                 QFile::encodeName(keptPath()).constData()),
                       0);
             return exported;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString source = c.make();
        const QStringList taken = c.reason ? QStringList() : contents(source);
        dialogs.messages.clear();
        importFile(source);
        fileops::setFaultHook({});
        writer.reset();
        ASSERT_EQ(dialogs.messages.size(), 1);
        const ShownMessage& shown = dialogs.messages[0];
        if (c.reason) {
            EXPECT_TRUE(shown.text.startsWith(
                QStringLiteral("Wybrany plik nie jest plikiem kalibracji:\n") + source))
                << shown.text.toStdString();
            EXPECT_TRUE(shown.text.contains(QString::fromUtf8(c.reason)))
                << shown.text.toStdString();
            EXPECT_TRUE(shown.text.endsWith(
                QStringLiteral("Ustawienia kalibracji nie zostały zmienione.")));
            EXPECT_EQ(shown.icon, MsgIcon::Warning);
            EXPECT_EQ(readFile(calibPath), own);
            EXPECT_FALSE(fileops::pathExists(keptPath()));
        } else {
            EXPECT_EQ(shown.icon, MsgIcon::Information) << shown.text.toStdString();
            EXPECT_TRUE(shown.text.endsWith(keptPath())) << shown.text.toStdString();
            EXPECT_EQ(differenceFrom(taken, calibPath), QString());
            expectInstalledDefinitions();
            EXPECT_FALSE(QFileInfo(keptPath()).isSymLink());
            EXPECT_EQ(readFile(keptPath()), own);
        }
        EXPECT_EQ(temporaries(), QStringList());
        restore(own); // so that a case that failed leaves the next its own start
    }
    EXPECT_EQ(readFile(victim), "PESEL 90010112345");
    // The editor still reads the user's own calibration.
    inEditor(false, [&](TFKalibracja& e) {
        EXPECT_EQ(e.TypRovedovuraComboBox->currentText(), "klasa1_3a");
    });
}

// Importing the kept file itself undoes an import, and importing it again redoes it; a copy
// that fails leaves both files as they were.
TEST_F(CalibrationImportTest, TheKeptFileItselfUndoesTheImportAndThenRedoesIt) {
    const QStringList own = contents(calibPath);
    const QString other = alteredCopy(QStringLiteral("z_innego_komputera.sqset"),
                                      QStringLiteral("UPDATE wywiadowka SET y1 = y1 + 5"));
    const QStringList imported = contents(other);
    ASSERT_NE(imported, own);
    const auto failingRename = [&](const char* step, const QString& path) {
        return QByteArray(step) == "rename" && path == calibPath ? EIO : 0;
    };

    // A copy that fails leaves the user's calibration whole, keeps nothing, and says why.
    const QByteArray ownBytes = readFile(calibPath);
    fileops::setFaultHook(failingRename);
    importFile(other);
    fileops::setFaultHook({});
    EXPECT_EQ(readFile(calibPath), ownBytes);
    EXPECT_FALSE(fileops::pathExists(keptPath()));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Atrybuty"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Funkcja: ImportujPlikKalibracji()\n\nBłąd podczas próby kopiowania "
                             "pliku\nz\n") +
                  other + QStringLiteral("\ndo\n") + calibPath +
                  QStringLiteral("\nKod błędu: 5\n\nDane nie zostały zapisane."));
    dialogs.messages.clear();

    importFile(other);
    EXPECT_EQ(differenceFrom(imported, calibPath), QString());
    EXPECT_EQ(differenceFrom(own, keptPath()), QString());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("Ustawienia kalibracji zostały wczytane.")));
    // The next preview reads the imported rows.
    EXPECT_EQ(table(QStringLiteral("wywiadowka")), calibTable(other, QStringLiteral("wywiadowka")));

    // Undoing fails at any step: the kept file, the user's own calibration, is still there,
    // and the message names the copy that failed.
    const QByteArray keptBytes = readFile(keptPath());
    const QByteArray importedBytes = readFile(calibPath);
    const QString built = env.userDir() + QStringLiteral("/.morv_kalibracja.sqset.");
    struct Step {
        const char* step;
        QString path; // where it fails; a path ending in "." stands for the files it begins
        QString from; // the copy the message names
        QString to;
    };
    const Step steps[] = {
        {"open", calibPath, keptPath(), calibPath},    // the private copy of the chosen file
        {"fsync", built, keptPath(), calibPath},       // the calibration built
        {"write", keptPath(), calibPath, keptPath()},  // the copy of the one replaced
        {"rename", keptPath(), calibPath, keptPath()}, // that copy put at the kept name
        {"rename", calibPath, keptPath(), calibPath},  // the calibration built put in place
    };
    for (const Step& failing : steps) {
        SCOPED_TRACE(std::string(failing.step) + " " + failing.path.toStdString());
        fileops::setFaultHook([&](const char* step, const QString& path) {
            const bool at = failing.path.endsWith(QLatin1Char('.')) ? path.startsWith(failing.path)
                                                                    : path == failing.path;
            return at && QByteArray(step) == failing.step ? EIO : 0;
        });
        dialogs.messages.clear();
        importFile(keptPath());
        fileops::setFaultHook({});
        EXPECT_EQ(readFile(calibPath), importedBytes);
        EXPECT_EQ(readFile(keptPath()), keptBytes);
        EXPECT_EQ(temporaries(), QStringList());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("Funkcja: ImportujPlikKalibracji()\n\nBłąd podczas próby "
                                 "kopiowania pliku\nz\n") +
                      failing.from + QStringLiteral("\ndo\n") + failing.to +
                      QStringLiteral("\nKod błędu: 5\n\nDane nie zostały zapisane."));
    }
    dialogs.messages.clear();

    // Undone: the user's own calibration is back, and the kept file holds the one it replaced.
    importFile(keptPath());
    EXPECT_EQ(differenceFrom(own, calibPath), QString());
    EXPECT_EQ(differenceFrom(imported, keptPath()), QString());
    EXPECT_EQ(table(QStringLiteral("wywiadowka")),
              calibTable(installedPath, QStringLiteral("wywiadowka")));
    // Redone.
    importFile(keptPath());
    EXPECT_EQ(differenceFrom(imported, calibPath), QString());
    EXPECT_EQ(differenceFrom(own, keptPath()), QString());
    EXPECT_EQ(temporaries(), QStringList());
}

// What a run killed during an import leaves behind goes at the next start: the private copy of
// the chosen file, the calibration being built, the copy of the one it replaces (and what an
// earlier version left under the kept file's name).
TEST_F(CalibrationImportTest, WhatAKilledImportLeavesGoesAtTheNextStart) {
    const QString other = alteredCopy(QStringLiteral("z_innego_komputera.sqset"),
                                      QStringLiteral("UPDATE wywiadowka SET y1 = y1 + 5"));
    // A kill at any step leaves the temporary files standing then: each one seen is kept aside.
    const QString aside = env.path(QStringLiteral("pozostawione"));
    QDir().mkpath(aside);
    QStringList seen;
    fileops::setFaultHook([&](const char*, const QString&) {
        const QDir user(env.userDir());
        for (const QString& name : temporaries())
            if (!seen.contains(name) &&
                QFile::copy(user.filePath(name), aside + QLatin1Char('/') + name))
                seen << name;
        return 0;
    });
    importFile(other);
    fileops::setFaultHook({});
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(temporaries(), QStringList());
    // The chosen file's copy and the calibration built, the replaced one's copy.
    EXPECT_EQ(
        seen.filter(QRegularExpression(QStringLiteral("^\\.morv_kalibracja\\.sqset\\."))).size(), 2)
        << seen.join(' ').toStdString();
    EXPECT_EQ(seen.filter(QStringLiteral(".morv_kalibracja_przed_importem.sqset.")).size(), 1)
        << seen.join(' ').toStdString();
    seen << QStringLiteral(".morv_kalibracja_przed_importem.sqset.morvaldin-Ab12Cd");
    writeFile(env.userDir() +
                  QStringLiteral("/.morv_kalibracja_przed_importem.sqset.morvaldin-Ab12Cd"),
              readFile(calibPath));
    for (const QString& name : seen)
        if (fileops::fileExists(aside + QLatin1Char('/') + name)) {
            ASSERT_TRUE(QFile::copy(aside + QLatin1Char('/') + name,
                                    env.userDir() + QLatin1Char('/') + name));
        }
    ASSERT_EQ(temporaries().size(), seen.size());

    vFunStartupInit(main());
    EXPECT_EQ(temporaries(), QStringList());
    EXPECT_TRUE(fileops::fileExists(calibPath));
    EXPECT_TRUE(fileops::fileExists(keptPath()));
}

// The student-data dialog adds one student; its grade list then gets its own class.
class StudentCalibrationTest : public CalibrationEditorTest {
protected:
    StudentCalibrationTest() {
        dialogs.modalHandlers.push_back(newStudent(QStringLiteral("Nowak"), QStringLiteral("Anna"),
                                                   QStringLiteral("kobieta"),
                                                   QStringLiteral("90010112345")));
        main().DodajUczniaToolButtonClick();
        editGradeList(
            [](forms::DocumentForm& form) { form.setText(kClass, QStringLiteral("3 TI")); });
    }

    QTreeWidgetItem* documentNode(const QString& label) {
        return test::documentNode(treeView(main())->topLevelItem(0), label);
    }
    void click(QTreeWidgetItem* node) {
        treeView(main())->setCurrentItem(node);
        main().TreeViewClick();
    }
    // Selects the grade list, opens it with the edit command, runs body and presses OK.
    void editGradeList(const std::function<void(forms::DocumentForm&)>& body) {
        click(documentNode(QStringLiteral("wywiadówka")));
        dialogs.answers.push_back(MsgResult::No); // no school-data template now
        dialogs.modalHandlers.push_back([body](QDialog& d) {
            auto& form = dynamic_cast<forms::DocumentForm&>(d);
            body(form);
            form.OKButtonClick();
            return form.result();
        });
        main().EdytujSwiadectwoToolButtonClick();
    }
    forms::DocumentForm& gradeList() { return windows->forms().form(forms::FormId::Wywiadowka); }

    static constexpr QStringView kClass = u"ZMIENNA_Klasa_DATA_EDIT";
};

TEST_F(StudentCalibrationTest, ClosingLeavesBlankPagesNoFlagARebuiltTreeAndTheStudentsOwnValues) {
    // The student chosen, no document: nothing is drawn when the choice comes back.
    click(treeView(main())->topLevelItem(0));
    QImage page3;
    QString sample;
    inEditor(false, [&](TFKalibracja& e) {
        sample = gradeList().text(kClass);
        // The chosen object is outlined on its page, drawn from the sample texts.
        chooseLayout(e, QStringLiteral("klasa1_3a"));
        EXPECT_FALSE(main().renderContext.pageMetafile[0].ops().isEmpty());
        page3 = main().renderContext.view->pageImage(2).copy();
    });
    EXPECT_NE(sample, QStringLiteral("3 TI"));
    EXPECT_FALSE(sample.isEmpty());
    EXPECT_FALSE(main().renderContext.formatting);

    // Pages 1 and 2 blank (white inside a thin black frame), page 3 as the editor left it.
    for (int index : {0, 1}) {
        const QImage& image = main().renderContext.view->pageImage(index);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), QColor(Qt::black));
    }
    EXPECT_EQ(main().renderContext.view->pageImage(2), page3);
    EXPECT_EQ(treeView(main())->topLevelItemCount(), 1);
    EXPECT_EQ(treeView(main())->selectedItems(),
              QList<QTreeWidgetItem*>{treeView(main())->topLevelItem(0)});

    // The forms hold the student again, not the samples.
    EXPECT_EQ(gradeList().text(kClass), QStringLiteral("3 TI"));

    // Editing and saving after the editor stores the student's own values.
    editGradeList([](forms::DocumentForm& form) {
        EXPECT_EQ(form.text(kClass), QStringLiteral("3 TI"));
        form.setText(u"ZMIENNA_RokSzkolny1_DATA_EDIT", QStringLiteral("2026"));
    });
    ASSERT_TRUE(windows->loadStudent(QStringLiteral("PESEL90010112345")));
    EXPECT_EQ(gradeList().text(kClass), QStringLiteral("3 TI"));
    EXPECT_EQ(gradeList().text(u"ZMIENNA_RokSzkolny1_DATA_EDIT"), QStringLiteral("2026"));
}

TEST_F(StudentCalibrationTest, AWrittenStepMovesTheObjectInTheNextPrint) {
    const QString name = QStringLiteral("ZMIENNA_Klasa_DATA_EDIT");
    const auto printedAt = [&]() -> std::optional<QPointF> {
        click(documentNode(QStringLiteral("wywiadówka")));
        main().renderService().vFunRenderDocument(&gradeList(), RenderMode::Print, 8, 1);
        main().renderContext.printMode = false;
        for (const render::DrawOp& op : main().renderContext.pageMetafile[0].ops())
            if (op.kind == render::OpKind::Text && op.text == QStringLiteral("3 TI"))
                return op.origin;
        return std::nullopt;
    };
    const std::optional<QPointF> before = printedAt();
    ASSERT_TRUE(before);
    inEditor(false, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("wywiadowka"));
        chooseObject(e, name);
        e.X1Edit->setFocus();
        pressKey(e.X1Edit, Qt::Key_Down);
        pressKey(e.X1Edit, Qt::Key_Down);
    });
    const std::optional<QPointF> after = printedAt();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->x(), before->x());
    EXPECT_EQ(after->y(), before->y() + 2);
}

} // namespace
} // namespace morv::test
