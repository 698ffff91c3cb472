// SQLite files from outside carry expressions of their own: computed columns, CHECK constraints,
// indexes on expressions. Tried on every path by which such a file arrives (the next start after a
// run that had it open, Otwórz and the command line, re-entering a student, the calibration
// import from its menu), each expression planted here fails when it runs (an integer overflow),
// so a path that ran one shows at once, without timing: each file is refused or handled, and
// nothing of the user's changes.
#include "app/document_check.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "crashed_save.h"
#include "main_window_fixture.h"
#include "main_window_widgets.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "shown_texts.h"
#include "store/backups.h"
#include "store/calib_import.h"
#include "store/document_connection.h"
#include "store/error_log.h"
#include "student_steps.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>

#include <functional>

#include "support/database_files.h"
#include <sqlite3.h>

namespace morv::test {
namespace {

// Fails with "integer overflow" whenever SQLite computes it; `of` names a column of the row, so
// that it is computed per row and never folded once.
QString overflow(const QString& of) {
    return QStringLiteral("abs(-9223372036854775807 - 1 + length(%1) * 0)").arg(of);
}

// Redefines a table or index of the file in place, its rows as they are: what another program
// can write, and what no check of this program may run.
void redefine(const QString& path, const QString& name, const QString& from, const QString& to) {
    runForeign(path, QStringLiteral("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = "
                                    "replace(sql, '%2', '%3') WHERE name = '%1'")
                         .arg(name, from, QString(to).replace(QLatin1Char('\''), "''")));
}

// A table under a name SQLite keeps for its own, as another program can write one into the
// schema (SQLite's rule for such names does not run while it reads a schema): a NOT NULL computed
// column and an index on an expression, each the overflow, over three rows. SQLite loads it as
// any other table, and its checks compute both.
void plantSqliteTable(const QString& path) {
    runForeign(path, QStringLiteral("CREATE TABLE zz (a TEXT); INSERT INTO zz VALUES ('x'), ('y'), "
                                    "('z'); CREATE INDEX zz_e ON zz (a)"));
    runForeign(path,
               QStringLiteral("PRAGMA writable_schema=ON; "
                              "UPDATE sqlite_master SET sql = 'CREATE TABLE zz (a TEXT, g "
                              "INTEGER NOT NULL GENERATED ALWAYS AS (%1))' WHERE name = 'zz'; "
                              "UPDATE sqlite_master SET sql = 'CREATE INDEX zz_e ON zz (%1)' "
                              "WHERE name = 'zz_e'; "
                              "UPDATE sqlite_master SET name = 'sqlite_' || name, tbl_name = "
                              "'sqlite_zz', sql = replace(sql, 'zz', 'sqlite_zz') WHERE "
                              "tbl_name = 'zz'")
                   .arg(overflow(QStringLiteral("a"))));
}

const Student kNowak{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")};
const Student kLis{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")};

enum class Input { Otworz, CommandLine };

class OutsideSqlTest : public MainWindowTest {
protected:
    ~OutsideSqlTest() override { clock::setFixedUtc(std::nullopt); }

    void trigger(const char* item) {
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_TRUE(action) << item;
        action->trigger();
    }
    void waitForDocumentCheck() {
        window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        QCoreApplication::processEvents();
    }
    // The next start of the program: a new main window.
    void newRun() {
        window->bCloseNoAsk = true;
        window = std::make_unique<TFGlowna>();
        window->setShellWindows(&windows);
        window->setRenderService(&render);
    }
    QString backupDir() const { return env.userDir() + QStringLiteral("/backup/"); }
    QStringList backups() const { return QDir(backupDir()).entryList(QDir::Files, QDir::Name); }
};

// A document whose one table has a constraint and a computed column that fail when they are
// checked, or with a table under SQLite's own name that computes: its students still list and
// read (a read checks nothing and reads only the student's own columns), but any check of the
// file would run them. The start
// after a run that had it open backs it up as it stands: after a proper end without reading it,
// after a kill without a check that would run it (it is named, then called not checked), and
// after a kill inside a save once its journal is played back.
TEST_F(OutsideSqlTest, AStartAfterARunThatHadTheDocumentOpenRunsNothingOfIt) {
    enum class End { Properly, Killed, KilledInsideASave };
    const char* const endNames[] = {"ended properly", "killed", "killed inside a save"};
    struct Plant {
        const char* what;
        std::function<void(const QString&)> plant;
        const char* named; // what the notice names as not checked
    };
    const Plant plants[] = {
        {"a student's table computing",
         [](const QString& doc) {
             redefine(doc, QStringLiteral("PESEL2222"), QStringLiteral("value TEXT"),
                      QStringLiteral("value TEXT CHECK (%1), ocena TEXT NOT NULL AS (%1) VIRTUAL")
                          .arg(overflow(QStringLiteral("value"))));
         },
         "PESEL2222"},
        {"a table under SQLite's own name", plantSqliteTable, "sqlite_zz, sqlite_zz_e"},
    };
    for (const Plant& p : plants)
        for (const End end : {End::Properly, End::Killed, End::KilledInsideASave}) {
            SCOPED_TRACE(std::string(p.what) + ", " + endNames[int(end)]);
            const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
            QFile::remove(doc);
            writeDocument(
                doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}, kLis});
            p.plant(doc);
            const QByteArray opened = readFile(doc);
            QDir(backupDir()).removeRecursively();
            QDir().mkpath(backupDir());
            clock::setFixedUtc(QDateTime(QDate(2014, 3, 7), QTime(9, 0), Qt::LocalTime).toUTC());
            newRun();
            dialogs.fileAnswers.push_back(doc);
            trigger("Otwrzplik1");
            waitForDocumentCheck();
            ASSERT_EQ(rootLabels(),
                      QStringList({QStringLiteral("Lis Ewa"), QStringLiteral("Nowak Jan")}));
            const QByteArray workingCopy = readFile(tmpPath());
            if (end == End::Properly)
                markEndedProperly(*window);
            newRun(); // the run is over: its connections are closed
            if (end == End::KilledInsideASave)
                killInsideAStudentSave(tmpPath());
            dialogs.messages.clear();
            const qsizetype logged = loggedTexts().size();

            vFunStartupInit(*window);
            waitForLeftoverCheck();
            showCrashBackupNotice(*window);

            EXPECT_FALSE(window->bCloseNoAsk);
            EXPECT_FALSE(fileops::pathExists(tmpPath()));
            ASSERT_EQ(backups().size(), 1);
            // As the run left it (a save that was never committed rolled back): still the file
            // that was opened.
            EXPECT_EQ(readFile(backupDir() + backups()[0]), workingCopy);
            EXPECT_EQ(readFile(doc), opened);
            for (const QString& text : loggedTexts().mid(logged))
                EXPECT_FALSE(text.contains(QStringLiteral("SQLITE_ERROR"))) << text.toStdString();
            if (end == End::Properly) {
                EXPECT_EQ(dialogs.messageTexts(), QStringList());
                continue;
            }
            // Named as the crash's backup, then never called sound, nor damaged: it was not
            // checked.
            ASSERT_EQ(dialogs.messages.size(), 2) << dialogs.messageTexts().join('|').toStdString();
            EXPECT_TRUE(dialogs.messages[0].text.contains(backups()[0]));
            EXPECT_EQ(dialogs.messages[1].text,
                      QStringLiteral("Plik roboczy pozostawiony przez poprzednie uruchomienie "
                                     "programu może nie dać się odczytać (nie "
                                     "sprawdzono go: tabele z kolumnami obliczanymi lub "
                                     "ograniczeniami, jakich program nie tworzy: ") +
                          QString::fromLatin1(p.named) +
                          QStringLiteral(").\nZachowano go bez zmian w kopii zapasowej:\n") +
                          backups()[0]);
        }
}

// A document with a table under SQLite's own name, opened through Otwórz and from the command
// line: its students list, the check is not run and says why, naming the file and the table,
// and Zapisz right after the open writes without waiting on it; nothing of the file's runs.
TEST_F(OutsideSqlTest, ATableUnderSqlitesOwnNameIsJudgedAndNeverChecked) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    vFunSqlWriteLog(ErrorStream() << "początek", QStringLiteral("test"));
    for (const Input input : {Input::Otworz, Input::CommandLine}) {
        SCOPED_TRACE(input == Input::Otworz ? "through Otwórz" : "from the command line");
        QFile::remove(doc);
        writeDocument(doc, {kNowak, kLis});
        plantSqliteTable(doc);
        const qsizetype logged = loggedTexts().size();
        dialogs.messages.clear();
        if (input == Input::Otworz) {
            dialogs.fileAnswers.push_back(doc);
            trigger("Otwrzplik1");
        } else {
            openCommandLineDocument(*window, doc);
        }
        EXPECT_EQ(rootLabels(),
                  QStringList({QStringLiteral("Lis Ewa"), QStringLiteral("Nowak Jan")}));
        EXPECT_EQ(window->session().path(), doc);
        window->session().setModified(true);
        trigger("Zapisz1");
        waitForDocumentCheck();
        const QStringList shown = dialogs.messageTexts();
        ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
        EXPECT_TRUE(shown[0].startsWith(
            QStringLiteral("Uwaga\nNie można sprawdzić, czy plik nie jest uszkodzony:\n") + doc +
            QStringLiteral("\n\nTabele z kolumnami obliczanymi lub ograniczeniami, jakich program "
                           "nie tworzy: sqlite_zz, sqlite_zz_e")))
            << shown[0].toStdString();
        EXPECT_FALSE(window->session().isModified());
        for (const QString& text : loggedTexts().mid(logged))
            EXPECT_FALSE(text.contains(QStringLiteral("SQLITE_"))) << text.toStdString();
    }
}

// Student tables whose columns another program spelled in capitals, as SQLite takes them: plain
// ones list and load their student; a computed one, by any spelling, makes the table a damaged
// one that is never read, through Otwórz and the command line.
TEST_F(OutsideSqlTest, StudentColumnsAreFoundWithoutCaseAndAComputedOneIsNeverRead) {
    struct Case {
        const char* name;
        QString columns; // of Lis's table, which gets Lis's three rows
        QStringList listed;
        bool lisLoads;
    };
    const Case cases[] = {
        {"ID, COMP_NAME, VALUE",
         QStringLiteral("ID TEXT, COMP_NAME TEXT, VALUE TEXT"),
         {QStringLiteral("Lis Ewa"), QStringLiteral("Nowak Jan")},
         true},
        {"VALUE computed",
         QStringLiteral("id TEXT, comp_name TEXT, VALUE TEXT AS (%1) VIRTUAL")
             .arg(overflow(QStringLiteral("comp_name"))),
         {QStringLiteral("Nowak Jan")},
         false},
        {"Id computed",
         QStringLiteral("Id TEXT AS (%1) VIRTUAL, comp_name TEXT, value TEXT")
             .arg(overflow(QStringLiteral("value"))),
         {QStringLiteral("Nowak Jan")},
         false},
    };
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    for (const Case& c : cases) {
        for (const Input input : {Input::Otworz, Input::CommandLine}) {
            SCOPED_TRACE(std::string(c.name) +
                         (input == Input::Otworz ? " through Otwórz" : " from the command line"));
            QFile::remove(doc);
            writeDocument(doc, {kNowak, kLis});
            // Lis's rows kept, under the columns as another program defined them.
            redefine(doc, QStringLiteral("PESEL2222"),
                     QStringLiteral("id TEXT, comp_name TEXT, value TEXT"), c.columns);
            const QByteArray before = readFile(doc);
            dialogs.messages.clear();
            if (input == Input::Otworz) {
                dialogs.fileAnswers.push_back(doc);
                trigger("Otwrzplik1");
            } else {
                openCommandLineDocument(*window, doc);
            }
            waitForDocumentCheck();
            EXPECT_EQ(rootLabels(), c.listed);
            EXPECT_EQ(window->session().path(), doc);
            for (const QString& text : dialogs.messageTexts())
                EXPECT_FALSE(text.contains(QStringLiteral("SQLITE_"))) << text.toStdString();
            EXPECT_EQ(readFile(doc), before);
            ErrorStream es;
            DocumentConnection connection;
            CertDataList rows;
            const bool loaded =
                bFunLoadCertData(es, connection, tmpPath(), QStringLiteral("PESEL2222"), rows);
            if (!c.lisLoads)
                continue;
            EXPECT_TRUE(loaded) << es.text().toStdString();
            EXPECT_TRUE(es.text().isEmpty()) << es.text().toStdString();
            ASSERT_EQ(rows.size(), 3);
            EXPECT_EQ(rows[0].id, QStringLiteral("DANE UCZNIA"));
            EXPECT_EQ(rows[0].comp_name, QStringLiteral("Imie_DATA_EDIT"));
            EXPECT_EQ(rows[0].value, QStringLiteral("Ewa"));
        }
    }
}

// A student whose table was named damaged for a computed column is entered again through the
// student-data dialog: the save replaces the table without reading a row of it.
TEST(OutsideSqlStudentTest, ReEnteringAStudentOfADamagedTableNeverRunsItsColumn) {
    TempEnv env{true};
    ScriptedDialogs dialogs;
    ProgramWindows windows;
    TFGlowna& main = windows.FGlowna();
    vFunStartupInit(main);
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {kNowak, kLis});
    // A row of a section no form here writes: a save takes such rows over, reading them.
    runForeign(doc, QStringLiteral("INSERT INTO PESEL2222 VALUES ('NOWSZE WYDANIE', "
                                   "'Pole_DATA_EDIT', 'x')"));
    redefine(doc, QStringLiteral("PESEL2222"), QStringLiteral("value TEXT"),
             QStringLiteral("VALUE TEXT AS (%1) VIRTUAL").arg(overflow(QStringLiteral("id"))));
    dialogs.fileAnswers.push_back(doc);
    main.OtworzPlikToolButtonClick();
    main.findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
    QCoreApplication::processEvents();
    ASSERT_EQ(treeView(main)->topLevelItemCount(), 1);
    dialogs.messages.clear();

    dialogs.modalHandlers.push_back(newStudent(QStringLiteral("Lis"), QStringLiteral("Ewa"),
                                               QStringLiteral("kobieta"), kLis.pesel));
    dialogs.answers.push_back(MsgResult::Yes); // the table exists: overwrite it
    main.DodajUczniaToolButtonClick();

    EXPECT_TRUE(dialogs.modalHandlers.empty());
    for (const QString& text : dialogs.messageTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("Błąd"))) << text.toStdString();
    QStringList labels;
    for (int i = 0; i < treeView(main)->topLevelItemCount(); ++i)
        labels << treeView(main)->topLevelItem(i)->text(0);
    EXPECT_EQ(labels, QStringList({QStringLiteral("Lis Ewa"), QStringLiteral("Nowak Jan")}));
    ErrorStream es;
    const QString workingCopy = strFunGetTmpFilePath(es);
    CertDataList rows;
    ASSERT_TRUE(bFunLoadCertData(es, workingCopy, QStringLiteral("PESEL2222"), rows))
        << es.text().toStdString();
    bool surname = false;
    for (const CertDataRecord& r : rows)
        surname = surname || (r.comp_name == QStringLiteral("Nazwisko_DATA_EDIT") &&
                              r.value == QStringLiteral("Lis"));
    EXPECT_TRUE(surname);
    main.bCloseNoAsk = true;
}

// "Importuj ustawienia kalibracji" through its menu item on the real main window: a file whose
// printed column is computed is refused, one that holds more rows than its layouts print is
// refused, and the file's other expressions are left out, never run, and the rest imported.
TEST(OutsideSqlCalibrationTest, TheImportRunsNoExpressionOfTheFile) {
    TempEnv env{true};
    ScriptedDialogs dialogs;
    ErrorStream es;
    ASSERT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
    const QString calibPath = strFunGetCalibFilePath(es, false);
    {
        sql::Db db(calibPath);
        db.execDML(QStringLiteral("UPDATE klasa1_3a SET x1 = x1 + 3"));
    }
    const QByteArray own = readFile(calibPath);
    ProgramWindows windows;
    TFGlowna& main = windows.FGlowna();
    const auto copyWith = [&](const char* name, const std::function<void(const QString&)>& plant) {
        const QString path = env.path(QString::fromLatin1(name));
        EXPECT_EQ(fileops::copyFile(calibPath, path, false), 0);
        plant(path);
        return path;
    };
    const QString x1 = overflow(QStringLiteral("x1"));
    struct Case {
        const char* what;
        std::function<void(const QString&)> plant;
        const char* reason; // a part of the reason given; none: imported
    };
    const Case cases[] = {
        {"x2 computed",
         [&](const QString& p) {
             redefine(p, QStringLiteral("klasa1_3a"), QStringLiteral("x2 INTEGER,"),
                      QStringLiteral("x2 INTEGER AS (%1) VIRTUAL,").arg(x1));
         },
         "kolumna x2 jest obliczana"},
        {"X2 computed and stored",
         [&](const QString& p) {
             redefine(p, QStringLiteral("wywiadowka"), QStringLiteral("x2 INTEGER,"),
                      QStringLiteral("X2 INTEGER AS (%1) STORED,").arg(x1));
         },
         "kolumna x2 jest obliczana"},
        // The number of objects said as Polish agrees it: 294 obiekty, 35 obiektów.
        {"rows past the layout's objects",
         [&](const QString& p) {
             runForeign(p, QStringLiteral("INSERT INTO klasa1_3a SELECT * FROM klasa1_3a"));
         },
         "Tablica klasa1_3a ma więcej wierszy niż 294, a program drukuje na tym wzorze "
         "najwyżej 294 obiekty."},
        {"rows past the objects of a column of a page",
         [&](const QString& p) {
             runForeign(p, QStringLiteral("INSERT INTO arkusz_str3_kol1 SELECT * FROM "
                                          "arkusz_str3_kol1"));
         },
         "Tablica arkusz_str3_kol1 ma więcej wierszy niż 35, a program drukuje na tym wzorze "
         "najwyżej 35 obiektów."},
        {"an extra computed column, never null",
         [&](const QString& p) {
             redefine(p, QStringLiteral("klasa1_3"), QStringLiteral("font_style_strike INTEGER)"),
                      QStringLiteral("font_style_strike INTEGER, ocena INTEGER NOT NULL AS (%1) "
                                     "VIRTUAL)")
                          .arg(x1));
         },
         nullptr},
        {"a check",
         [&](const QString& p) {
             redefine(p, QStringLiteral("arkusz_str1"), QStringLiteral("y2 INTEGER,"),
                      QStringLiteral("y2 INTEGER CHECK (%1),").arg(x1));
         },
         nullptr},
        {"an index on an expression",
         [&](const QString& p) {
             runForeign(p, QStringLiteral("CREATE INDEX e ON arkusz_str8b(x1)"));
             redefine(p, QStringLiteral("e"), QStringLiteral("(x1)"),
                      QStringLiteral("(%1)").arg(x1));
         },
         nullptr},
        {"a partial index",
         [&](const QString& p) {
             runForeign(p, QStringLiteral("CREATE INDEX p ON koniec(x1)"));
             redefine(p, QStringLiteral("p"), QStringLiteral("(x1)"),
                      QStringLiteral("(x1) WHERE %1").arg(x1));
         },
         nullptr},
        {"a table under SQLite's own name", plantSqliteTable, "table sqlite_zz"},
        {"an index under SQLite's own name",
         [&](const QString& p) {
             runForeign(p, QStringLiteral("CREATE INDEX k ON klasa1_3a(x1); PRAGMA "
                                          "writable_schema=ON; UPDATE sqlite_master SET name = "
                                          "'sqlite_k', sql = 'CREATE INDEX sqlite_k ON "
                                          "klasa1_3a(x1)' WHERE name = 'k'"));
         },
         "index sqlite_k"},
        // What SQLite makes itself: statistics, the counter of AUTOINCREMENT, the index of a
        // UNIQUE constraint.
        {"SQLite's own tables and indexes",
         [&](const QString& p) {
             runForeign(p, QStringLiteral("CREATE TABLE licznik (i INTEGER PRIMARY KEY "
                                          "AUTOINCREMENT, u TEXT UNIQUE); INSERT INTO licznik "
                                          "(u) VALUES ('a'); ANALYZE"));
         },
         nullptr},
        {"a table not taken, computed",
         [&](const QString& p) {
             runForeign(p, QStringLiteral("CREATE TABLE notatki (a TEXT); INSERT INTO notatki "
                                          "VALUES ('x')"));
             redefine(p, QStringLiteral("notatki"), QStringLiteral("a TEXT"),
                      QStringLiteral("a TEXT, b NOT NULL AS (%1)").arg(overflow("a")));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(calibPath, own);
        fileops::removeFile(calibKeptBeforeImportPath(calibPath));
        QFile::remove(env.path(QStringLiteral("plik.sqset")));
        const QString source = copyWith("plik.sqset", c.plant);
        dialogs.messages.clear();
        dialogs.fileAnswers.push_back(source);
        QAction* action =
            main.menuBar()->findChild<QAction*>(QStringLiteral("Importujustawieniakalibracji1"));
        ASSERT_TRUE(action);
        action->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString shown = dialogs.messages[0].text;
        EXPECT_FALSE(shown.contains(QStringLiteral("SQLITE_"))) << shown.toStdString();
        if (c.reason) {
            EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << shown.toStdString();
            EXPECT_EQ(readFile(calibPath), own);
            continue;
        }
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information) << shown.toStdString();
        // The calibration's own columns, as the file holds them.
        sql::Db imported(calibPath, sql::Db::Mode::ReadOnly);
        sql::Db chosen(source, sql::Db::Mode::ReadOnly);
        for (const QString& table : {QStringLiteral("klasa1_3a"), QStringLiteral("arkusz_str1")}) {
            const QString sum =
                QStringLiteral("SELECT total(x1 + 3 * y1 + 7 * y2), count(*) FROM ") + table;
            EXPECT_EQ(imported.execQuery(sum).getString(0), chosen.execQuery(sum).getString(0));
        }
        EXPECT_FALSE(imported.tableExists(QStringLiteral("notatki")));
    }
    main.bCloseNoAsk = true;
}

} // namespace
} // namespace morv::test
