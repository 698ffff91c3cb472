#pragma once
// How much of a file is still only in memory, as the kernel's page cache tells it (the
// cachestat call of Linux 6.5 and later): its pages changed and not yet written to disk, or
// being written now.
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <sys/syscall.h>
#include <unistd.h>

namespace morv::test {

inline constexpr long kCachestat = 451; // the same number on every architecture

// Pages of the file at path not yet on disk; nothing when the system cannot tell.
inline std::optional<std::uint64_t> pagesNotOnDisk(const QString& path) {
    struct Range {
        std::uint64_t offset = 0;
        std::uint64_t length = 0; // to the end of the file
    } range;
    struct Stat {
        std::uint64_t cache, dirty, writeback, evicted, recentlyEvicted;
    } stat{};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const long rc = ::syscall(kCachestat, fd, &range, &stat, 0);
    ::close(fd);
    if (rc != 0)
        return std::nullopt;
    return stat.dirty + stat.writeback;
}

// Whether this kernel has the call at all (Linux 6.5 and later; older ones answer ENOSYS).
inline bool kernelCountsPages() {
    return !(::syscall(kCachestat, -1, nullptr, nullptr, 0) != 0 && errno == ENOSYS);
}

} // namespace morv::test
