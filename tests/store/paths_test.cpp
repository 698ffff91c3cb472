/*
 * Tests the store's path routines against a temporary environment. Each test builds a
 * test::TempEnv and asks for the user, program, temporary, settings, calibration, template and
 * backup paths. It then checks both the returned strings and what appeared on disk. Failures are
 * checked by the exact ErrorStream text, by the errno in it and, where logged, by the newest entry
 * read back from the log. listTree snapshots a folder so a test can assert that nothing was
 * created, and a fault hook in fileops makes one step fail on demand.
 */
#include "store/paths.h"

#include "platform/file_ops.h"
#include "store/error_log.h"
#include "support/temp_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace morv;

namespace {

// Every entry below a folder (folders end in "/", files carry their size), so that "nothing
// was created" is one comparison.
QStringList listTree(const QString& dir) {
    QStringList out;
    // Hidden and system entries are listed too, so a dot file created by a routine still changes
    // the snapshot.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString rel = QDir(dir).relativeFilePath(info.filePath());
        // Example: a folder a holding a 3-byte file b yields "a/" and "a/b 3"; the size makes a
        // file rewritten with another length count as a change.
        out << (info.isDir() ? rel + QLatin1Char('/')
                             : rel + QLatin1Char(' ') + QString::number(info.size()));
    }
    // Iteration order depends on the file system, so sorting is what makes two snapshots
    // comparable.
    out.sort();
    return out;
}

// Reads the whole log through bFunSqlGetLogsData and returns its newest entry; an empty log gives
// a default LogEntry, so the caller's field checks fail instead of indexing an empty list.
LogEntry lastLogEntry() {
    ErrorStream es;
    LogList list;
    EXPECT_TRUE(bFunSqlGetLogsData(es, list)) << es.text().toStdString();
    return list.isEmpty() ? LogEntry{} : list.last();
}

int fileMode(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // The mask keeps the permission and special bits and drops the file type, so a folder that
    // only its owner may read, write and enter compares equal to 0700.
    return int(st.st_mode & 07777);
}

} // namespace

TEST(Paths, UserNameTransliteration) {
    // Polish letters map to plain ASCII letters while other non-ASCII letters, as in the German
    // name, stay; the table also shows Ż and ż both becoming a lowercase z.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Łukasz Żak"), QStringLiteral("Lukasz zak")},
        {QStringLiteral("Ewa"), QStringLiteral("Ewa")},
        {QStringLiteral("Jürgen Müller"), QStringLiteral("Jürgen Müller")},
        {QStringLiteral("ĄąĆćĘęŁłŃńÓóŚśŹźŻż"), QStringLiteral("AaCcEeLlNnOoSsZzzz")},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(transliterateUserName(name), expected) << name.toStdString();
}

TEST(Paths, RoutinesResolveTheUserFolderAndCreateNothingTheSecondTime) {
    test::TempEnv env;
    const QString user = env.userDir();
    QStringList firstTree;
    // Round 0 lets the routines create whatever they need; round 1 repeats every call and must
    // leave the tree exactly as round 0 left it.
    for (int round = 0; round < 2; ++round) {
        ErrorStream es;
        EXPECT_EQ(strFunGetMainDirPath(es), user);
        EXPECT_EQ(strFunGetProgramDirPath(es), env.programDir());
        EXPECT_EQ(strFunGetTmpFilePath(es), user + QStringLiteral("/data_tmp.tmp"));
        EXPECT_EQ(strFunGetSettingsFilePath(es, false), user + QStringLiteral("/ustawienia.sqset"));
        // With true the settings and calibration files are looked up in the program folder instead
        // of the user folder.
        EXPECT_EQ(strFunGetSettingsFilePath(es, true),
                  env.programDir() + QStringLiteral("/ustawienia.sqset"));
        EXPECT_EQ(strFunGetCalibFilePath(es, false),
                  user + QStringLiteral("/morv_kalibracja.sqset"));
        EXPECT_EQ(strFunGetCalibFilePath(es, true),
                  env.programDir() + QStringLiteral("/morv_kalibracja.sqset"));
        EXPECT_EQ(strFunGetBackupDirPath(es), user + QStringLiteral("/backup/"));
        // The template path leaves an empty database the first time only.
        EXPECT_EQ(strFunGetTemplateFilePath(es), user + QStringLiteral("/szablony.sqset"));
        EXPECT_TRUE(es.isEmpty()) << es.text().toStdString();
        if (round == 0)
            firstTree = listTree(env.root());
        else
            EXPECT_EQ(listTree(env.root()), firstTree);
    }
    // Only the template routine leaves a file: the expected tree holds the two folders and an
    // empty template file, so every other path is computed without touching disk.
    const QString userRel = QStringLiteral("Kweron-Morvaldin/") + QFileInfo(user).fileName();
    EXPECT_EQ(firstTree, QStringList({QStringLiteral("Kweron-Morvaldin/"), userRel + '/',
                                      userRel + QStringLiteral("/szablony.sqset 0")}));
    // The user folder is private to its owner.
    EXPECT_EQ(fileMode(user), 0700);
}

TEST(Paths, UnresolvableUserFolderGivesEmptyPathsAndCreatesNothing) {
    test::TempEnv env;
    // A data root that does not exist, and one that is not absolute.
    for (const QString& root : {env.path(QStringLiteral("missing")), QStringLiteral("relative")}) {
        // Both roots must fail the same way, with ENOENT in the message.
        qputenv("MORVALDIN_DATA_ROOT", QFile::encodeName(root));
        // Snapshot of the whole temporary environment, compared after every call below.
        const QStringList before = listTree(env.path(QString()));
        const QString expected =
            QStringLiteral("Błąd uzyskania ścieżki głównego katalagu.\nKod błędu: ") +
            QString::number(ENOENT);
        ErrorStream es;
        EXPECT_EQ(strFunGetMainDirPath(es), QString());
        EXPECT_EQ(es.text(), expected);
        // Every derived path depends on the user folder, so each comes back empty once that folder
        // cannot be resolved.
        EXPECT_EQ(strFunGetTmpFilePath(es), QString());
        EXPECT_EQ(strFunGetSettingsFilePath(es, false), QString());
        EXPECT_EQ(strFunGetCalibFilePath(es, false), QString());
        EXPECT_EQ(strFunGetTemplateFilePath(es), QString());
        EXPECT_EQ(strFunGetBackupDirPath(es), QString());
        // Cleared so the next check shows that deleting the temporary file reports the same
        // user-folder error on its own.
        es.clear();
        EXPECT_FALSE(bFunDeleteTmpFile(es));
        EXPECT_EQ(es.text(), expected);
        EXPECT_EQ(listTree(env.path(QString())), before);
        // A relative root must not be resolved against the working folder and created there.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative")));
    }
}

TEST(Paths, CreateDir) {
    test::TempEnv env;
    ErrorStream es;
    const QString user = strFunGetMainDirPath(es);
    es << "before";
    // An existing folder counts as success, and success leaves earlier text in the stream
    // untouched.
    EXPECT_TRUE(bFunCreateDir(es, user));
    EXPECT_TRUE(bFunCreateDir(es, user + QStringLiteral("/backup")));
    EXPECT_TRUE(fileops::dirExists(user + QStringLiteral("/backup")));
    EXPECT_EQ(es.text(), QStringLiteral("before"));

    // One level only: the parent must exist.
    const QString deep = user + QStringLiteral("/a/b");
    EXPECT_FALSE(bFunCreateDir(es, deep));
    const QString text = QStringLiteral("Błąd podczas tworzenia katalogu:\n") + deep +
                         QStringLiteral("\nKod błędu: ") + QString::number(ENOENT);
    // A failure replaces what the stream held before rather than appending to it, and the same
    // text goes to the log.
    EXPECT_EQ(es.text(), text);
    const LogEntry logged = lastLogEntry();
    EXPECT_EQ(logged.fun, QStringLiteral("strFunGetMainDirPath()"));
    EXPECT_EQ(logged.info, text);
}

TEST(Paths, CopyFile) {
    test::TempEnv env;
    ErrorStream es;
    const QString user = strFunGetMainDirPath(es);
    const QString source = env.programDir() + QStringLiteral("/a.sqset");
    const QString target = user + QStringLiteral("/a.sqset");
    test::writeFile(source, "installed");
    test::writeFile(target, "mine");

    // With false the copy replaces the existing target.
    EXPECT_TRUE(bFunCopyFile(es, source, target, false));
    EXPECT_EQ(test::readFile(target), QByteArray("installed"));
    EXPECT_TRUE(es.isEmpty());

    test::writeFile(target, "mine");
    struct Case {
        QString source;
        int code;
    };
    // With true an existing target is refused with EEXIST, and a missing source gives ENOENT; in
    // both cases the target keeps its old content.
    for (const Case& c : {Case{source, EEXIST}, Case{source + QStringLiteral("x"), ENOENT}}) {
        EXPECT_FALSE(bFunCopyFile(es, c.source, target, true));
        const QString text = QStringLiteral("Błąd podczas kopiowania pliku.\n\nZ: ") + c.source +
                             QStringLiteral("\ndo: ") + target +
                             QStringLiteral("\n\n Kod błędu: ") + QString::number(c.code);
        EXPECT_EQ(es.text(), text);
        EXPECT_EQ(test::readFile(target), QByteArray("mine"));
        const LogEntry logged = lastLogEntry();
        EXPECT_EQ(logged.fun, QStringLiteral("bFunCopyFile()"));
        EXPECT_EQ(logged.info, text);
    }
}

TEST(Paths, DeleteTmpFile) {
    test::TempEnv env;
    ErrorStream es;
    const QString tmp = strFunGetTmpFilePath(es);
    es << "before";
    // A missing temporary file is not an error.
    EXPECT_TRUE(bFunDeleteTmpFile(es));
    EXPECT_EQ(es.text(), QStringLiteral("before"));

    // The working copy goes together with the journal files of a crashed session.
    const QStringList files = {tmp, tmp + QStringLiteral("-journal"), tmp + QStringLiteral("-wal"),
                               tmp + QStringLiteral("-shm")};
    for (const QString& f : files)
        test::writeFile(f, "x");
    EXPECT_TRUE(bFunDeleteTmpFile(es));
    for (const QString& f : files)
        EXPECT_FALSE(fileops::pathExists(f)) << f.toStdString();
    EXPECT_EQ(es.text(), QStringLiteral("before"));

    test::writeFile(tmp, "x");
    // The hook gets a step name and a path and returns an errno to inject, or 0 to let the step
    // run; here only unlink fails, with EACCES.
    fileops::setFaultHook(
        [](const char* step, const QString&) { return QByteArray(step) == "unlink" ? EACCES : 0; });
    EXPECT_FALSE(bFunDeleteTmpFile(es));
    // Reset at once so the injected fault cannot reach later calls or other tests.
    fileops::setFaultHook(nullptr);
    const QString text = QStringLiteral("Błąd podczas próby kasowania pliku\n") + tmp +
                         QStringLiteral("\nKod błędu: ") + QString::number(EACCES);
    EXPECT_EQ(es.text(), text);
    EXPECT_TRUE(fileops::fileExists(tmp));
    const LogEntry logged = lastLogEntry();
    EXPECT_EQ(logged.fun, QStringLiteral("bFunDeleteTmpFile()"));
    EXPECT_EQ(logged.info, text);
}

TEST(Paths, ClearFileAttributes) {
    test::TempEnv env;
    ErrorStream es;
    es << "before";
    const QString file = env.path(QStringLiteral("doc.sqmorv"));
    int code = 0;
    // A missing file is reported only through the code argument: the stream keeps its earlier
    // text.
    EXPECT_FALSE(bFunClearFileAttributes(es, file, code));
    EXPECT_EQ(code, ENOENT);
    EXPECT_EQ(es.text(), QStringLiteral("before"));

    test::writeFile(file, "x");
    // Leaves only the owner read bit so that the call has something to clear.
    QFile::setPermissions(file, QFile::ReadOwner);
    EXPECT_TRUE(bFunClearFileAttributes(es, file));
    // Only the owner read and write bits are required; other bits may differ.
    EXPECT_EQ(fileMode(file) & 0600, 0600);
    EXPECT_EQ(es.text(), QStringLiteral("before"));
}

TEST(Paths, ReplaceAll) {
    struct Case {
        const char* text;
        const char* searched;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"bez zmian", ";", "-", "bez zmian"},
        {";a;;b;", ";", "\n", "\na\n\nb\n"},
        // A replacement that holds the searched character must not loop.
        {"O'Neil 'x'", "'", "''", "O''Neil ''x''"},
        {"aaa", "a", "", ""},
    };
    ErrorStream es;
    // Each case rewrites text in place; the last one shows an empty replacement removing every
    // occurrence.
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.text);
        vFunReplaceAll(es, text, QString::fromUtf8(c.searched), QString::fromUtf8(c.replacement));
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.text;
    }
    EXPECT_TRUE(es.isEmpty());
}
