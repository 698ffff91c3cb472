#include "support/temp_env.h"

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_ops.h"
#include "store/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <gtest/gtest.h>

namespace morv::test {

namespace {

// Why a step of the set-up failed, with the room left where it writes: a full disk (a small
// tmpfs at a high --parallel) is named instead of showing as failures of the cases that follow.
std::string cause(const QString& what, const QString& error, const QString& where) {
    const QStorageInfo storage(where);
    return (what + QStringLiteral(": ") + error).toStdString() + " (" +
           std::to_string(storage.bytesAvailable() / 1024) + " KiB free of " +
           std::to_string(storage.bytesTotal() / 1024) + " KiB at " +
           storage.rootPath().toStdString() + ")";
}

// The bitmaps of the blanks are only ever read by the program and are most of the installed
// data (32 MiB): they are linked, the rest is copied, since the program and the tests write it.
// The start-up copies the missing installed files into the per-user folder, so the per-user
// bitmaps are linked beforehand as well: a copy of them in every test's start-up filled a
// small temporary file system at a high --parallel, and no test looks at that copy (the copy
// of the missing files has its own tests).
bool linkedNotCopied(const QString& rel) {
    return rel.startsWith(QStringLiteral("grafika/")) &&
           rel.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
}

// The folders of path below base, each made as the program makes its own (mode 0700).
bool makeFolders(const QString& base, const QString& path) {
    QString made = base;
    for (const QString& part : QDir(base).relativeFilePath(path).split(QLatin1Char('/'))) {
        made += QLatin1Char('/') + part;
        if (!fileops::dirExists(made) && fileops::createDir(made) != 0)
            return false;
    }
    return true;
}

} // namespace

TempEnv::TempEnv(bool withInstalledData)
    : m_oldRoot(qgetenv("MORVALDIN_DATA_ROOT")), m_oldProgram(qgetenv("MORVALDIN_PROGRAM_DIR")) {
    EXPECT_TRUE(m_dir.isValid()) << cause(QStringLiteral("no temporary folder"),
                                          m_dir.errorString(), QDir::tempPath());
    for (const QString& dir : {root(), programDir()})
        EXPECT_TRUE(QDir().mkpath(dir)) << cause(dir, QStringLiteral("not created"), m_dir.path());
    qputenv("MORVALDIN_DATA_ROOT", QFile::encodeName(root()));
    qputenv("MORVALDIN_PROGRAM_DIR", QFile::encodeName(programDir()));
    if (withInstalledData)
        installData();
    clock::setFixedUtc(QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3), Qt::UTC));
    fileops::setFaultHook(nullptr);
}

void TempEnv::installData() {
    const QString share = QStringLiteral(MORV_TEST_SHARE_DIR);
    QDirIterator it(share, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(share).relativeFilePath(src);
        if (rel.startsWith(QLatin1Char('.')))
            continue;
        const QString dst = programDir() + QLatin1Char('/') + rel;
        if (!QDir().mkpath(QFileInfo(dst).absolutePath())) {
            ADD_FAILURE() << cause(QFileInfo(dst).absolutePath(), QStringLiteral("not created"),
                                   programDir());
            return;
        }
        QFile from(src);
        const bool done = linkedNotCopied(rel) ? from.link(dst) : from.copy(dst);
        if (!done) {
            ADD_FAILURE() << "the installed data is incomplete: "
                          << cause(src + QStringLiteral(" -> ") + dst,
                                   from.errorString() +
                                       QStringLiteral(", %1 KiB to copy").arg(from.size() / 1024),
                                   programDir());
            return;
        }
        if (!linkedNotCopied(rel))
            continue;
        if (const std::optional<fileops::FileIdentity> id = fileops::fileIdentity(src))
            m_linked.append({src, *id});
        const QString mine = userDir() + QLatin1Char('/') + rel;
        if (!makeFolders(root(), QFileInfo(mine).absolutePath()) || !from.link(mine)) {
            ADD_FAILURE() << cause(mine, QStringLiteral("not linked: ") + from.errorString(),
                                   root());
            return;
        }
    }
}
TempEnv::~TempEnv() {
    fileops::setFaultHook(nullptr);
    // Every test of the run reads these: one changed through a link would fail others at
    // random, so it fails here instead.
    for (const auto& [installed, id] : m_linked)
        EXPECT_EQ(fileops::fileIdentity(installed), id)
            << "the installed bitmap " << installed.toStdString()
            << " was written through a test's link: replace the link instead";
    clock::setFixedUtc(std::nullopt);
    if (m_oldRoot.isNull())
        qunsetenv("MORVALDIN_DATA_ROOT");
    else
        qputenv("MORVALDIN_DATA_ROOT", m_oldRoot);
    if (m_oldProgram.isNull())
        qunsetenv("MORVALDIN_PROGRAM_DIR");
    else
        qputenv("MORVALDIN_PROGRAM_DIR", m_oldProgram);
    // Files made read-only by a test must not stop the clean-up. A link is passed over: the
    // change would reach the installed file it points to.
    QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (!QFileInfo(it.next()).isSymLink())
            QFile::setPermissions(it.filePath(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString TempEnv::root() const {
    return m_dir.path() + QStringLiteral("/root");
}
QString TempEnv::programDir() const {
    return m_dir.path() + QStringLiteral("/program");
}
QString TempEnv::userDir() const {
    return root() + QLatin1Char('/') + kSharedDirName + QLatin1Char('/') +
           transliterateUserName(env::userName());
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A linked bitmap of the installed data is replaced, never written through.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        << cause(path, f.errorString(), QFileInfo(path).absolutePath());
    ASSERT_EQ(f.write(bytes), bytes.size())
        << cause(path, f.errorString(), QFileInfo(path).absolutePath());
    ASSERT_TRUE(f.flush()) << cause(path, f.errorString(), QFileInfo(path).absolutePath());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace morv::test
