#pragma once
// Small POSIX file operations. Each returns 0 on success or the errno value of the failure,
// which the store shows as the "error code" of its messages.
#include <QString>
#include <functional>

namespace morv::fileops {

bool fileExists(const QString& path); // a regular file (or a link to one)
bool dirExists(const QString& path);
bool pathExists(const QString& path); // anything at all

// Creates one folder level (mode 0700: the per-user data holds PESEL numbers).
int createDir(const QString& path);

// Copies source to target. The target is replaced atomically: the bytes go to a temporary
// file beside it, are flushed to disk and renamed over it, so a failure leaves the old target
// whole and no temporary file behind. With failIfExists an existing target is an error
// (EEXIST) and is never touched. New files get mode 0600; a replaced file keeps its mode.
int copyFile(const QString& source, const QString& target, bool failIfExists);

// A target that is a symbolic link is written through to the file it points to; a target
// with more than one hard link is refused (EMLINK), since the rename would give its other
// names the old contents. After a successful replacement, temporary copies of the target
// left by an interrupted earlier write (".<name>.XXXXXX" of this user) are removed.
//
// Writes bytes to target, replacing it atomically in the same way as copyFile.
int writeFileAtomic(const QString& target, const QByteArray& bytes);

// Whether the current user may create and delete entries in the folder.
bool isWritableDir(const QString& path);

// Reads a whole regular file into out. EFBIG when it holds more than maxBytes bytes.
int readFile(const QString& path, QByteArray& out, qint64 maxBytes);

// Renames source to target on the same file system (replacing it) and makes it durable.
int moveFile(const QString& source, const QString& target);

// Flushes a written file to disk (the step "fsync" of the fault hook).
int syncFile(const QString& path);

// Copies source to a new file target (EEXIST when anything is there; mode 0600) without
// flushing it to disk: for a scratch copy whose source stays safe on disk, such as the working
// copy of an opened document. The bytes go to a temporary ".<name>.XXXXXX" beside target that
// is renamed into place, so a failure or a killed run leaves no partial target.
int copyToScratch(const QString& source, const QString& target);

// Removes the temporary copies ".<name>.XXXXXX" that an interrupted atomic replacement of
// target left in its folder: plain files of this user with exactly that naming, nothing
// else. Returns how many went.
int removeStaleTemporaries(const QString& target);

// Deletes a file; a missing file is not an error.
int removeFile(const QString& path);

// Deletes an SQLite database together with its -journal, -wal and -shm companions.
int removeDatabaseFiles(const QString& path);

// Gives the owner read and write permission ("clear the read-only attribute").
// ENOENT when the file does not exist.
int makeWritable(const QString& path);

// Test hook: called before each low-level step ("open", "read", "write", "fsync", "rename",
// "mkdir", "unlink", "chmod", "access") with the path it acts on; a non-zero result makes that
// step fail with it (for "access": the folder counts as not writable). "fsync:after" and
// "rename:after" are asked once the call has succeeded: a non-zero result makes the step
// count as failed all the same, so a result that the code ignores shows in tests.
using FaultHook = std::function<int(const char* step, const QString& path)>;
void setFaultHook(FaultHook hook);
// Asks the test hook at a step of a caller above this layer (for example "backup:step" between
// the batches of a backup); 0 without a hook.
int checkFault(const char* step, const QString& path);

} // namespace morv::fileops
