#pragma once
// The backups made at start-up from work an earlier run left behind, of which the user has not
// yet been told. What she must be told is kept on disk like the work itself: the name of such a
// backup is recorded in the per-user folder before the file it was made of leaves its place,
// and it leaves the record only once the notice naming it was shown and closed. A start killed
// or closed at any moment in between leaves the next start naming it, and no pruning of the
// backup folder deletes a backup on the record.
//
// The record is a file of the per-user folder, and read as bytes from outside: only so many
// bytes, and only names of plain files of this user that stand in the backup folder count.
#include <QString>
#include <QStringList>

namespace morv {

// The most names the record holds; more are never read.
inline constexpr int kMostUnnamedBackups = 100;

// The names on the record that stand in the backup folder as plain files of this user, in the
// order they were recorded. Empty when there is no record or a per-user path cannot be resolved.
QStringList unnamedBackups();

// Adds names to the record (written aside, flushed and renamed into place, its folder flushed).
// 0 or the error code; nothing of the record changes on failure.
int recordUnnamedBackups(const QStringList& names);

// Takes names off the record (the notice naming them was shown and closed). A record left
// holding nothing goes. 0 or the error code.
int forgetUnnamedBackups(const QStringList& names);

} // namespace morv
