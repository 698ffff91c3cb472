// A file's write-back runs on a thread of its own: starting it never waits for the disk, a
// new start stops the one before, and the end stops a running one and waits for it, so none
// outlives its owner. The real flush leaves nothing of the file only in memory, where the file
// system writes to a disk.
#include "platform/file_ops.h"
#include "platform/write_back.h"
#include "support/page_cache.h"
#include "support/skip_policy.h"
#include "support/temp_env.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace morv;
using namespace std::chrono_literals;

namespace {

// A flush that holds its thread until the test lets it go (at most ten seconds) or is stopped,
// and tells what it met.
struct HeldFlush {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> waitedForRelease{false};
    std::atomic<bool> sawStop{false};
    std::atomic<bool> finished{false};
    std::atomic<std::thread::id> thread{};

    fileops::WriteBack::Flush flush(bool untilStopped) {
        return [this, untilStopped](int, const std::atomic<bool>& stop) {
            thread = std::this_thread::get_id();
            const auto end = std::chrono::steady_clock::now() + 10s;
            while (std::chrono::steady_clock::now() < end) {
                if (untilStopped && stop) {
                    sawStop = true;
                    break;
                }
                if (!untilStopped && released.wait_for(1ms) == std::future_status::ready) {
                    waitedForRelease = true;
                    break;
                }
                std::this_thread::sleep_for(1ms);
            }
            std::this_thread::sleep_for(50ms); // the last piece still being written
            finished = true;
        };
    }
};

} // namespace

TEST(WriteBack, StartingReturnsBeforeTheFlushEndsWhichRunsOnAThreadOfItsOwn) {
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("kopia.tmp"));
    test::writeFile(file, "dane");
    HeldFlush held;
    fileops::WriteBack writeBack(held.flush(false));
    ASSERT_TRUE(writeBack.start(file));
    // Had the start flushed on this thread, the flush would have given up waiting by now.
    held.release.set_value();
    writeBack.waitForFinished();
    EXPECT_TRUE(held.waitedForRelease);
    EXPECT_NE(held.thread.load(), std::this_thread::get_id());
    EXPECT_FALSE(writeBack.start(env.path(QStringLiteral("brak.tmp"))));
}

TEST(WriteBack, TheEndStopsARunningWriteBackAndWaitsForItAndANewStartStopsTheOneBefore) {
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("kopia.tmp"));
    test::writeFile(file, "dane");
    HeldFlush ended;
    {
        fileops::WriteBack writeBack(ended.flush(true));
        ASSERT_TRUE(writeBack.start(file));
    }
    EXPECT_TRUE(ended.sawStop);
    EXPECT_TRUE(ended.finished);

    HeldFlush replaced;
    HeldFlush current;
    std::atomic<bool> secondStart{false};
    fileops::WriteBack writeBack([&](int fd, const std::atomic<bool>& stop) {
        (secondStart ? current.flush(true) : replaced.flush(true))(fd, stop);
    });
    ASSERT_TRUE(writeBack.start(file));
    while (replaced.thread.load() == std::thread::id())
        std::this_thread::sleep_for(1ms);
    secondStart = true;
    ASSERT_TRUE(writeBack.start(file));
    // The first ends on its own once stopped; the second runs until the end stops it.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!replaced.finished && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(replaced.sawStop);
    EXPECT_FALSE(current.sawStop);
}

// The real flush, started as the working copy's is, leaves nothing of the file only in memory,
// as a shared mapping of it shows on every kernel (and cachestat, where the kernel has it). The
// file lies in the build folder: the temporary folder may be a tmpfs, which never writes a page
// to a disk; a file flushed by the system's own call tells whether this file system does.
TEST(WriteBack, TheFlushLeavesNothingOfTheFileOnlyInMemory) {
    QTemporaryDir dir(QStringLiteral(MORV_TEST_BIN_DIR "/write-back-XXXXXX"));
    ASSERT_TRUE(dir.isValid()) << dir.errorString().toStdString();
    const QString control = dir.filePath(QStringLiteral("wzorzec.tmp"));
    test::writeFile(control, QByteArray(1 << 20, 'x'));
    {
        const int fd = ::open(QFile::encodeName(control).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fdatasync(fd), 0);
        ::close(fd);
    }
    if (test::bytesNotOnDisk(control) != 0u)
        GTEST_SKIP() << test::kNoPageCacheCount;

    const QString file = dir.filePath(QStringLiteral("kopia.tmp"));
    // Pieces of the flush and a part of one, none written to disk yet.
    test::writeFile(file, QByteArray((8 << 20) * 2 + 12345, 'x'));
    if (test::bytesNotOnDisk(file).value_or(0) == 0)
        GTEST_SKIP() << test::kNoPageCacheCount; // the system wrote it meanwhile
    {
        fileops::WriteBack writeBack;
        ASSERT_TRUE(writeBack.start(file));
        writeBack.waitForFinished();
    }
    EXPECT_EQ(test::bytesNotOnDisk(file), 0u);
    if (test::kernelCountsPages()) {
        EXPECT_EQ(test::pagesNotOnDisk(file), 0u);
    }
}

// The file layer's hook sees each write-back begin on its thread, with the file whole, and a
// fault there leaves the file to its next flush: the seam the working copy is checked through.
TEST(WriteBack, TheFileLayersHookSeesTheWriteBackBeginAndCanLeaveItUndone) {
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("kopia.tmp"));
    test::writeFile(file, "dane");
    for (const int fault : {0, EIO}) {
        SCOPED_TRACE(fault);
        std::atomic<int> asked{0};
        fileops::setFaultHook([&](const char* step, const QString& path) {
            if (QByteArray(step) == "writeback" && path == file)
                ++asked;
            return QByteArray(step) == "writeback" ? fault : 0;
        });
        std::atomic<bool> flushed{false};
        {
            fileops::WriteBack writeBack([&](int, const std::atomic<bool>&) { flushed = true; });
            ASSERT_TRUE(writeBack.start(file));
            writeBack.waitForFinished();
        }
        fileops::setFaultHook(nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(flushed, fault == 0);
    }
}
