#pragma once
// Small POSIX file operations. Each returns 0 on success or the errno value of the failure,
// which the store shows as the "error code" of its messages.
#include <QString>
#include <cerrno>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace morv::fileops {

bool fileExists(const QString& path); // a regular file (or a link to one)
bool dirExists(const QString& path);
bool pathExists(const QString& path); // anything at all
// A plain file of this user itself: no link, no folder, nobody else's (size, when given, gets its
// size). What the program may take for its own, and remove, is never less.
bool isOwnPlainFile(const QString& path, qint64* size = nullptr);
// A folder of this user itself (no link).
bool isOwnFolder(const QString& path);

// What tells one version of a file from another: a program that writes the file anew changes
// its inode (replaced by rename) or its size or modification time (written in place).
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, nanoseconds since the epoch
    bool operator==(const FileIdentity&) const = default;
};

// What a file chosen to be read can be refused as, given as error codes like the system's
// (besides EISDIR for a folder). Every reader here opens a file without waiting (a FIFO would
// hold the caller until some program writes into it) and reads only a regular file: a FIFO
// never ends, a device such as /dev/zero never ends either.
inline constexpr int kNotRegularFile = ENODEV; // a FIFO, a device, a socket
inline constexpr int kNotDatabase = ENOEXEC;   // neither empty nor starting with SQLite's header
// An SQLite file more than twice as large as the database its header describes (or, without a
// valid size there, larger than any document: databaseHeaderRefusal), one mostly of holes, or
// any file that grew while it was copied.
inline constexpr int kDatabaseTooLarge = EOVERFLOW;
// A file that ended before the size it had when opened: another program cut it short while it
// was copied, so the bytes copied are no whole version of it.
inline constexpr int kSourceEndedEarly = ENODATA;

// What a copy's source must be. A database is a regular file that is empty (SQLite takes it
// for a database without tables) or starts with a header that SQLite accepts and is not far
// larger than that header says (databaseHeaderRefusal), and that is not mostly holes: SQLite
// writes every page it counts, so a file that reads as zeros for most of its size without
// taking room on disk was made to look larger than it is, and copying it would write all those
// zeros. It is checked on the opened file before a byte is copied, so a large file of another
// kind costs nothing.
enum class Source { AnyFile, Database };

// What every copy into the per-user folder (the working copy, backups, the program's own files)
// leaves free on its file system: the smaller of this and the size of the copy itself. A copy
// that would leave less is refused (ENOSPC) before a byte is written, so that a large file
// never takes the last of the disk from the program's log, SQLite's journals and the user's
// other programs. A copy to a file the user chose is refused only when it cannot fit.
inline constexpr qint64 kFreeSpaceReserve = qint64(64) << 20;

// What a copy that found no room (ENOSPC, EDQUOT) needed and what was free on the target's file
// system as it began (-1: the system did not tell), in bytes.
struct SpaceShortage {
    qint64 needed = 0;
    qint64 free = -1;
};
// The shortage of the last copy on this thread that failed for room, once: the copy's caller
// tells the user. Nothing when no copy has failed so since it was last taken.
std::optional<SpaceShortage> takeSpaceShortage();

// 0 when path is a file that the copies accept as `source`; else EISDIR, kNotRegularFile,
// kNotDatabase, kDatabaseTooLarge or the error of opening or reading it. Never waits on a FIFO or a
// device. identity, when given, receives the file as it was when opened.
int checkReadable(const QString& path, Source source, FileIdentity* identity = nullptr);

// Creates one folder level (mode 0700: the per-user data holds PESEL numbers).
int createDir(const QString& path);

// The identity of the file at path (links followed); nothing when there is no such file.
std::optional<FileIdentity> fileIdentity(const QString& path);

// What a copy found and made, for the callers that keep track of a document on disk.
struct CopyReport {
    FileIdentity source;  // the file read, as it was when opened
    FileIdentity written; // the new target, as it stands once renamed into place
    // The replaced file belonged to another owner or group than the new one does, and users
    // other than the one copying now have other access to it than before.
    bool accessChanged = false;
};

// Every copy below takes its source as it was when opened: never more bytes than its size then
// (one that grew while it was copied is refused, kDatabaseTooLarge, and leaves nothing), and
// only where they fit (kFreeSpaceReserve). One that ends before that size was cut short
// meanwhile: the copy fails (kSourceEndedEarly) and leaves nothing.
//
// Copies source to target. The target is replaced atomically: the bytes go to a temporary
// file beside it, are flushed to disk and renamed over it, and the folder is flushed too, so a
// failure leaves the old target whole and no temporary file behind, and a power cut after
// success leaves the new one. With failIfExists an existing target is an error (EEXIST) and is
// never touched. New files get mode 0600; a replaced file keeps its mode, and its owner and
// group as far as the system lets this user give them (a shared document stays shared).
// A source that is not of the kind asked for is refused as checkReadable says.
int copyFile(const QString& source, const QString& target, bool failIfExists,
             CopyReport* report = nullptr, Source kind = Source::AnyFile);

// A target that is a symbolic link is written through to the file it points to; a target
// with more than one hard link is refused (EMLINK), since the rename would give its other
// names the old contents. After a successful replacement, temporary copies of the target
// left by an interrupted earlier write (the program's own, temporary_files.h) are removed.
//
// Writes bytes to target, replacing it atomically in the same way as copyFile.
int writeFileAtomic(const QString& target, const QByteArray& bytes);

// Whether the current user may create and delete entries in the folder.
bool isWritableDir(const QString& path);
// The same with the reason: 0 when the user may, else why not (ENOENT or ENOTDIR when there is
// no such folder, EACCES, EPERM or EROFS as the system says; the test hook's "access" result).
int writableDirError(const QString& path);

// Reads a whole regular file into out. EFBIG when it holds more than maxBytes bytes.
// (Every reader below refuses what is no regular file, as checkReadable does.)
int readFile(const QString& path, QByteArray& out, qint64 maxBytes);

// A regular file read in pieces, so a large one is never held whole.
class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Opens the file and checks its size before a byte of it is read: 0 or the error code,
    // EFBIG when it holds more than maxBytes bytes.
    int open(const QString& path, qint64 maxBytes);
    // Reads up to max bytes: how many, 0 at the end, -1 on a failure (error() tells which).
    qint64 read(char* buffer, qint64 max);
    // Back to the start of the file: 0 or the error code.
    int rewind();
    int error() const { return m_error; }
    // The open file's descriptor (-1 before a successful open) and its identity when opened:
    // what is read through it is that file, whatever its name has become since.
    int descriptor() const { return m_fd; }
    const FileIdentity& identity() const { return m_identity; }

private:
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
    FileIdentity m_identity;
};

// Renames source to target on the same file system (replacing it) and makes it durable.
int moveFile(const QString& source, const QString& target);
// The same, but never over an existing entry: EEXIST when anything is at target.
int moveFileNoReplace(const QString& source, const QString& target);

// Flushes a written file to disk (the step "fsync" of the fault hook).
int syncFile(const QString& path);

// Writes all size bytes of data to fd, again after a partial write or a signal: 0 or the error
// code.
int writeAll(int fd, const char* data, ssize_t size);

// Copies source to a new file target (EEXIST when anything is there; mode 0600) without
// flushing it to disk: for a scratch copy whose source stays safe on disk, such as the working
// copy of an opened document. The bytes go to a temporary (temporary_files.h) beside target that
// is renamed into place, so a failure or a killed run leaves no partial target.
// sourceIdentity, when given, receives the source as it was when opened; kind as for copyFile.
int copyToScratch(const QString& source, const QString& target,
                  FileIdentity* sourceIdentity = nullptr, Source kind = Source::AnyFile);

// Copies source into a new temporary file (mode 0600) beside besideTarget, named as the
// temporary copies of besideTarget are, and flushes it to disk; made receives its path.
// The source is read only through the one descriptor opened here: what the copy holds is the
// file as it was opened, whatever is put under its name meanwhile. EFBIG when it held more
// than maxBytes bytes when opened; a failure leaves no copy. sourceIdentity, when given, receives
// the source as it was when opened (also with EFBIG); kind as for copyFile.
int copyToTemporary(const QString& source, const QString& besideTarget, qint64 maxBytes,
                    QString& made, FileIdentity* sourceIdentity = nullptr,
                    Source kind = Source::AnyFile);

// Creates a new empty temporary file (mode 0600) beside besideTarget; made receives its path.
int createTemporary(const QString& besideTarget, QString& made);

// Swaps two names in one folder atomically, whatever stands under each (a link stays a link
// and is never followed), and makes it durable. EINVAL where the file system cannot swap.
int exchangeFiles(const QString& first, const QString& second);

// Removes the temporary copies that an interrupted atomic replacement of target left in its
// folder: plain files of this user named as the program's temporaries of target are
// (temporary_files.h), nothing else. A target that is a symbolic link is looked for where its
// copies are written: beside the file it points to, under that file's name. Returns how many went.
int removeStaleTemporaries(const QString& target);

// Deletes a file; a missing file is not an error.
int removeFile(const QString& path);

// Gives the owner read and write permission ("clear the read-only attribute"). A file whose
// owner has both already is left alone: only its owner may change its mode, and a shared file
// of another user needs no change. ENOENT when the file does not exist.
int makeWritable(const QString& path);

// Test hook: called before each low-level step ("open", "read", "write", "fsync", "rename",
// "mkdir", "unlink", "chmod", "access", "chown" for owner and group of a replacing file,
// "chgrp" for its group alone, "fsyncdir" for the folder of a renamed file) with the path it
// acts on (for "fsyncdir": the folder); a non-zero result makes that step fail with it (for
// "access": the folder counts as not writable; a failed "chown" or "chgrp" leaves the new
// file's owner or group as the system made it; a failed "fsyncdir" is skipped, as a real
// failure of it is, the rename being done). "space" is asked with the folder a copy writes
// into: a result above 0 is taken as the free space in bytes of its file system, in place of
// what the system says. "fsync:after" and "rename:after" are asked
// once the call has succeeded: a non-zero result makes the step count as failed all the same,
// so a result that the code ignores shows in tests. "writeback" is asked on the thread of a
// write-back (platform/write_back.h) as it begins, with the file's path as it stood when
// handed over (a copy still being written: its temporary); a non-zero result leaves the file to
// its next flush.
using FaultHook = std::function<int(const char* step, const QString& path)>;
void setFaultHook(FaultHook hook);
// Asks the test hook at a step of a caller above this layer (for example "backup:step" between
// the batches of a backup); 0 without a hook. Unlike the steps of this layer, the hook is not
// called under the hook's lock: it may hold the step while other threads' file operations ask it.
int checkFault(const char* step, const QString& path);

// Copies the SQLite document at source to a new working copy at target, as copyToScratch does
// with Source::Database: the file's own bytes, and nothing that lies beside it. `writing`, when
// given, is called with the new file's descriptor and name before its first byte is written, so
// that it can be written back to disk while the copy goes on.
int copyDatabaseToScratch(const QString& source, const QString& target,
                          FileIdentity* sourceIdentity = nullptr,
                          const std::function<void(int fd, const QString& path)>& writing = {});

} // namespace morv::fileops
