#pragma once
// Timed backups of the working copy into the per-user "backup" folder, ten kept.
#include "store/error_stream.h"

#include <QDateTime>
#include <QStringList>

namespace morv {

inline constexpr int kBackupIntervalMs = 600000;
inline constexpr int kBackupsKept = 10;

// "2014-03-07_090503.sqmorv" for 09:05:03 on 7 March 2014 (local time).
QString strFunBackupFileName(const QDateTime& local);

// Every entry of the backup folder (files, folders, hidden ones) except "." and "..", in the
// order the file system gives them. Empty when the folder cannot be read.
QStringList backupFolderEntries(const QString& backupDir);

// One timed backup: copies the working copy into the backup folder under the local time and
// prunes the folder to the ten greatest names. Reports nothing: a failed copy or deletion
// leaves the caller's stream as it was and logs nothing.
void vFunMakeBackup(ErrorStream& es);
// The same backup; gives the backup's file name, or empty when none was made.
QString strFunMakeBackup(ErrorStream& es);

// Sorts the entries by name in descending byte order and deletes every one after the tenth;
// a failed deletion (a folder, a file in use) is skipped.
void vFunDeleteOldBackups(ErrorStream& es, const QStringList& entries);
// The same in a given backup folder (ending with "/"), for callers that resolved it already.
void deleteOldBackupsIn(const QString& backupDir, const QStringList& entries);

} // namespace morv
