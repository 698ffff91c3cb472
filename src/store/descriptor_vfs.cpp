#include "store/descriptor_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morv::sql {
namespace {

constexpr char kPrefix[] = "/morv-descriptor/";

// The open database: SQLite's base part first, then a descriptor of our own (a duplicate, so
// that the caller's may close first).
struct DescriptorFile {
    sqlite3_file base;
    int fd;
};

DescriptorFile* self(sqlite3_file* file) {
    return reinterpret_cast<DescriptorFile*>(file);
}

int closeFile(sqlite3_file* file) {
    ::close(self(file)->fd);
    return SQLITE_OK;
}

int readFile(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    auto* out = static_cast<char*>(buffer);
    int done = 0;
    while (done < amount) {
        const ssize_t n = ::pread(self(file)->fd, out + done, size_t(amount - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SQLITE_IOERR_READ;
        if (n == 0) {
            // SQLite takes the rest of a page past the end of the file as zeros.
            std::memset(out + done, 0, size_t(amount - done));
            return SQLITE_IOERR_SHORT_READ;
        }
        done += int(n);
    }
    return SQLITE_OK;
}

int refuseWrite(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_READONLY;
}

int refuseTruncate(sqlite3_file*, sqlite3_int64) {
    return SQLITE_READONLY;
}

int sync(sqlite3_file*, int) {
    return SQLITE_OK;
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    struct stat st {};
    if (::fstat(self(file)->fd, &st) != 0)
        return SQLITE_IOERR_FSTAT;
    *size = st.st_size;
    return SQLITE_OK;
}

int lock(sqlite3_file*, int) {
    return SQLITE_OK;
}

int checkReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}

int fileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}

int sectorSize(sqlite3_file*) {
    return 4096;
}

int deviceCharacteristics(sqlite3_file*) {
    // Unchanging: SQLite then takes no lock and looks for no journal or log beside the file.
    return SQLITE_IOCAP_IMMUTABLE;
}

const sqlite3_io_methods* methods() {
    static const sqlite3_io_methods all = [] {
        sqlite3_io_methods m{};
        m.iVersion = 1;
        m.xClose = closeFile;
        m.xRead = readFile;
        m.xWrite = refuseWrite;
        m.xTruncate = refuseTruncate;
        m.xSync = sync;
        m.xFileSize = fileSize;
        m.xLock = lock;
        m.xUnlock = lock;
        m.xCheckReservedLock = checkReservedLock;
        m.xFileControl = fileControl;
        m.xSectorSize = sectorSize;
        m.xDeviceCharacteristics = deviceCharacteristics;
        return m;
    }();
    return &all;
}

// SQLite's own file layer, which every other file (a temporary one of a sort) goes to.
sqlite3_vfs* base() {
    static sqlite3_vfs* const found = sqlite3_vfs_find(nullptr);
    return found;
}

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const size_t prefix = sizeof kPrefix - 1;
    if (!name || (flags & SQLITE_OPEN_MAIN_DB) == 0 || std::strncmp(name, kPrefix, prefix) != 0)
        return base()->xOpen(base(), name, file, flags, outFlags);
    file->pMethods = nullptr;
    char* end = nullptr;
    const long given = std::strtol(name + prefix, &end, 10);
    if (end == name + prefix || *end != '\0' || given < 0)
        return SQLITE_CANTOPEN;
    const int fd = ::fcntl(int(given), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return SQLITE_CANTOPEN;
    self(file)->fd = fd;
    file->pMethods = methods();
    if (outFlags)
        *outFlags = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    // The descriptor's name is taken as it is; a name beside it (a journal's) exists nowhere.
    const size_t length = std::strlen(name);
    if (length >= size_t(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

int access(sqlite3_vfs*, const char*, int, int* result) {
    *result = 0;
    return SQLITE_OK;
}

} // namespace

const char* descriptorVfs() {
    static const char* const name = [] {
        static sqlite3_vfs vfs = *base();
        vfs.zName = "morv-descriptor";
        vfs.pNext = nullptr;
        vfs.szOsFile = std::max(base()->szOsFile, int(sizeof(DescriptorFile)));
        vfs.xOpen = openFile;
        vfs.xFullPathname = fullPathname;
        vfs.xAccess = access;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}

QByteArray descriptorDatabaseName(int fd) {
    return QByteArray(kPrefix) + QByteArray::number(fd);
}

} // namespace morv::sql
