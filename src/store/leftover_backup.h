#pragma once
// The working copy that an earlier run left behind (a crash, or an exit after a failed save)
// may hold work that was never saved. At start-up it is brought to a consistent state and
// kept in the backup folder before the program starts afresh.
#include "store/error_stream.h"

namespace morv {

// A leftover that could not be backed up waits beside the working copy under this prefix and
// the time it was found ("niezapisane_2014-03-07_090503.sqmorv"); the next start tries again.
inline const QString kKeptLeftoverPrefix = QStringLiteral("niezapisane_");

// Rolls a hot journal of the leftover working copy back through SQLite (a crash inside a
// student save leaves the main file torn and only the journal can mend it), then moves the
// file into the backup folder under the time of the backup (copies it there when the folder
// lies on another file system) and prunes the folder, never deleting the backup just made.
// Returns the backup's name only once the backup stands in the folder whole (same size): only
// then may the working copy be deleted. Without a working copy nothing happens.
//
// A leftover that cannot be backed up (the folder not writable, the disk full) is kept: it is
// renamed beside the working copy (kKeptLeftoverPrefix; left in place when even that fails),
// and es holds the message for the user, saying where and why, which is also logged.
// Leftovers kept by earlier starts are backed up first, under the time they were kept.
QString backupLeftoverWorkingCopy(ErrorStream& es);

// The temporary copies that a run killed while writing left behind (they hold whole
// documents) are removed at start-up: in the per-user folder and in the backup folder, plain
// files of this user with our own temporary names only (".<file>.XXXXXX" of the program's
// files and backups, ".backup-XXXXXX" of the timed backup). Everything else stays.
void removeStaleTemporaryCopies(ErrorStream& es);

} // namespace morv
