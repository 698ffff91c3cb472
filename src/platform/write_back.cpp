#include "platform/write_back.h"

#include "platform/file_ops.h"

#include <QFile>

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

bool WriteBack::start(const QString& path) {
    for (const std::unique_ptr<Job>& job : m_jobs)
        job->stop = true;
    releaseFinished();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto job = std::make_unique<Job>();
    Job* running = job.get();
    job->thread = std::thread([flush = m_flush, running, fd, path] {
        // The file layer's test hook sees the write-back begin; a fault there leaves the file
        // to its next flush, as a failed write-back does.
        if (checkFault("writeback", path) == 0)
            flush(fd, running->stop);
        ::close(fd);
        running->done = true;
    });
    m_jobs.push_back(std::move(job));
    return true;
}

void WriteBack::waitForFinished() {
    for (const std::unique_ptr<Job>& job : m_jobs)
        if (job->thread.joinable())
            job->thread.join();
    m_jobs.clear();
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
    constexpr off_t kPiece = off_t(8) << 20;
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
