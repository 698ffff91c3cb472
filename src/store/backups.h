#pragma once
// The backups of the working copy in the per-user "backup" folder: their names and the pruning
// of the folder to ten entries. The copying is done by the timed backup (timed_backup.h) and
// by start-up for a working copy an earlier run left behind (leftover_backup.h).
#include "store/error_stream.h"

#include <QDateTime>
#include <QStringList>

namespace morv {

inline constexpr int kBackupIntervalMs = 600000;
inline constexpr int kBackupsKept = 10;

// "2014-03-07_090503.sqmorv" for 09:05:03 on 7 March 2014 (local time).
QString backupFileName(const QDateTime& local);

// Every entry of the backup folder (files, folders, hidden ones) except "." and "..", in the
// order the file system gives them. Empty when the folder cannot be read.
QStringList backupFolderEntries(const QString& backupDir);

// Sorts the entries of backupDir (ending with "/") by name in descending byte order and
// deletes every one after the tenth; a failed deletion (a folder, a file in use) is skipped.
// The backup just made (justMade, a name among the entries) counts among the ten and is never
// deleted, even when ten names sort above it (a clock set behind the time of older backups).
void vFunDeleteOldBackups(const QString& backupDir, const QStringList& entries,
                          const QString& justMade);

// After a backup named justMade was put into backupDir: lists the folder and prunes it when it
// holds more than ten entries.
void pruneBackupFolder(const QString& backupDir, const QString& justMade);

} // namespace morv
