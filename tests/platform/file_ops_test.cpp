#include "platform/file_ops.h"

#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace morv;

namespace {

int fileMode(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 07777);
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(FileOps, FailedCopyLeavesTheOldTargetWholeAndNoTemporaryFile) {
    test::TempEnv env;
    const QString dir = env.path(QStringLiteral("d"));
    ASSERT_EQ(fileops::createDir(dir), 0);
    const QString source = dir + QStringLiteral("/new.sqmorv");
    const QString target = dir + QStringLiteral("/doc.sqmorv");
    const QString fresh = dir + QStringLiteral("/fresh.sqmorv");
    test::writeFile(source, QByteArray(200000, 'n'));
    test::writeFile(target, "old contents");

    for (const char* failing : {"open", "write", "fsync", "rename"}) {
        fileops::setFaultHook([&](const char* step, const QString& path) {
            return QByteArray(step) == failing && path != source ? EIO : 0;
        });
        EXPECT_EQ(fileops::copyFile(source, target, false), EIO) << failing;
        EXPECT_EQ(fileops::copyFile(source, fresh, true), EIO) << failing;
        EXPECT_EQ(fileops::writeFileAtomic(target, "other"), EIO) << failing;
        fileops::setFaultHook(nullptr);
        EXPECT_EQ(test::readFile(target), QByteArray("old contents")) << failing;
        EXPECT_EQ(entries(dir),
                  QStringList({QStringLiteral("doc.sqmorv"), QStringLiteral("new.sqmorv")}))
            << failing;
    }

    EXPECT_EQ(fileops::copyFile(source, target, false), 0);
    EXPECT_EQ(test::readFile(target), QByteArray(200000, 'n'));
    EXPECT_EQ(fileops::writeFileAtomic(target, "written"), 0);
    EXPECT_EQ(test::readFile(target), QByteArray("written"));
}

TEST(FileOps, FailIfExistsNeverTouchesAnExistingTarget) {
    test::TempEnv env;
    const QString source = env.path(QStringLiteral("a"));
    const QString target = env.path(QStringLiteral("b"));
    test::writeFile(source, "source");
    test::writeFile(target, "target");
    EXPECT_EQ(fileops::copyFile(source, target, true), EEXIST);
    EXPECT_EQ(test::readFile(target), QByteArray("target"));
    ASSERT_EQ(fileops::removeFile(target), 0);
    EXPECT_EQ(fileops::copyFile(source, target, true), 0);
    EXPECT_EQ(test::readFile(target), QByteArray("source"));
    EXPECT_EQ(fileops::copyFile(env.path(QStringLiteral("missing")), target, false), ENOENT);
}

TEST(FileOps, ModesOfNewFilesAndFolders) {
    test::TempEnv env;
    const QString source = env.path(QStringLiteral("a"));
    test::writeFile(source, "x");
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    const QString fresh = env.path(QStringLiteral("fresh"));
    EXPECT_EQ(fileops::copyFile(source, fresh, false), 0);
    EXPECT_EQ(fileMode(fresh), 0600);
    // A replaced file keeps the mode its owner gave it.
    const QString shared = env.path(QStringLiteral("shared"));
    test::writeFile(shared, "old");
    ::chmod(QFile::encodeName(shared).constData(), 0640);
    EXPECT_EQ(fileops::copyFile(source, shared, false), 0);
    EXPECT_EQ(fileMode(shared), 0640);

    const QString dir = env.path(QStringLiteral("dir"));
    EXPECT_EQ(fileops::createDir(dir), 0);
    EXPECT_EQ(fileMode(dir), 0700);
    EXPECT_EQ(fileops::createDir(dir), EEXIST);
}

TEST(FileOps, RemoveMakeWritableAndWritableFolders) {
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("f"));
    EXPECT_EQ(fileops::removeFile(file), 0); // a missing file is no error
    EXPECT_EQ(fileops::makeWritable(file), ENOENT);
    test::writeFile(file, "x");
    ::chmod(QFile::encodeName(file).constData(), 0400);
    EXPECT_EQ(fileops::makeWritable(file), 0);
    EXPECT_EQ(fileMode(file), 0600);
    EXPECT_EQ(fileops::removeFile(file), 0);
    EXPECT_FALSE(fileops::pathExists(file));
    EXPECT_EQ(fileops::removeFile(env.programDir()), EISDIR);

    EXPECT_TRUE(fileops::isWritableDir(env.programDir()));
    EXPECT_FALSE(fileops::isWritableDir(env.path(QStringLiteral("missing"))));
    fileops::setFaultHook(
        [](const char* step, const QString&) { return QByteArray(step) == "access" ? EROFS : 0; });
    EXPECT_FALSE(fileops::isWritableDir(env.programDir()));
}
