// The move that never replaces, on the real file system: what is at the target stays as it
// was, the source stays where it was, and the result says why.
#include "platform/file_ops.h"

#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>

using namespace morv;
using namespace morv::test;

namespace {

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// Whatever stands at the target, a file, an empty folder, a link to a file or a link to
// nothing, is refused with EEXIST; both names keep what they held.
TEST(MoveFileNoReplace, AnythingAtTheTargetIsRefusedAndBothStayAsTheyWere) {
    TempEnv env;
    const QString dir = env.path(QStringLiteral("d"));
    ASSERT_EQ(fileops::createDir(dir), 0);
    const QString source = dir + QStringLiteral("/nowy.sqmorv");
    const QString kept = dir + QStringLiteral("/stary.sqmorv");
    writeFile(source, "nowa zawartość");
    writeFile(kept, "stara zawartość");
    const QString file = dir + QStringLiteral("/plik");
    const QString folder = dir + QStringLiteral("/folder");
    const QString link = dir + QStringLiteral("/dowiazanie");
    const QString dangling = dir + QStringLiteral("/donikad");
    writeFile(file, "inny dokument");
    ASSERT_EQ(fileops::createDir(folder), 0);
    ASSERT_TRUE(QFile::link(kept, link));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/brak"), dangling));
    const QStringList before = entries(dir);

    for (const QString& target : {kept, file, folder, link, dangling}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(fileops::moveFileNoReplace(source, target), EEXIST);
        EXPECT_EQ(readFile(source), QByteArray("nowa zawartość"));
        EXPECT_EQ(entries(dir), before);
    }
    EXPECT_EQ(readFile(kept), QByteArray("stara zawartość"));
    EXPECT_EQ(readFile(file), QByteArray("inny dokument"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(entries(folder).isEmpty());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), kept);
    EXPECT_EQ(QFileInfo(dangling).symLinkTarget(), dir + QStringLiteral("/brak"));
}

// A free name, in the same folder or in another one of the same file system: the file moves
// with its bytes, the old name is gone, and the result is 0. A missing source is ENOENT.
TEST(MoveFileNoReplace, AFreeNameTakesTheFileWithinAFolderAndAcrossFolders) {
    TempEnv env;
    const QString dir = env.path(QStringLiteral("d"));
    const QString other = env.path(QStringLiteral("backup"));
    ASSERT_EQ(fileops::createDir(dir), 0);
    ASSERT_EQ(fileops::createDir(other), 0);
    const QString source = dir + QStringLiteral("/dokument.sqmorv");
    writeFile(source, "zawartość");

    const QString renamed = dir + QStringLiteral("/dokument_1.sqmorv");
    EXPECT_EQ(fileops::moveFileNoReplace(source, renamed), 0);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("dokument_1.sqmorv")});
    EXPECT_EQ(readFile(renamed), QByteArray("zawartość"));

    const QString moved = other + QStringLiteral("/dokument.sqmorv");
    EXPECT_EQ(fileops::moveFileNoReplace(renamed, moved), 0);
    EXPECT_TRUE(entries(dir).isEmpty());
    EXPECT_EQ(entries(other), QStringList{QStringLiteral("dokument.sqmorv")});
    EXPECT_EQ(readFile(moved), QByteArray("zawartość"));

    EXPECT_EQ(fileops::moveFileNoReplace(source, dir + QStringLiteral("/x")), ENOENT);
    EXPECT_TRUE(entries(dir).isEmpty());
    EXPECT_EQ(entries(other), QStringList{QStringLiteral("dokument.sqmorv")});
}

// A move that does not refuse reaches the disk only with the folder it lands in, flushed after
// the rename; a refused one flushes nothing.
TEST(MoveFileNoReplace, AMoveFlushesTheTargetsFolderAfterTheRename) {
    TempEnv env;
    const QString dir = env.path(QStringLiteral("d"));
    ASSERT_EQ(fileops::createDir(dir), 0);
    const QString source = env.path(QStringLiteral("zrodlo"));
    const QString target = dir + QStringLiteral("/cel");
    writeFile(source, "bajty");
    QStringList steps;
    fileops::setFaultHook([&](const char* step, const QString& path) {
        steps << QLatin1String(step) + QLatin1Char(' ') + path;
        return 0;
    });
    EXPECT_EQ(fileops::moveFileNoReplace(source, target), 0);
    writeFile(source, "drugie");
    EXPECT_EQ(fileops::moveFileNoReplace(source, target), EEXIST);
    fileops::setFaultHook(nullptr);
    const qsizetype renamed = steps.indexOf(QStringLiteral("rename:after ") + target);
    ASSERT_GE(renamed, 0);
    EXPECT_GT(steps.indexOf(QStringLiteral("fsyncdir ") + dir), renamed);
    EXPECT_EQ(steps.filter(QStringLiteral("fsyncdir")).size(), 1);
    EXPECT_EQ(steps.filter(QStringLiteral("rename:after")).size(), 1);
    EXPECT_EQ(readFile(target), QByteArray("bajty"));
}
