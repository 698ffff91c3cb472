#pragma once
// A file's data written back to disk at once, on a thread of its own. A copy made without a
// flush (the working copy of an opened document, whose source stays safe on disk) would
// otherwise wait in memory until the first commit into it flushes the whole file, while the
// user waits for the OK; started at the copy, the write-back is done by then. The caller's
// thread never waits for the disk, except for one piece of a write-back it stops.
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace morv::fileops {

class WriteBack {
public:
    // Writes the data of the file open at fd to disk; gives up early once stop is set.
    using Flush = std::function<void(int fd, const std::atomic<bool>& stop)>;

    explicit WriteBack(Flush flush = flushData);
    ~WriteBack(); // stops the write-backs still running and waits for them
    WriteBack(const WriteBack&) = delete;
    WriteBack& operator=(const WriteBack&) = delete;

    // Starts writing the file now at path back to disk and returns at once. The file is
    // opened here, so the write-back reaches that file whatever becomes of the name later.
    // A write-back started before is stopped: its file has been replaced. False when the file
    // cannot be opened (nothing is started; the first commit flushes it then).
    bool start(const QString& path);
    // Starts writing back a file that is still being written through fd (which is duplicated
    // here; path names the file as it stands now): each piece goes to disk as soon as it is
    // written, the rest once finishFollowed() says the file is whole, so that the write-back
    // ends soon after the writing. abandonFollowed() stops it when the file never will be whole.
    // A write-back started before is stopped. False when nothing could be started.
    bool follow(int fd, const QString& path);
    void finishFollowed();
    void abandonFollowed();
    // Blocks until every write-back started has ended.
    void waitForFinished();

    // The data of the file at fd written and flushed, in pieces so that a stop is heard
    // within one piece; the next piece is started before the one before it is waited for, so
    // the disk never idles. Failures are left to the next flush of the file to report.
    static void flushData(int fd, const std::atomic<bool>& stop);

private:
    struct Job {
        std::thread thread;
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::atomic<bool> growing{false}; // the file is still being written
    };
    bool startJob(int fd, const QString& path, bool growing);
    static void followGrowth(int fd, const Job& job);
    void releaseFinished();

    Flush m_flush;
    std::vector<std::unique_ptr<Job>> m_jobs;
    Job* m_followed = nullptr; // the job of the file being written, until it is whole
};

} // namespace morv::fileops
