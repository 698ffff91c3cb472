#pragma once
// The working copy that an earlier run left behind (a crash, or an exit after a failed save)
// may hold work that was never saved. At start-up it is brought to a consistent state and
// kept in the backup folder before the program starts afresh.
#include "store/error_stream.h"

namespace morv {

// Rolls a hot journal of the leftover working copy back through SQLite (a crash inside a
// student save leaves the main file torn and only the journal can mend it), then moves the
// file into the backup folder under the time of the backup and prunes the folder as the
// timed backup does. Reports nothing to the user; a failure is logged. Returns the name of the
// backup kept in the backup folder (as strFunMakeBackup does), empty when none was. Without a
// working copy nothing happens.
QString strFunBackupLeftoverWorkingCopy(ErrorStream& es);

// The temporary copies that a run killed while writing left in the per-user folder (they
// hold whole documents): removed at start-up. Only our own names are touched.
void vFunRemoveStaleTemporaryCopies(ErrorStream& es);

} // namespace morv
