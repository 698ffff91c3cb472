// A leftover working copy torn by a crash mid-save, whose journal still lies beside it or was
// left behind by an earlier version, through a start of the real program: the backup the start
// makes holds the work as last committed, mended by its own journal, never a torn file alone.
#include "crashed_save.h"
#include "main_window_fixture.h"
#include "program_process.h"

#include "store/leftover_backup.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <sys/stat.h>

namespace morv::test {
namespace {

const Student kNowak{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")};
const Student kKowal{QStringLiteral("Kowal"), QStringLiteral("Jan"), QStringLiteral("1")};

class LeftoverJournalTest : public ::testing::Test {
protected:
    LeftoverJournalTest() {
        EXPECT_TRUE(QDir().mkpath(env.userDir()));
        ::chmod(QFile::encodeName(env.userDir()).constData(), 0700);
    }

    QString workingCopy() const { return env.userDir() + QStringLiteral("/data_tmp.tmp"); }
    QString backupDir() const { return env.userDir() + QStringLiteral("/backup/"); }
    QStringList backups() const {
        return QDir(backupDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // What of leftovers and their journals stands in the per-user folder.
    QStringList leftovers() const {
        return QDir(env.userDir())
            .entryList({kKeptLeftoverPrefix + QStringLiteral("*"), QStringLiteral("data_tmp.tmp*")},
                       QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The students of a file as the program lists them, once SQLite finds it whole; nothing
    // when it does not.
    static QStringList studentsIn(const QString& path) {
        try {
            sql::Db db(path, sql::Db::Mode::ReadOnly);
            if (db.execQuery(QStringLiteral("PRAGMA integrity_check")).getString(0) != "ok")
                return {};
        } catch (const sql::SqlError&) {
            return {};
        }
        ErrorStream es;
        StudentList list;
        if (!bFunGetStudentsList(es, path, list))
            return {};
        QStringList names;
        for (const StudentListEntry& s : list)
            names << s.name;
        return names;
    }
    // The start, until it has put every leftover among the backups (count of them).
    void startUntilBackedUp(qsizetype count) {
        ProgramProcess program(env, ProgramProcess::Ending::Kill);
        EXPECT_TRUE(program.waitUntil([&] {
            return backups().size() == count && leftovers().isEmpty();
        })) << "backups: "
            << backups().join(' ').toStdString()
            << "; leftovers: " << leftovers().join(' ').toStdString();
    }

    TempEnv env;
};

// A run that ended properly marks its working copy as closed with nothing under way; a later
// crash inside a save (the marker not yet gone) leaves the torn file and its journal beside
// it. The journal is what mends the file: the start plays it back and backs up the work as
// last committed, never the torn file unread.
TEST_F(LeftoverJournalTest, AJournalBesideAProperlyEndedLeftoverIsPlayedBackBeforeItsBackup) {
    writeDocument(workingCopy(), {kNowak});
    killInsideALargeRewrite(workingCopy());
    ASSERT_GT(QFileInfo(workingCopy() + QStringLiteral("-journal")).size(), 0);
    ASSERT_TRUE(studentsIn(workingCopy()).isEmpty()); // torn: SQLite finds it damaged alone
    writeFile(workingCopy() + QStringLiteral(".end"), QByteArray());

    startUntilBackedUp(1);
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(studentsIn(backupDir() + backups()[0]), QStringList{QStringLiteral("Nowak Jan")});
}

// Earlier versions moved a kept file and then its journal: a start killed between the two left
// the file torn and its journal in the working copy's place. Of two torn kept files the journal
// belongs to the one moved last (the other's was lost before): that one is mended by it.
TEST_F(LeftoverJournalTest, AnOrphanedJournalGoesToTheTornFileMovedLast) {
    const QString older = env.userDir() + QLatin1Char('/') + kKeptLeftoverPrefix +
                          QStringLiteral("2014-07-08_120000.sqmorv");
    const QString newer = env.userDir() + QLatin1Char('/') + kKeptLeftoverPrefix +
                          QStringLiteral("2014-07-09_120000.sqmorv");
    const QString other = env.path(QStringLiteral("inny.sqmorv"));
    writeDocument(other, {kKowal});
    killInsideALargeRewrite(other);
    ASSERT_TRUE(QFile::remove(other + QStringLiteral("-journal"))); // lost
    ASSERT_TRUE(QFile::rename(other, older));
    // The newer one is moved a clock tick later, as a later start moved it.
    QThread::msleep(50);
    writeDocument(workingCopy(), {kNowak});
    killInsideALargeRewrite(workingCopy());
    ASSERT_TRUE(QFile::rename(workingCopy(), newer));
    ASSERT_TRUE(studentsIn(older).isEmpty());
    ASSERT_TRUE(studentsIn(newer).isEmpty());
    ASSERT_TRUE(QFile::exists(workingCopy() + QStringLiteral("-journal")));

    startUntilBackedUp(2);
    EXPECT_EQ(studentsIn(backupDir() + QStringLiteral("2014-07-09_120000.sqmorv")),
              QStringList{QStringLiteral("Nowak Jan")});
    // The other is kept as it stood, damaged.
    EXPECT_TRUE(QFile::exists(backupDir() + QStringLiteral("2014-07-08_120000.sqmorv")));
}

} // namespace
} // namespace morv::test
