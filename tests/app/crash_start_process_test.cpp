// The start after a crash, through the built program as the user starts it (on a screen nobody
// answers, where each message is written to standard error and closed at once): the backup that
// holds the work is named even by a start that ends right after its window appeared, SQLite's
// check of it starts only once the window has been painted and runs at a lower priority, and a
// quit while the check waits in the read of the backup's schema ends the program.
#include "crashed_save.h"
#include "main_window_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace morv::test {
namespace {

// SQLite's lock bytes: a reader first takes a read lock on this one.
constexpr off_t kPendingByte = 0x40000000;

class CrashStartProcessTest : public ::testing::Test {
protected:
    CrashStartProcessTest() {
        EXPECT_TRUE(QDir().mkpath(env.userDir()));
        QFile::setPermissions(env.userDir(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString workingCopy() const { return env.userDir() + QStringLiteral("/data_tmp.tmp"); }
    QStringList backups() const {
        return QDir(env.userDir() + QStringLiteral("/backup"))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Starts the program; exitAfterPaint: "1" ends it after its first paint, "input" once a line
    // is written to it after that.
    void start(QProcess& program, const char* exitAfterPaint) {
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        pe.insert(QStringLiteral("MORVALDIN_DATA_ROOT"), env.root());
        pe.insert(QStringLiteral("MORVALDIN_PROGRAM_DIR"), QStringLiteral(MORV_TEST_SHARE_DIR));
        pe.insert(QStringLiteral("MORVALDIN_EXIT_AFTER_FIRST_PAINT"),
                  QString::fromLatin1(exitAfterPaint));
        program.setProcessEnvironment(pe);
        program.start(QStringLiteral(MORV_TEST_BIN_DIR "/morvaldin"), {});
        ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    }
    // The nice values of the program's threads, as the system shows them.
    static QList<int> threadNiceness(qint64 pid) {
        QList<int> values;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks + QLatin1Char('/') + tid + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // The fields after the name: state is the 3rd field, nice the 19th.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 16)
                values << fields[16].toInt();
        }
        return values;
    }

    TempEnv env;
};

// A start closed right after its window appeared names the backup of the crash's work, or
// leaves it for the next start to name: between the two it is named once.
TEST_F(CrashStartProcessTest, AStartEndedRightAfterItsFirstPaintLeavesTheBackupNamed) {
    writeDocument(workingCopy(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    killInsideAStudentSave(workingCopy());
    QByteArray told;
    for (int run = 0; run < 2; ++run) {
        QProcess program;
        start(program, "1");
        ASSERT_TRUE(program.waitForFinished(-1)); // the test's own time limit is the judge
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(program.readAllStandardOutput().startsWith("painted "));
        told += program.readAllStandardError();
    }
    const QStringList made = backups();
    ASSERT_EQ(made.size(), 1) << made.join(' ').toStdString();
    EXPECT_EQ(told.count("Niezapisane zmiany zachowano w kopii zapasowej:\n" +
                         QFile::encodeName(made[0])),
              1)
        << told.toStdString();
}

// Another program holds the backup's lock, so SQLite's check waits in the first read of its
// schema. The check is seen running (a thread at nice 10) only once the window was painted; the
// notice naming the backup does not wait for it; and a quit then ends the program while the lock
// is still held: the check saw the stop.
TEST_F(CrashStartProcessTest, TheCheckStartsAfterThePaintAtNiceTenAndAQuitStopsItInItsSchemaRead) {
    writeDocument(workingCopy(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    // The lock follows the file into the backups (a rename keeps it).
    const int locked = ::open(QFile::encodeName(workingCopy()).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kPendingByte;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(locked, F_SETLK, &lock), 0);

    QProcess program;
    start(program, "input");
    QByteArray said;
    bool checking = false;
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired() && !checking;) {
        checking = threadNiceness(program.processId()).contains(10);
        if (checking) {
            // Whatever the program wrote before it started the check can be read now.
            program.waitForReadyRead(0);
            said += program.readAllStandardOutput();
            EXPECT_TRUE(said.startsWith("painted ")) << "the check started before the paint";
        }
        if (program.state() == QProcess::NotRunning)
            break;
        QThread::msleep(10);
    }
    ASSERT_TRUE(checking) << "no thread at nice 10";

    program.write("\n");
    program.closeWriteChannel();
    // A bound for a program that would wait for the lock: then the lock goes, and the test
    // fails.
    const bool ended = program.waitForFinished(30000);
    ::close(locked);
    if (!ended)
        program.waitForFinished(-1);
    EXPECT_TRUE(ended) << "the quit waited for the check";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray told = program.readAllStandardError();
    const QStringList made = backups();
    ASSERT_EQ(made.size(), 1) << made.join(' ').toStdString();
    EXPECT_TRUE(told.contains("Niezapisane zmiany zachowano w kopii zapasowej:\n" +
                              QFile::encodeName(made[0])))
        << told.toStdString();
}

} // namespace
} // namespace morv::test
