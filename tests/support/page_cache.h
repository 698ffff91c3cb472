#pragma once
// How much of a file is still only in memory, as the kernel's page cache tells it: its pages
// changed and not yet written to disk, or being written now. The cachestat call (Linux 6.5 and
// later) counts them for any file; on every kernel a shared mapping of the file shows them.
#include <QFile>
#include <QString>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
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

// Bytes of the file at path changed in memory and not yet written to disk, on any kernel: the
// file is mapped shared and every page of it read in, and /proc/self/smaps counts a mapped page
// as dirty ("Private_Dirty", "Shared_Dirty") while its page in the cache is. A file system
// without a disk (a tmpfs) keeps every page dirty. Nothing when the file cannot be mapped.
inline std::optional<std::uint64_t> bytesNotOnDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0;
    void* mapped = sized && st.st_size > 0
                       ? ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    ::close(fd);
    if (!sized)
        return std::nullopt;
    if (st.st_size == 0)
        return 0;
    if (mapped == MAP_FAILED)
        return std::nullopt;
    const auto* bytes = static_cast<const volatile unsigned char*>(mapped);
    const long page = ::sysconf(_SC_PAGESIZE);
    unsigned sum = 0;
    for (off_t at = 0; at < st.st_size; at += page)
        sum += bytes[at];
    (void)sum;

    char header[32];
    std::snprintf(header, sizeof header, "%08" PRIxPTR "-",
                  reinterpret_cast<std::uintptr_t>(mapped));
    std::ifstream smaps("/proc/self/smaps");
    std::optional<std::uint64_t> dirty;
    for (std::string line; std::getline(smaps, line);) {
        if (!dirty) {
            if (line.starts_with(header))
                dirty = 0;
            continue;
        }
        if (line.starts_with("VmFlags:"))
            break; // the last line of the mapping's entry
        std::uint64_t kib = 0;
        if (std::sscanf(line.c_str(), "Private_Dirty: %" SCNu64, &kib) == 1 ||
            std::sscanf(line.c_str(), "Shared_Dirty: %" SCNu64, &kib) == 1)
            *dirty += kib * 1024;
    }
    ::munmap(mapped, size_t(st.st_size));
    return dirty;
}

} // namespace morv::test
