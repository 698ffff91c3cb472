// Each operation that writes the user's files, stopped after each of its steps in turn as a kill
// stops it, then the real start-up: every piece of the user's work and every calibration the
// user had stands whole under a name the program shows or uses.
//
// An operation first runs to its end in a child process that writes down every step it takes on
// disk, the file layer's and SQLite's (through the file layer's test hook, tests/support/
// fault_vfs.h). Then, for each step in turn, the same operation runs from the same starting state
// in a child process that ends itself (_exit) when it reaches that step: what was done stays on
// disk as it stands, nothing after it is done, and nothing is cleaned up. The start-up runs as
// the next start of the program does, and the files are read as the program reads them.
#include "main_window_fixture.h"

#include "app/program_windows.h"
#include "app/startup.h"
#include "layouts/layout_set.h"
#include "platform/file_ops.h"
#include "store/calib_import.h"
#include "store/installed_files.h"
#include "store/leftover_backup.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "student_steps.h"
#include "support/database_files.h"
#include "support/fault_vfs.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace morv::test {
namespace {

constexpr int kKilled = 42;
constexpr int kChildFailed = 3;

// The steps that change what is on disk, as the stopping points: the creation of each file and
// folder (the file layer's opening of a file to write it or to copy it), each flush, rename and
// removal, each batch of a backup, and the first write into a file after its creation or flush
// (what a stop amid its writes leaves). Reads and the checks' own steps change nothing.
class StoppingPoints {
public:
    bool isOne(const QByteArray& step, const QString& path) {
        static const QList<QByteArray> writes = {"write", "sqlite:write"};
        static const QList<QByteArray> others = {
            "open",         "fsync",        "fsync:after",     "rename",
            "rename:after", "fsyncdir",     "unlink",          "mkdir",
            "chmod",        "chown",        "chgrp",           "backup:step",
            "sqlite:open",  "sqlite:fsync", "sqlite:truncate", "sqlite:unlink"};
        if (writes.contains(step)) {
            if (m_writing.contains(path))
                return false;
            m_writing.insert(path);
            return true;
        }
        m_writing.remove(path);
        // SQLite opening a file that stands already changes nothing (and a read of the working
        // copy ahead of the user's next click may come at any moment): only a file it creates
        // is a step.
        if (step == "sqlite:open")
            return !fileops::pathExists(path);
        return others.contains(step);
    }

private:
    QSet<QString> m_writing; // files written since they were created or flushed
};

class InterruptedStepsTest;

struct Operation {
    const char* name;
    // The files as the operation finds them (in this process, on an emptied per-user folder).
    std::function<void()> prepare;
    // In the child, before its steps are counted: the window as the user has it then.
    std::function<void(TFGlowna&)> setUp;
    // The operation itself, in the child, to its end (work handed to another thread waited for).
    std::function<void(TFGlowna&)> run;
    // What fails on the way, as the file system makes it fail (none: nothing).
    std::function<int(const QByteArray& step, const QString& path)> fault;
    // After the start-up, given the backups it named: what is lost, empty when nothing is.
    std::function<QStringList(const QStringList& named)> lost;
    // Steps the operation takes, so that stopping at each of them means something.
    QList<QByteArray> mustTake;
};

class InterruptedStepsTest : public ::testing::Test {
protected:
    InterruptedStepsTest() {
        FaultVfs::install(); // before the first connection of a case
        ErrorStream es;
        EXPECT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
        windows = std::make_unique<ProgramWindows>();
        // The forms' layouts are read on a thread of their own: a child forked while it reads
        // would wait for it for ever.
        layouts::builtinLayouts();
    }
    ~InterruptedStepsTest() override {
        fileops::setFaultHook({});
        windows->FGlowna().bCloseNoAsk = true;
    }

    QString docs() const { return env.path(QStringLiteral("dokumenty")); }
    QString document() const { return docs() + QStringLiteral("/klasa.sqmorv"); }
    QString workingCopy() const { return env.userDir() + QStringLiteral("/data_tmp.tmp"); }
    QString backupDir() const { return env.userDir() + QStringLiteral("/backup/"); }
    QString calibPath() const { return env.userDir() + QLatin1Char('/') + kCalibFileName; }
    QString keptPath() const { return calibKeptBeforeImportPath(calibPath()); }
    QString installedCalib() const { return env.programDir() + QLatin1Char('/') + kCalibFileName; }

    // Whether this case stops op: every operation, unless the case is one operation's own.
    virtual bool stopsHere(const Operation&) { return true; }
    // Whether this case stops the operation after step k of steps: every step, unless the case
    // takes a share of them.
    virtual bool stopsAfter(qsizetype k, qsizetype steps) { return true; }

    // Stops the operation after each of its steps in turn; every case that loses something is
    // a failure naming the step, its file and what was lost.
    void stopAfterEachStep(const Operation& op) {
        if (!stopsHere(op))
            return;
        SCOPED_TRACE(op.name);
        const QString record = env.path(QStringLiteral("kroki.txt"));
        freshState(op);
        ASSERT_EQ(runChild(op, 0, record), 0) << "the operation did not run to its end";
        QList<std::pair<QByteArray, QString>> steps;
        for (const QByteArray& line : readFile(record).split('\n'))
            if (const qsizetype tab = line.indexOf('\t'); tab > 0)
                steps.append({line.left(tab), QString::fromUtf8(line.mid(tab + 1))});
        for (const QByteArray& kind : op.mustTake)
            EXPECT_TRUE(std::any_of(steps.cbegin(), steps.cend(),
                                    [&](const auto& s) { return s.first == kind; }))
                << "no step " << kind.constData();
        expectNothingLost(op, QStringLiteral("run to its end"));
        for (qsizetype k = 0; k < steps.size(); ++k) {
            if (!stopsAfter(k, steps.size()))
                continue;
            const QString where = QStringLiteral("stopped after step %1 of %2, before %3 %4")
                                      .arg(k)
                                      .arg(steps.size())
                                      .arg(QString::fromLatin1(steps[k].first), steps[k].second);
            freshState(op);
            const int status = runChild(op, int(k) + 1, {});
            ASSERT_EQ(status, kKilled) << where.toStdString() << ": the child ended with " << status
                                       << " (the steps differ from run to run)";
            expectNothingLost(op, where);
        }
    }

    // Every file of an earlier case goes; the installed files come back as a start copies them.
    void freshState(const Operation& op) {
        fileops::setFaultHook({});
        // The pictures of the blanks are only read, and most of the installed files' bytes.
        QDir user(env.userDir());
        for (const QString& entry :
             user.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (entry != kGraphicsDirName) {
                const QString path = user.filePath(entry);
                if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                    QDir(path).removeRecursively();
                else
                    QFile::remove(path);
            }
        QDir(docs()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(docs()));
        ErrorStream es;
        ASSERT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
        op.prepare();
    }

    // Runs the operation in a child process: to its end writing each step into record (killAt
    // 0), or ending itself when it reaches step killAt. Gives the child's exit status.
    int runChild(const Operation& op, int killAt, const QString& record) {
        const QString root = env.path(QString());
        const pid_t child = ::fork();
        if (child < 0)
            return -1;
        if (child == 0) {
            const int out = record.isEmpty()
                                ? -1
                                : ::open(QFile::encodeName(record).constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
            TFGlowna& w = windows->FGlowna();
            op.setUp(w);
            int taken = 0;
            StoppingPoints points;
            const auto failures = [] {
                return testing::UnitTest::GetInstance()
                    ->current_test_info()
                    ->result()
                    ->total_part_count();
            };
            const int failedBefore = failures();
            fileops::setFaultHook([&](const char* step, const QString& path) {
                const QByteArray s(step);
                if (!path.startsWith(root) || !points.isOne(s, path))
                    return op.fault ? op.fault(s, path) : 0;
                if (++taken == killAt)
                    ::_exit(kKilled);
                if (out >= 0) {
                    const QByteArray line = s + '\t' + path.toUtf8() + '\n';
                    if (::write(out, line.constData(), size_t(line.size())) != line.size())
                        ::_exit(kChildFailed);
                }
                return op.fault ? op.fault(s, path) : 0;
            });
            op.run(w);
            ::_exit(failures() > failedBefore ? kChildFailed : 0);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The next start of the program, then what the operation's case says is lost.
    void expectNothingLost(const Operation& op, const QString& where) {
        fileops::setFaultHook({});
        FakeWindows fakeWindows;
        FakeRender fakeRender;
        TFGlowna started;
        started.setShellWindows(&fakeWindows);
        started.setRenderService(&fakeRender);
        dialogs.messages.clear();
        vFunStartupInit(started);
        waitForLeftoverCheck(started);
        QStringList named;
        if (!started.session().crashBackup().isEmpty())
            named << started.session().crashBackup();
        for (const KeptLeftover& kept : started.session().keptLeftovers())
            named << kept.backup;
        started.waitForTimedBackup();
        started.bCloseNoAsk = true;
        const QStringList lost = op.lost(named);
        EXPECT_TRUE(lost.isEmpty()) << where.toStdString() << ":\n"
                                    << lost.join('\n').toStdString();
    }

    // The students of a document as the program lists them; nothing when the file is missing,
    // or SQLite cannot read it or finds it damaged.
    static std::optional<QStringList> studentsIn(const QString& path) {
        if (!fileops::fileExists(path))
            return std::nullopt;
        try {
            sql::Db db(path, sql::Db::Mode::ReadOnly);
            if (db.execQuery(QStringLiteral("PRAGMA integrity_check")).getString(0) != "ok")
                return std::nullopt;
        } catch (const sql::SqlError&) {
            return std::nullopt;
        }
        ErrorStream es;
        StudentList list;
        if (!bFunGetStudentsList(es, path, list))
            return std::nullopt;
        QStringList names;
        for (const StudentListEntry& s : list)
            names << s.name;
        names.sort();
        return names;
    }

    // What is lost of the user's students: the document holds one of the states it may hold,
    // a backup the start named holds the work of the working copy in one of its states, and
    // every backup in the folder is whole.
    QStringList studentsLost(const QStringList& named, const QList<QStringList>& work,
                             const QList<QStringList>& saved) const {
        QStringList lost;
        if (!saved.isEmpty()) {
            const std::optional<QStringList> held = studentsIn(document());
            if (!held || !saved.contains(*held))
                lost << QStringLiteral("the document %1 holds %2")
                            .arg(document(), held ? held->join(QStringLiteral(", "))
                                                  : QStringLiteral("no whole database"));
        }
        const bool workNamed = std::any_of(named.cbegin(), named.cend(), [&](const QString& n) {
            const std::optional<QStringList> held = studentsIn(backupDir() + n);
            return held && work.contains(*held);
        });
        if (!workNamed)
            lost << QStringLiteral("no backup named at the start holds the working copy's "
                                   "students (named: %1)")
                        .arg(named.join(QStringLiteral(", ")));
        for (const QString& entry : QDir(backupDir()).entryList(QDir::Files | QDir::Hidden))
            if (!studentsIn(backupDir() + entry))
                lost << QStringLiteral("the backup %1 is no whole database").arg(entry);
        return lost;
    }

    // What a calibration holds as the program reads it, table by table and row by row; nothing
    // when SQLite cannot read it or finds it damaged.
    static QStringList calibration(const QString& path) {
        if (!fileops::fileExists(path))
            return {};
        try {
            sql::Db db(path, sql::Db::Mode::ReadOnly);
            if (db.execQuery(QStringLiteral("PRAGMA integrity_check")).getString(0) != "ok")
                return {};
            QStringList out;
            for (const QString& table : db.tableNames()) {
                out << QLatin1Char('[') + table + QLatin1Char(']');
                for (sql::Query q = db.execQuery(
                         QStringLiteral("SELECT name, x1, y1, x2, y2, font_name, font_size, "
                                        "font_align, font_style_bold, font_style_italic, "
                                        "font_style_underline, font_style_strike FROM ") +
                         sql::quoteIdentifier(table));
                     !q.eof(); q.nextRow()) {
                    QStringList values;
                    for (int i = 0; i < 12; ++i)
                        values << q.getString(i);
                    out << values.join(QLatin1Char(','));
                }
            }
            return out;
        } catch (const sql::SqlError&) {
            return {};
        }
    }

    // A copy of the installed calibration changed by sql.
    void writeCalibration(const QString& path, const QString& sql) {
        ASSERT_EQ(fileops::copyFile(installedCalib(), path, false), 0);
        sql::Db db(path);
        db.execDML(sql);
    }

    // What is lost of the calibrations: the one in use is the one that was (then the kept file
    // is the one that was kept, or, where none was, none or a copy of the one in use) or the one
    // chosen (then the kept file is the one that was in use), and no temporary of them stays.
    QStringList calibrationsLost(const QStringList& wasUsed, const QStringList& wasKept,
                                 const QStringList& chosen, const QStringList& names) const {
        const QStringList used = calibration(calibPath());
        const QStringList kept = calibration(keptPath());
        const bool whole = used == wasUsed
                               ? kept == wasKept || (wasKept.isEmpty() && kept == wasUsed)
                               : used == chosen && kept == wasUsed;
        QStringList lost;
        if (!whole) {
            const auto which = [&](const QStringList& c) {
                if (c.isEmpty())
                    return QStringLiteral("none whole");
                for (qsizetype i = 0; i < m_calibrations.size(); ++i)
                    if (m_calibrations[i] == c)
                        return names.value(i);
                return QStringLiteral("another");
            };
            lost << QStringLiteral("the calibration in use is %1, the kept one %2")
                        .arg(which(used), which(kept));
        }
        const QStringList left =
            QDir(env.userDir())
                .entryList(QDir::Files | QDir::Hidden | QDir::System)
                .filter(QRegularExpression(QStringLiteral("^\\.morv_kalibracja")));
        if (!left.isEmpty())
            lost << QStringLiteral("temporary files stay: ") + left.join(QStringLiteral(", "));
        return lost;
    }

    void triggerMenu(TFGlowna& w, const char* item) {
        QAction* action = w.menuBar()->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramWindows> windows;
    QList<QStringList> m_calibrations; // the calibrations of a case, by their names' order
};

// One case per operation, so that a parallel run spreads them: tests/app/CMakeLists.txt gives
// each its own CTest test and checks that together they take every case of this program. An
// operation of many steps is stopped in shares, a case each: share i of n stops it after every
// n-th step from step i, so the shares together stop it after each of its steps, and each takes
// as long as the others. A case stops only the operation of its name; an operation whose name
// no case of its suite bears fails every case of the suite, naming it.
struct OperationShare {
    const char* operation;
    int index = 0; // the share, 0 to count - 1
    int count = 1; // the shares the operation's steps are stopped in
};

// A case's parameter as GoogleTest lists it: "the student save, share 3 of 8".
void PrintTo(const OperationShare& share, std::ostream* os) {
    *os << share.operation;
    if (share.count > 1)
        *os << ", share " << share.index + 1 << " of " << share.count;
}

// Each operation of a suite in its shares: as many as `shares` names for it, else `others`.
std::vector<OperationShare>
operationShares(std::span<const char* const> operations,
                std::initializer_list<std::pair<std::string_view, int>> shares, int others = 1) {
    std::vector<OperationShare> out;
    for (const char* op : operations) {
        int count = others;
        for (const auto& [name, n] : shares)
            if (name == op)
                count = n;
        for (int i = 0; i < count; ++i)
            out.push_back({op, i, count});
    }
    return out;
}

class OneOperation : public InterruptedStepsTest,
                     public ::testing::WithParamInterface<OperationShare> {
protected:
    explicit OneOperation(std::span<const char* const> named) : m_named(named) {}
    ~OneOperation() override {
        if (!HasFatalFailure()) {
            EXPECT_TRUE(m_stopped) << "no operation is named " << GetParam().operation;
        }
    }

    bool stopsHere(const Operation& op) override {
        const std::string_view name(op.name);
        EXPECT_TRUE(std::find(m_named.begin(), m_named.end(), name) != m_named.end())
            << "the operation \"" << name << "\" has no case of its own: add its name to the "
            << "list of its suite here, and a CTest test in tests/app/CMakeLists.txt";
        if (name != GetParam().operation)
            return false;
        m_stopped = true;
        return true;
    }

    bool stopsAfter(qsizetype k, qsizetype) override {
        return k % GetParam().count == GetParam().index;
    }

private:
    std::span<const char* const> m_named;
    bool m_stopped = false;
};

// The case's name: the operation's, with a '_' for each character a name cannot hold, and its
// share where the operation has several ("the_student_save_share_3_of_8").
std::string caseName(const ::testing::TestParamInfo<OperationShare>& info) {
    std::string name(info.param.operation);
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    if (info.param.count > 1)
        name += "_share_" + std::to_string(info.param.index + 1) + "_of_" +
                std::to_string(info.param.count);
    return name;
}

const char* const kDocumentOperations[] = {"the student save", "Zapisz", "the timed backup",
                                           "keeping a leftover aside"};
class DocumentOperation : public OneOperation {
protected:
    DocumentOperation() : OneOperation(kDocumentOperations) {}
};
// The student save takes the most steps (SQLite's writes of the working copy).
INSTANTIATE_TEST_SUITE_P(Each, DocumentOperation,
                         ::testing::ValuesIn(operationShares(kDocumentOperations,
                                                             {{"the student save", 8}})),
                         caseName);

const char* const kCalibrationOperations[] = {
    "the first import", "an import while an earlier one's calibration is kept",
    "an import while the kept file holds the calibration in use",
    "the undo: the kept file imported"};
class CalibrationOperation : public OneOperation {
protected:
    CalibrationOperation() : OneOperation(kCalibrationOperations) {}
};
// Each import reads and writes whole calibrations at each of its steps.
INSTANTIATE_TEST_SUITE_P(Each, CalibrationOperation,
                         ::testing::ValuesIn(operationShares(kCalibrationOperations, {}, 2)),
                         caseName);

const Student kNowak{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")};
const Student kLis{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")};
const QStringList kOne = {QStringLiteral("Nowak Jan")};
const QStringList kTwo = {QStringLiteral("Lis Ewa"), QStringLiteral("Nowak Jan")};

// A student saved into the working copy (the student-data dialog's OK), Zapisz over the opened
// document, the timed backup (ten earlier backups in the folder, so it prunes one), and a
// start that can put nothing into the backup folder and keeps the leftover aside.
TEST_P(DocumentOperation, NoStudentIsLostWhereverADocumentOperationStops) {
    const QString earlierBackup = QStringLiteral("2014-03-06_%1.sqmorv");
    const Operation operations[] = {
        {"the student save",
         [&] {
             writeDocument(document(), {kNowak});
             writeDocument(workingCopy(), {kNowak});
         },
         [&](TFGlowna&) {
             dialogs.modalHandlers.push_back(newStudent(QStringLiteral("Lis"),
                                                        QStringLiteral("Ewa"),
                                                        QStringLiteral("kobieta"), kLis.pesel));
         },
         [&](TFGlowna& w) { w.DodajUczniaToolButtonClick(); },
         nullptr,
         [&](const QStringList& named) {
             return studentsLost(named, {kOne, kTwo}, {kOne});
         },
         {"sqlite:write", "sqlite:fsync", "sqlite:unlink"}},
        {"Zapisz",
         [&] {
             writeDocument(document(), {kNowak});
             writeDocument(workingCopy(), {kNowak, kLis});
         },
         [&](TFGlowna& w) {
             w.session().setPath(document());
             w.session().setModified(true);
         },
         [&](TFGlowna& w) { w.Zapisz1Click(); },
         nullptr,
         [&](const QStringList& named) {
             return studentsLost(named, {kTwo}, {kOne, kTwo});
         },
         {"write", "fsync", "rename"}},
        {"the timed backup",
         [&] {
             writeDocument(workingCopy(), {kNowak, kLis});
             for (int h = 0; h < 10; ++h)
                 writeDocument(backupDir() + earlierBackup.arg(h * 10000, 6, 10, QLatin1Char('0')),
                               {kNowak});
         },
         [&](TFGlowna&) {},
         [&](TFGlowna& w) {
             w.BackupTimerTimer();
             w.waitForTimedBackup();
         },
         nullptr,
         [&](const QStringList& named) { return studentsLost(named, {kTwo}, {}); },
         {"sqlite:write", "rename", "unlink"}},
        {"keeping a leftover aside",
         [&] {
             writeDocument(workingCopy(), {kNowak, kLis});
         },
         [&](TFGlowna&) {},
         [&](TFGlowna& w) { vFunStartupInit(w); },
         [&](const QByteArray& step, const QString& path) {
             return step == "rename" && path.startsWith(backupDir()) ? EACCES : 0;
         },
         [&](const QStringList& named) { return studentsLost(named, {kTwo}, {}); },
         {"mkdir", "rename"}},
    };
    for (const Operation& op : operations)
        stopAfterEachStep(op);
}

// Zapisz over a document beside which another program left the journal of an unfinished
// transaction: wherever it stops, the document stands either as it was with its journal, or as
// saved with no journal beside it; never the new file with the old journal, which SQLite would
// play into it at the next open.
TEST_F(InterruptedStepsTest, ZapiszNeverLeavesAFileWithAJournalNotItsOwn) {
    const QString journal = document() + QStringLiteral("-journal");
    QByteArray fileBefore;
    QByteArray journalBefore;
    const Operation zapisz{
        "Zapisz over a file with another program's journal",
        [&] {
            writeDocument(document(), {kNowak});
            writeFile(journal, journalBytes(quint32(QFileInfo(document()).size() / 4096),
                                            readFile(document())));
            fileBefore = readFile(document());
            journalBefore = readFile(journal);
            writeDocument(workingCopy(), {kNowak, kLis});
        },
        [&](TFGlowna& w) {
            w.session().setPath(document());
            w.session().setModified(true);
        },
        [&](TFGlowna& w) { w.Zapisz1Click(); },
        nullptr,
        [&](const QStringList& named) {
            QStringList lost = studentsLost(named, {kTwo}, {});
            const bool old = fileops::pathExists(journal) && readFile(document()) == fileBefore &&
                             readFile(journal) == journalBefore;
            const bool saved = !fileops::pathExists(journal) && studentsIn(document()) == kTwo;
            if (!old && !saved)
                lost << QStringLiteral("the document stands %1 a journal that is not its own")
                            .arg(fileops::pathExists(journal) ? QStringLiteral("with")
                                                              : QStringLiteral("without"));
            return lost;
        },
        {}};
    stopAfterEachStep(zapisz);
}

// An import over the user's own calibration, with and without an earlier import's calibration
// kept, and the import of the kept file, which undoes the import: each calibration the user had
// is, after the start, the one in use or the kept one, and nothing else of it stays.
TEST_P(CalibrationOperation, NoCalibrationIsLostWhereverAnImportOrItsUndoStops) {
    const QString patterns = env.path(QStringLiteral("wzory"));
    ASSERT_TRUE(QDir().mkpath(patterns));
    const QStringList names = {QStringLiteral("the user's own"),
                               QStringLiteral("the one an earlier import kept"),
                               QStringLiteral("the one chosen")};
    const QStringList changes = {QStringLiteral("UPDATE klasa1_3a SET x1 = x1 + 3"),
                                 QStringLiteral("UPDATE wywiadowka SET y1 = y1 + 7"),
                                 QStringLiteral("UPDATE wywiadowka SET y1 = y1 + 5")};
    QStringList files;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        files << patterns + QStringLiteral("/%1.sqset").arg(i);
        writeCalibration(files[i], changes[i]);
        m_calibrations << calibration(files[i]);
        ASSERT_FALSE(m_calibrations[i].isEmpty());
    }
    const QStringList& own = m_calibrations[0];
    const QStringList& earlier = m_calibrations[1];
    const QStringList& chosen = m_calibrations[2];
    ASSERT_NE(own, earlier);
    ASSERT_NE(own, chosen);
    ASSERT_NE(earlier, chosen);
    const QString chosenFile = docs() + QStringLiteral("/z_innego_komputera.sqset");
    const auto put = [](const QString& from, const QString& to) {
        ASSERT_EQ(fileops::copyFile(from, to, false), 0) << to.toStdString();
    };
    const auto importing = [&](const QString& file) {
        return [&, file](TFGlowna&) { dialogs.fileAnswers.push_back(file); };
    };
    const auto import = [&](TFGlowna& w) { triggerMenu(w, "Importujustawieniakalibracji1"); };
    // What the import may leave: the calibration used before and the one kept before, or the
    // one chosen and the one used before.
    const auto lostUnless = [&](const QStringList& used, const QStringList& kept,
                                const QStringList& chosenOne) {
        return [&, used, kept, chosenOne](const QStringList&) {
            return calibrationsLost(used, kept, chosenOne, names);
        };
    };
    const Operation operations[] = {
        {"the first import",
         [&] {
             put(files[0], calibPath());
             put(files[2], chosenFile);
         },
         importing(chosenFile),
         import,
         nullptr,
         lostUnless(own, {}, chosen),
         {"rename", "unlink"}},
        {"an import while an earlier one's calibration is kept",
         [&] {
             put(files[0], calibPath());
             put(files[1], keptPath());
             put(files[2], chosenFile);
         },
         importing(chosenFile),
         import,
         nullptr,
         lostUnless(own, earlier, chosen),
         {"rename", "unlink"}},
        // As after the same file was imported again and again.
        {"an import while the kept file holds the calibration in use",
         [&] {
             put(files[0], calibPath());
             put(files[0], keptPath());
             put(files[2], chosenFile);
         },
         importing(chosenFile),
         import,
         nullptr,
         lostUnless(own, own, chosen),
         {"rename"}},
        {"the undo: the kept file imported",
         [&] {
             put(files[2], calibPath());
             put(files[0], keptPath());
         },
         importing(keptPath()),
         import,
         nullptr,
         lostUnless(chosen, own, own),
         {"rename", "unlink"}},
    };
    for (const Operation& op : operations)
        stopAfterEachStep(op);
}

} // namespace
} // namespace morv::test
