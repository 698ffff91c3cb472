#pragma once
// SQLite's own steps on disk put before the file layer's test hook: once installed, SQLite's
// default file layer is the system's own with each step asked first through
// fileops::checkFault ("sqlite:open" of a file, "sqlite:write", "sqlite:fsync" and
// "sqlite:truncate" of it, "sqlite:unlink" of a journal), with the file's path. A non-zero answer
// fails the step as an I/O error. A hook that ends the process at one of them stops a commit
// where a kill can. Only connections opened once it is installed go through it.
#include "platform/file_ops.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <algorithm>

namespace morv::test {

class FaultVfs {
public:
    // Makes it SQLite's default file layer for the rest of the test program (once): what
    // SQLite keeps of its default layer must never outlive it.
    static void install() {
        static const bool installed = [] {
            static sqlite3_vfs vfs = *sqlite3_vfs_find(nullptr);
            s_real = sqlite3_vfs_find(nullptr);
            vfs.zName = "morv-fault";
            vfs.pNext = nullptr;
            vfs.szOsFile = int(sizeof(File)) + s_real->szOsFile;
            vfs.xOpen = &FaultVfs::open;
            vfs.xDelete = &FaultVfs::remove;
            return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
        }();
        (void)installed;
    }

private:
    // SQLite's part, then the file as the system's layer opened it (right behind).
    struct File {
        sqlite3_file base;
        const char* name; // SQLite keeps it until the file is closed
        sqlite3_file* real;
    };

    static File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return self(f)->real; }
    static int ask(const char* step, const char* name) {
        return fileops::checkFault(step, name ? QFile::decodeName(name) : QString());
    }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = self(file);
        f->base.pMethods = nullptr;
        f->name = name;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        if (ask("sqlite:open", name))
            return SQLITE_CANTOPEN;
        const int rc = s_real->xOpen(s_real, name, f->real, flags, outFlags);
        if (f->real->pMethods)
            f->base.pMethods = methods(f->real->pMethods->iVersion);
        return rc;
    }
    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        if (ask("sqlite:unlink", name))
            return SQLITE_IOERR_DELETE;
        return s_real->xDelete(s_real, name, syncDir);
    }

    static const sqlite3_io_methods* methods(int version) {
        static const sqlite3_io_methods all[3] = {make(1), make(2), make(3)};
        return &all[std::clamp(version, 1, 3) - 1];
    }
    static sqlite3_io_methods make(int version) {
        sqlite3_io_methods m{};
        m.iVersion = version;
        m.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
        m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), b, n, at);
        };
        m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
            if (ask("sqlite:write", self(f)->name))
                return SQLITE_IOERR_WRITE;
            return real(f)->pMethods->xWrite(real(f), b, n, at);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (ask("sqlite:truncate", self(f)->name))
                return SQLITE_IOERR_TRUNCATE;
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        m.xSync = [](sqlite3_file* f, int flags) {
            if (ask("sqlite:fsync", self(f)->name))
                return SQLITE_IOERR_FSYNC;
            return real(f)->pMethods->xSync(real(f), flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        m.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
        m.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        if (version >= 2) {
            m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int del) {
                return real(f)->pMethods->xShmUnmap(real(f), del);
            };
        }
        if (version >= 3) {
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return real(f)->pMethods->xFetch(real(f), at, n, out);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), at, p);
            };
        }
        return m;
    }

    static inline sqlite3_vfs* s_real = nullptr;
};

} // namespace morv::test
