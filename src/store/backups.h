#pragma once
// The backups of the working copy in the per-user "backup" folder: their names, putting a file
// into the folder and the pruning of the folder to ten entries. The copying is done by the
// timed backup (timed_backup.h) and by start-up for a working copy an earlier run left behind
// (leftover_backup.h).
#include "store/error_stream.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

namespace morv {

inline constexpr int kBackupIntervalMs = 600000;
inline constexpr int kBackupsKept = 10;

// "2014-03-07_090503.sqmorv" for 09:05:03 on 7 March 2014 (local time).
QString backupFileName(const QDateTime& local);

// A name of the form backupFileName gives, also with the "_2" … of a name that was taken.
bool isBackupName(const QString& name);

// Every entry of the backup folder (files, folders, hidden ones) except "." and "..", in the
// order the file system gives them. Empty when the folder cannot be read.
QStringList backupFolderEntries(const QString& backupDir);

// Puts file into backupDir (ending with "/") under wanted, or, when the folder holds backups of
// wanted's second already, under "<time>_<n>.sqmorv" with n above all their numbers, so that the
// new backup ranks above them even when a smaller name was freed by pruning; never over another
// entry. The file is moved; when the folder
// lies on another file system it is copied there (written aside and put into place whole) and
// stays where it was, for the caller to remove. Returns the name it stands under; empty on
// failure, with the errno value in code. recordName, when given, is told each name before the
// file is put there under it (a non-zero answer gives up with that code).
QString putIntoBackupFolder(const QString& file, const QString& backupDir, const QString& wanted,
                            int& code,
                            const std::function<int(const QString& name)>& recordName = {});

// What this run of the program put into the backup folder. The backups of its start-up hold
// work rescued from an earlier run, of which the user was told: no pruning of the run deletes
// them. Its timed backups rank above backups of other runs named by a later time (a clock set
// back, or set ahead before), which never push them out.
struct BackupRun {
    QString startedAt;   // backupFileName of the time the run started
    QStringList startup; // made by the run's start-up
    QStringList timed;   // the run's timed backups
};

// Sorts the entries of backupDir (ending with "/") newest first and deletes every one after the
// tenth; a failed deletion (a folder, a file in use) is skipped. Backups sort by the time they
// name and then by their number within that second ("_10" above "_2"), other entries by their
// name in byte order among them. The backup just made (justMade) and the start-up's backups of
// the run take their places among the ten first and are never deleted, whatever their names.
// The run's own timed backups rank in the order the run made them, as made at the run's start,
// above other backups named by that time or later. A backup of another run named after now
// (the time justMade names, or the start's) was made with the clock set ahead: such backups
// rank below every other entry, so they never push out a real backup.
void vFunDeleteOldBackups(const QString& backupDir, const QStringList& entries,
                          const QString& justMade, const BackupRun& run);

// After a backup named justMade was put into backupDir: lists the folder and prunes it when it
// holds more than ten entries.
void pruneBackupFolder(const QString& backupDir, const QString& justMade, const BackupRun& run);

} // namespace morv
