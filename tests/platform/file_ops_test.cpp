#include "platform/file_ops.h"
#include "platform/temporary_files.h"

#include "support/database_files.h"
#include "support/special_files.h"
#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

    // "fsync:after": the call ran and reported a failure (a disk that lost the data).
    for (const char* failing : {"open", "write", "fsync", "fsync:after", "rename"}) {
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

    // A rename that reports a failure is a failed copy, whatever it did.
    fileops::setFaultHook([&](const char* step, const QString&) {
        return QByteArray(step) == "rename:after" ? EIO : 0;
    });
    EXPECT_EQ(fileops::copyFile(source, target, false), EIO);
    fileops::setFaultHook(nullptr);

    // A real failure of rename: a non-empty folder of that name cannot be replaced.
    const QString folder = dir + QStringLiteral("/folder.sqmorv");
    ASSERT_EQ(fileops::createDir(folder), 0);
    test::writeFile(folder + QStringLiteral("/inside"), "kept");
    EXPECT_NE(fileops::copyFile(source, folder, false), 0);
    EXPECT_EQ(test::readFile(folder + QStringLiteral("/inside")), QByteArray("kept"));
    EXPECT_EQ(entries(dir),
              QStringList({QStringLiteral("doc.sqmorv"), QStringLiteral("folder.sqmorv"),
                           QStringLiteral("new.sqmorv")}));
}

// A rename reaches the disk only with its folder: each replacement flushes the folder of the
// file it put in place, after the rename.
TEST(FileOps, EveryReplacementFlushesItsFolderAfterTheRename) {
    test::TempEnv env;
    const QString dir = env.path(QStringLiteral("d"));
    ASSERT_EQ(fileops::createDir(dir), 0);
    const QString source = env.path(QStringLiteral("source"));
    const QString target = dir + QStringLiteral("/doc.sqmorv");
    const QString moved = env.path(QStringLiteral("moved"));
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<int()> run;
    };
    const Case cases[] = {
        {"copy over a file", [&] { test::writeFile(target, "old"); },
         [&] { return fileops::copyFile(source, target, false); }},
        {"copy to a new name", [&] { QFile::remove(target); },
         [&] { return fileops::copyFile(source, target, true); }},
        {"bytes over a file", [&] { test::writeFile(target, "old"); },
         [&] { return fileops::writeFileAtomic(target, "new"); }},
        {"move", [&] { test::writeFile(moved, "moved"); },
         [&] { return fileops::moveFile(moved, target); }},
    };
    test::writeFile(source, "new");
    for (const Case& c : cases) {
        c.prepare();
        QStringList steps;
        fileops::setFaultHook([&](const char* step, const QString& path) {
            steps << QLatin1String(step) + QLatin1Char(' ') + path;
            return 0;
        });
        EXPECT_EQ(c.run(), 0) << c.name;
        fileops::setFaultHook(nullptr);
        const qsizetype renamed = steps.indexOf(QStringLiteral("rename:after ") + target);
        const qsizetype flushed = steps.indexOf(QStringLiteral("fsyncdir ") + dir);
        ASSERT_GE(renamed, 0) << c.name;
        EXPECT_GT(flushed, renamed) << c.name;
        EXPECT_EQ(steps.filter(QStringLiteral("fsyncdir")).size(), 1) << c.name;
    }
}

TEST(FileOps, ALinkedTargetIsWrittenThroughOrRefusedNeverSplit) {
    test::TempEnv env;
    const QString source = env.path(QStringLiteral("new"));
    const QString real = env.path(QStringLiteral("real/doc.sqmorv"));
    test::writeFile(source, "new contents");
    test::writeFile(real, "old contents");
    const QString link = env.path(QStringLiteral("link.sqmorv"));
    const QString chain = env.path(QStringLiteral("chain.sqmorv"));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/doc.sqmorv"), link)); // relative
    ASSERT_TRUE(QFile::link(link, chain));

    EXPECT_EQ(fileops::copyFile(source, chain, false), 0);
    EXPECT_TRUE(QFileInfo(chain).isSymLink());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::readFile(real), QByteArray("new contents"));
    EXPECT_EQ(fileops::writeFileAtomic(link, "written"), 0);
    EXPECT_EQ(test::readFile(real), QByteArray("written"));
    EXPECT_EQ(entries(env.path(QStringLiteral("real"))), QStringList{QStringLiteral("doc.sqmorv")});

    // Two names of one file: replacing one of them would leave the other with the old bytes.
    const QString second = env.path(QStringLiteral("second.sqmorv"));
    ASSERT_EQ(::link(QFile::encodeName(real).constData(), QFile::encodeName(second).constData()),
              0);
    EXPECT_EQ(fileops::copyFile(source, second, false), EMLINK);
    EXPECT_EQ(fileops::copyFile(source, link, false), EMLINK);
    EXPECT_EQ(test::readFile(second), QByteArray("written"));
    EXPECT_EQ(test::readFile(real), QByteArray("written"));

    // A loop of links names no file.
    const QString a = env.path(QStringLiteral("a")), b = env.path(QStringLiteral("b"));
    ASSERT_TRUE(QFile::link(a, b));
    ASSERT_TRUE(QFile::link(b, a));
    EXPECT_EQ(fileops::copyFile(source, a, false), ELOOP);
}

TEST(FileOps, OnlyStaleTemporaryCopiesOfTheTargetAreRemoved) {
    test::TempEnv env;
    const QString dir = env.path(QStringLiteral("d"));
    ASSERT_EQ(fileops::createDir(dir), 0);
    const QString target = dir + QStringLiteral("/doc.sqmorv");
    const QStringList stale = {QStringLiteral(".doc.sqmorv.morvaldin-a1B2c3"),
                               QStringLiteral(".doc.sqmorv.morvaldin-000000")};
    const QStringList kept = {QStringLiteral(".doc.sqmorv.morvaldin-a1B2c"),   // five characters
                              QStringLiteral(".doc.sqmorv.morvaldin-a1B2c3d"), // seven
                              QStringLiteral(".doc.sqmorv.morvaldin-a1-2c3"),
                              QStringLiteral(".dox.sqmorv.morvaldin-a1B2c3"), // another name
                              QStringLiteral("doc.sqmorv.morvaldin-a1B2c3"),  // not hidden
                              // another program's temporary, the user's own copies
                              QStringLiteral(".doc.sqmorv.a1B2c3"),
                              QStringLiteral(".doc.sqmorv.backup"),
                              QStringLiteral(".doc.sqmorv.kopia2"), QStringLiteral("doc.sqmorv")};
    for (const QString& name : stale + kept)
        test::writeFile(dir + QLatin1Char('/') + name, "12345678901");
    ASSERT_EQ(fileops::createDir(dir + QStringLiteral("/.doc.sqmorv.folder")), 0);
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/doc.sqmorv"),
                            dir + QStringLiteral("/.doc.sqmorv.linkXY")));

    EXPECT_EQ(fileops::writeFileAtomic(target, "saved"), 0);
    QStringList left = kept + QStringList{QStringLiteral(".doc.sqmorv.folder"),
                                          QStringLiteral(".doc.sqmorv.linkXY")};
    left.sort();
    EXPECT_EQ(entries(dir), left);
    EXPECT_EQ(fileops::removeStaleTemporaries(target), 0);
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

// A FIFO would hold every reader until some program writes into it, a device never ends: each
// reader refuses them at once, and a database copy refuses a large file of text before it has
// copied a byte of it.
TEST(FileOps, ReadersTakeOnlyRegularFilesAndADatabaseCopyOnlyADatabase) {
    test::TempEnv env;
    std::unique_ptr<test::SocketFile> socket;
    const std::vector<test::SpecialFile> files = test::makeSpecialFiles(env, socket);
    const QString target = env.path(QStringLiteral("kopia"));
    int writes = 0;
    fileops::setFaultHook([&](const char* step, const QString&) {
        writes += QByteArray(step) == "write";
        return 0;
    });
    for (const test::SpecialFile& f : files) {
        SCOPED_TRACE(f.name);
        const bool special = f.refusal != fileops::kNotDatabase;
        EXPECT_EQ(fileops::checkReadable(f.path, fileops::Source::Database), f.refusal);
        EXPECT_EQ(fileops::checkReadable(f.path, fileops::Source::AnyFile),
                  special ? f.refusal : 0);
        EXPECT_EQ(fileops::copyToScratch(f.path, target, nullptr, fileops::Source::Database),
                  f.refusal);
        EXPECT_EQ(fileops::copyFile(f.path, target, false, nullptr, fileops::Source::Database),
                  f.refusal);
        if (special) {
            QByteArray bytes;
            EXPECT_EQ(fileops::readFile(f.path, bytes, 1 << 20), f.refusal);
            EXPECT_EQ(fileops::copyFile(f.path, target, false), f.refusal);
            fileops::FileReader reader;
            EXPECT_EQ(reader.open(f.path, 1 << 20), f.refusal);
        }
        EXPECT_EQ(writes, 0);
        EXPECT_FALSE(fileops::pathExists(target));
    }
    fileops::setFaultHook(nullptr);

    // An empty file is a database without tables; a database copies with its identity.
    const QString empty = env.path(QStringLiteral("pusty"));
    test::writeFile(empty, {});
    EXPECT_EQ(fileops::checkReadable(empty, fileops::Source::Database), 0);
    const QString database = env.path(QStringLiteral("baza"));
    test::writeFile(database, test::sqliteFirstPage(4096, 1));
    fileops::FileIdentity identity;
    EXPECT_EQ(fileops::checkReadable(database, fileops::Source::Database, &identity), 0);
    EXPECT_EQ(identity, *fileops::fileIdentity(database));
    EXPECT_EQ(fileops::copyToScratch(database, target, nullptr, fileops::Source::Database), 0);
    EXPECT_EQ(test::readFile(target), test::readFile(database));
    // Shorter than the header, or the header cut off before its zero: no database.
    for (const QByteArray& head : {QByteArray("SQLite"), QByteArray("SQLite format 3x")}) {
        test::writeFile(database, head);
        EXPECT_EQ(fileops::checkReadable(database, fileops::Source::Database),
                  fileops::kNotDatabase);
    }
    EXPECT_EQ(fileops::checkReadable(env.path(QStringLiteral("brak")), fileops::Source::AnyFile),
              ENOENT);
}

// A copy holds no more than the file held when it was opened: one that keeps growing while it
// is copied (another program writing it) is refused as soon as it has grown, whatever copy it
// is, and leaves nothing behind; the file it would have replaced stays.
TEST(FileOps, ACopyOfAFileThatGrowsWhileItIsCopiedIsRefusedAndLeavesNothing) {
    test::TempEnv env;
    const QString dir = env.path(QStringLiteral("d"));
    ASSERT_EQ(fileops::createDir(dir), 0);
    const QString source = env.path(QStringLiteral("chosen.sqset"));
    const QString target = dir + QStringLiteral("/calib.sqset");
    constexpr qint64 kBound = 1 << 20;
    struct Case {
        const char* name;
        std::function<int()> copy;
    };
    QString made;
    const Case cases[] = {
        {"copyFile", [&] { return fileops::copyFile(source, target, false); }},
        {"copyFile of a database",
         [&] {
             return fileops::copyFile(source, target, false, nullptr, fileops::Source::Database);
         }},
        {"copyToScratch", [&] { return fileops::copyToScratch(source, target); }},
        {"copyToTemporary", [&] { return fileops::copyToTemporary(source, target, kBound, made); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        if (std::string_view(c.name) == "copyFile")
            test::writeFile(target, "old");
        test::writeFile(source, test::sqliteFirstPage(4096, 2) + QByteArray(4096, 'c'));
        int reads = 0;
        fileops::setFaultHook([&](const char* step, const QString& path) {
            // Each read of the copy finds the file longer than the read before.
            if (std::string_view(step) == "read" && path == source) {
                ++reads;
                QFile more(source);
                EXPECT_TRUE(more.open(QIODevice::Append));
                EXPECT_EQ(more.write(QByteArray(100000, 'g')), 100000);
            }
            return 0;
        });
        EXPECT_EQ(c.copy(), fileops::kDatabaseTooLarge);
        fileops::setFaultHook(nullptr);
        EXPECT_GT(reads, 0);
        EXPECT_TRUE(made.isEmpty());
        EXPECT_EQ(entries(dir), std::string_view(c.name) == "copyFile"
                                    ? QStringList{QStringLiteral("calib.sqset")}
                                    : QStringList());
        if (std::string_view(c.name) == "copyFile") {
            EXPECT_EQ(test::readFile(target), QByteArray("old"));
        }
    }

    // Within the bound and left alone, the copy holds the file whole.
    test::writeFile(source, QByteArray(70000, 'c'));
    EXPECT_EQ(fileops::copyToTemporary(source, target, kBound, made), 0);
    EXPECT_EQ(test::readFile(made), test::readFile(source));
    QFile::remove(made);
    test::writeFile(source, QByteArray(kBound + 1, 'c'));
    EXPECT_EQ(fileops::copyToTemporary(source, target, kBound, made), EFBIG);
}

// A copy into the per-user folder never takes the last of the free space: it leaves free at
// least the smaller of the reserve and its own size, and is refused as a full disk before a byte
// is written otherwise. A copy to a file of the user's needs room for itself alone. Either
// refusal tells what was needed and what was free.
TEST(FileOps, ACopyIsRefusedBeforeAByteIsWrittenWhereItDoesNotFit) {
    test::TempEnv env;
    const QString own = env.path(QStringLiteral("wlasny"));
    ASSERT_EQ(fileops::createDir(own), 0);
    const std::function<QString()> previous = fileops::setOwnFolderResolver([own] { return own; });
    constexpr qint64 kMiB = 1 << 20;
    struct Case {
        const char* name;
        bool ownFolder; // the target in the per-user folder, else in a folder of the user's
        qint64 size;    // of the source (sparse when large: only the refusal is awaited)
        qint64 free;    // what the target's file system counts as free
        int result;     // EIO: let through to its first write, which fails
    };
    const Case cases[] = {
        {"a small file with twice its size free", true, kMiB, 2 * kMiB, 0},
        {"a small file with less than twice its size free", true, kMiB, 2 * kMiB - 1, ENOSPC},
        {"a small file on a full disk", true, kMiB, kMiB / 2, ENOSPC},
        {"a large file leaving the reserve", true, 200 * kMiB,
         200 * kMiB + fileops::kFreeSpaceReserve, EIO},
        {"a large file leaving less", true, 200 * kMiB, 200 * kMiB + fileops::kFreeSpaceReserve - 1,
         ENOSPC},
        {"the user's file with its size free", false, kMiB, kMiB, 0},
        {"the user's file with less than its size free", false, kMiB, kMiB - 1, ENOSPC},
        {"the user's large file with its size free", false, 200 * kMiB, 200 * kMiB, EIO},
    };
    const QString source = env.path(QStringLiteral("zrodlo"));
    QString made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir =
            c.ownFolder ? own + QStringLiteral("/d") : env.path(QStringLiteral("u"));
        QDir().mkpath(dir);
        const QString target = dir + QStringLiteral("/kopia");
        QFile::remove(source);
        test::writeFile(source, QByteArray(std::min(c.size, kMiB), 's'));
        test::growSparse(source, c.size);
        QStringList asked;
        fileops::setFaultHook([&](const char* step, const QString& path) {
            if (std::string_view(step) == "space") {
                asked << path;
                return int(c.free);
            }
            return std::string_view(step) == "write" && c.size > kMiB ? EIO : 0;
        });
        for (const std::function<int()>& copy : std::vector<std::function<int()>>{
                 [&] { return fileops::copyFile(source, target, false); },
                 [&] { return fileops::copyToScratch(source, target); },
                 [&] { return fileops::copyToTemporary(source, target, c.size, made); }}) {
            EXPECT_EQ(copy(), c.result);
            const std::optional<fileops::SpaceShortage> shortage = fileops::takeSpaceShortage();
            EXPECT_EQ(shortage.has_value(), c.result == ENOSPC);
            if (shortage) {
                EXPECT_EQ(shortage->free, c.free);
                EXPECT_EQ(shortage->needed,
                          c.size +
                              (c.ownFolder ? std::min(c.size, fileops::kFreeSpaceReserve) : 0));
            }
            if (c.result == 0) {
                EXPECT_EQ(test::readFile(made.isEmpty() ? target : made), test::readFile(source));
                QFile::remove(made.isEmpty() ? target : made);
                made.clear();
            }
            EXPECT_TRUE(entries(dir).isEmpty());
        }
        fileops::setFaultHook(nullptr);
        EXPECT_EQ(asked, QStringList(3, dir));
    }
    fileops::setOwnFolderResolver(previous);
}

// A copy holds the whole file as it was when opened: one cut short while it is copied (another
// program writing it anew) fails with its code, whatever copy it is, and leaves nothing; the
// file it would have replaced stays.
TEST(FileOps, ACopyOfAFileCutShortWhileItIsCopiedFailsAndLeavesNothing) {
    test::TempEnv env;
    const QString dir = env.path(QStringLiteral("d"));
    ASSERT_EQ(fileops::createDir(dir), 0);
    const QString source = env.path(QStringLiteral("zrodlo.sqmorv"));
    const QString target = dir + QStringLiteral("/kopia.sqmorv");
    QString made;
    const struct {
        const char* name;
        std::function<int()> copy;
    } cases[] = {
        {"copyFile", [&] { return fileops::copyFile(source, target, false); }},
        {"copyToScratch", [&] { return fileops::copyToScratch(source, target); }},
        {"copyToTemporary",
         [&] { return fileops::copyToTemporary(source, target, 1 << 20, made); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        if (std::string_view(c.name) == "copyFile")
            test::writeFile(target, "old");
        test::writeFile(source, QByteArray(300000, 'c'));
        int reads = 0;
        fileops::setFaultHook([&](const char* step, const QString& path) {
            // After the first piece is read the file is cut to a third.
            if (std::string_view(step) == "read" && path == source && ++reads == 2) {
                EXPECT_TRUE(QFile::resize(source, 100000));
            }
            return 0;
        });
        EXPECT_EQ(c.copy(), fileops::kSourceEndedEarly);
        fileops::setFaultHook(nullptr);
        EXPECT_TRUE(made.isEmpty());
        EXPECT_EQ(entries(dir), std::string_view(c.name) == "copyFile"
                                    ? QStringList{QStringLiteral("kopia.sqmorv")}
                                    : QStringList());
        if (std::string_view(c.name) == "copyFile") {
            EXPECT_EQ(test::readFile(target), QByteArray("old"));
        }
    }
}
