// Kill trials: a child process saves a student into the working copy, copies the working copy
// over the document (Save) and back (Open), again and again, and is killed with SIGKILL at a
// random moment. Then the start-up recovery runs as after a crash, and what survived is
// checked: the backup of the working copy and the document are whole SQLite files holding one
// complete save, and no temporary copy stays behind once the recovery and one more save ran.
// MORV_KILL_TRIALS sets the number of kills (default 25); the trials stop after 60 s anyway.
#include "platform/file_ops.h"
#include "store/document_store.h"
#include "store/leftover_backup.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "store/working_copy.h"
#include "support/temp_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace morv;

namespace {

constexpr int kRows = 1500;
const QString kTable = QStringLiteral("PESEL12345678901");

CertDataList generation(int g) {
    CertDataList rows;
    const QString value = QStringLiteral("pokolenie %1 ").arg(g) + QString(180, QChar(u'ż'));
    for (int i = 0; i < kRows; ++i)
        rows.append({QStringLiteral("KLASA 1 MORVALDIN MEN-I/27a/2"),
                     QStringLiteral("Pole%1_STR2_DATA_EDIT").arg(i), value});
    return rows;
}

// The child's endless work, as the program does it between a user's clicks.
[[noreturn]] void saveOpenAndSaveForever(const QString& workingCopy, const QString& document) {
    ErrorStream es;
    for (int g = 1;; ++g) {
        if (iFunCheckIsStudentExists(es, workingCopy, kTable, true) < 0)
            ::_exit(2);
        if (!replaceCertData(es, workingCopy, kTable, generation(g), {}))
            ::_exit(3);
        if (fileops::copyFile(workingCopy, document, false) != 0) // Save
            ::_exit(4);
        if (g % 3 == 0) { // Open the document again
            removeDatabaseFiles(workingCopy);
            if (fileops::copyFile(document, workingCopy, true) != 0)
                ::_exit(5);
        }
    }
}

enum class State { Missing, Whole, Damaged };

// A file survives whole when SQLite finds it sound and the student's table holds exactly one
// save (every row of one generation), or no table when the kill came before the first one.
State stateOf(const QString& path) {
    if (!fileops::fileExists(path))
        return State::Missing;
    try {
        sql::Db db(path, sql::Db::Mode::ReadWrite);
        if (db.execQuery(QStringLiteral("PRAGMA integrity_check")).getString(0) != "ok")
            return State::Damaged;
        if (!db.tableExists(kTable))
            return State::Whole;
        sql::Query q =
            db.execQuery(QStringLiteral("SELECT count(*), count(DISTINCT value) FROM ") + kTable);
        return q.getInt(0) == kRows && q.getInt(1) == 1 ? State::Whole : State::Damaged;
    } catch (const sql::SqlError&) {
        return State::Damaged;
    }
}

QStringList hiddenTemporaries(const QString& dir) {
    return QDir(dir)
        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)
        .filter(QRegularExpression(QStringLiteral("^\\..*\\.morvaldin-[A-Za-z0-9]{6}$")));
}

} // namespace

TEST(KillTrial, WhateverMomentAKillHitsTheRecoveryKeepsWholeFilesAndNoStrayCopies) {
    const int trials = qEnvironmentVariableIsSet("MORV_KILL_TRIALS")
                           ? qEnvironmentVariableIntValue("MORV_KILL_TRIALS")
                           : 25;
    std::mt19937 random(20141214);
    QElapsedTimer clock;
    clock.start();
    int kills = 0, backupsWhole = 0, documentsWhole = 0, tempsFound = 0, hotJournals = 0;
    for (; kills < trials && clock.elapsed() < 60000; ++kills) {
        test::TempEnv env;
        ErrorStream es;
        const QString userDir = strFunGetMainDirPath(es);
        ASSERT_FALSE(userDir.isEmpty());
        ASSERT_TRUE(QDir().mkpath(userDir + QStringLiteral("/backup")));
        const QString workingCopy = strFunGetTmpFilePath(es);
        const QString docDir = env.path(QStringLiteral("dokumenty"));
        ASSERT_TRUE(QDir().mkpath(docDir));
        const QString document = docDir + QStringLiteral("/klasa.sqmorv");

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveOpenAndSaveForever(workingCopy, document);
        ::usleep(useconds_t(std::uniform_int_distribution<int>(2000, 120000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);

        hotJournals += fileops::fileExists(workingCopy + QStringLiteral("-journal"));
        tempsFound += int(hiddenTemporaries(userDir).size() + hiddenTemporaries(docDir).size());

        // Start-up after the crash.
        const bool backedUp = !backupLeftoverWorkingCopy(es).workingCopy.isEmpty();
        ASSERT_TRUE(bFunDeleteTmpFile(es));
        removeStaleTemporaryCopies(es);
        EXPECT_TRUE(hiddenTemporaries(userDir).isEmpty()) << kills;
        // Beside the document too, as the killed save recorded its copy.
        EXPECT_TRUE(hiddenTemporaries(docDir).isEmpty()) << kills;
        const QStringList backups =
            QDir(userDir + QStringLiteral("/backup")).entryList(QDir::Files | QDir::Hidden);
        if (backedUp) {
            ASSERT_EQ(backups.size(), 1) << kills;
            const State s = stateOf(userDir + QStringLiteral("/backup/") + backups[0]);
            EXPECT_EQ(s, State::Whole) << kills;
            backupsWhole += s == State::Whole;
        } else {
            EXPECT_TRUE(backups.isEmpty()) << kills;
            ++backupsWhole; // nothing was left to keep
        }
        const State doc = stateOf(document);
        EXPECT_NE(doc, State::Damaged) << kills;
        documentsWhole += doc != State::Damaged;

        // The next save of the document clears what a killed save left beside it.
        const QString fresh = env.path(QStringLiteral("nowy.sqmorv"));
        { sql::Db create(fresh); }
        ASSERT_EQ(fileops::copyFile(fresh, document, false), 0);
        EXPECT_TRUE(hiddenTemporaries(docDir).isEmpty()) << kills;
    }
    std::printf("kill trial: %d kills in %.1f s; %d hot journals rolled back into the backup; "
                "backups whole %d/%d; documents whole %d/%d; %d temporary copies found, none "
                "left\n",
                kills, clock.elapsed() / 1000.0, hotJournals, backupsWhole, kills, documentsWhole,
                kills, tempsFound);
    EXPECT_GT(kills, 0);
}
