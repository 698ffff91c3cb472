#include "platform/write_back.h"

#include "platform/file_ops.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morv::fileops {

WriteBack::WriteBack(Flush flush) : m_flush(std::move(flush)) {}

WriteBack::~WriteBack() {
    for (const std::unique_ptr<Job>& job : m_jobs)
        job->stop = true;
    waitForFinished();
}

namespace {

// The pieces in which a file is written back.
constexpr off_t kPiece = off_t(8) << 20;

} // namespace

bool WriteBack::start(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    return startJob(fd, path, false);
}

bool WriteBack::follow(int fd, const QString& path) {
    return startJob(::fcntl(fd, F_DUPFD_CLOEXEC, 0), path, true);
}

void WriteBack::finishFollowed() {
    if (m_followed)
        m_followed->growing = false;
    m_followed = nullptr;
}

void WriteBack::abandonFollowed() {
    if (m_followed)
        m_followed->stop = true;
    m_followed = nullptr;
}

bool WriteBack::startJob(int fd, const QString& path, bool growing) {
    for (const std::unique_ptr<Job>& job : m_jobs)
        job->stop = true;
    m_followed = nullptr;
    releaseFinished();
    if (fd < 0)
        return false;
    auto job = std::make_unique<Job>();
    Job* running = job.get();
    running->growing = growing;
    job->thread = std::thread([flush = m_flush, running, fd, path] {
        // The file layer's test hook sees the write-back begin; a fault there leaves the file
        // to its next flush, as a failed write-back does.
        if (checkFault("writeback", path) == 0) {
            followGrowth(fd, *running);
            flush(fd, running->stop);
        }
        ::close(fd);
        running->done = true;
    });
    m_jobs.push_back(std::move(job));
    if (growing)
        m_followed = running;
    return true;
}

void WriteBack::followGrowth(int fd, const Job& job) {
    // Each piece is started as soon as the file has grown past it, and the one before it is
    // waited for meanwhile, so the disk never idles while the writing goes on.
    off_t started = 0;
    while (job.growing && !job.stop) {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return;
        if (st.st_size < started + kPiece) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ::sync_file_range(fd, started, kPiece, SYNC_FILE_RANGE_WRITE);
        if (started > 0)
            ::sync_file_range(fd, started - kPiece, kPiece,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                  SYNC_FILE_RANGE_WAIT_AFTER);
        started += kPiece;
    }
}

void WriteBack::waitForFinished() {
    for (const std::unique_ptr<Job>& job : m_jobs)
        if (job->thread.joinable())
            job->thread.join();
    m_jobs.clear();
    m_followed = nullptr;
}

void WriteBack::releaseFinished() {
    // A stopped write-back ends within one piece; one not ended yet is released at a later
    // start or at the end, so that the caller never waits for it here.
    std::erase_if(m_jobs, [](const std::unique_ptr<Job>& job) {
        if (!job->done)
            return false;
        job->thread.join();
        return true;
    });
}

void WriteBack::flushData(int fd, const std::atomic<bool>& stop) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    for (off_t at = 0; at < st.st_size; at += kPiece) {
        if (stop)
            return;
        ::sync_file_range(fd, at, kPiece, SYNC_FILE_RANGE_WRITE);
        if (at > 0)
            ::sync_file_range(fd, at - kPiece, kPiece,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                  SYNC_FILE_RANGE_WAIT_AFTER);
    }
    // The last piece, the file's size and the disk's own cache.
    if (!stop)
        ::fdatasync(fd);
}

} // namespace morv::fileops
