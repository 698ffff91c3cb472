#pragma once
// The working copy that an earlier run left behind (a crash, or an exit after a failed save)
// may hold work that was never saved. At start-up it is brought to a consistent state and
// kept in the backup folder before the program starts afresh.
#include "store/error_stream.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <optional>

namespace morv {

// A leftover that could not be backed up waits beside the working copy in a folder named by
// this prefix and the time it was found, as the file of that name with its journal
// ("niezapisane_2014-03-07_090503/niezapisane_2014-03-07_090503.sqmorv"); the next start tries
// again. Earlier versions kept it as the file alone ("niezapisane_<time>.sqmorv").
inline const QString kKeptLeftoverPrefix = QStringLiteral("niezapisane_");

// A leftover kept by an earlier start, now among the backups.
struct KeptLeftover {
    QString keptAt; // where it waited (the user was told this path)
    QString backup; // the name of the backup that holds it now
};

// A backup start-up made whose check by SQLite it left for later (leftoverDamage).
struct LeftoverToCheck {
    QString path;   // the backup's full path
    QString name;   // its name in the backup folder
    QString keptAt; // where it waited, for a leftover kept by an earlier start; else empty
};

// What start-up put into the backup folder.
struct LeftoverBackups {
    QString workingCopy; // the backup of the working copy left behind; empty when none was made
    bool workingCopyDamaged = false; // SQLite found it damaged: it holds no work to be named
    QList<KeptLeftover> kept;        // sound ones only
    QStringList damaged;             // backups of kept leftovers that SQLite found damaged
    // WorkingCopyCheck::Later: the backups that SQLite has yet to check, kept leftovers first.
    QList<LeftoverToCheck> toCheck;
    // The names of all of them: they stay through every pruning of this run.
    QStringList made() const;
};

// Rolls a hot journal of the leftover working copy back through SQLite (a crash inside a
// student save leaves the main file torn and only the journal can mend it) and checks the
// result (quick_check), then moves the file into the backup folder under the time of the
// backup (copies it there when the folder lies on another file system; never over another
// file) and prunes the folder, never deleting a backup made here. The working copy's backup is
// named only once it stands in the folder whole (same size): only then may the working copy be
// deleted. Without a working copy nothing happens to it. A leftover that SQLite finds damaged
// all the same is backed up as it stands, and es tells the user so.
//
// A leftover that cannot be backed up (the folder not writable, the disk full, a journal that
// cannot be played back) is kept: it is moved beside the working copy with its journal into a
// folder of its own that gets its name by one rename (kKeptLeftoverPrefix; left in place when
// even that fails, where the caller keeps it until the user has saved it), and es holds the message
// for the user, saying where and why, which is also logged. Leftovers kept by earlier starts are
// backed up first, under the time they were kept, and deleted once their backup stands; a folder
// that a killed start left in the making is finished first, and the journal an earlier version left
// behind is put back beside its file.
//
// With WorkingCopyCheck::Later, journals are played back as always, but SQLite's check of each
// whole file, which takes seconds on a large document, is left to the caller: the file is backed
// up as it stands (which loses nothing) and named in toCheck.
//
// A journal that names a super-journal (readJournalEnd) is never played back: its file is kept
// aside with it, as one whose journal cannot be played.
//
// The backup of a kept leftover, and of a working copy whose run did not end properly, is on the
// record of backups not yet named to the user (unnamed_backups.h) before the file leaves its
// place; the pruning here keeps every backup on that record.
enum class WorkingCopyCheck { Now, Later };
LeftoverBackups backupLeftoverWorkingCopy(ErrorStream& es,
                                          WorkingCopyCheck check = WorkingCopyCheck::Now);

// The check left for later of the working copy's backup at path: empty when SQLite finds it
// sound, else why it is damaged (or was not checked); nullopt when *stop turned true first. Runs
// on any thread.
std::optional<QString> leftoverDamage(const QString& backup,
                                      const std::atomic<bool>* stop = nullptr);
// The message for the user on a working copy whose backup, backupName, was found damaged: the
// words start-up uses when it checks at once. Written into es and logged.
// keptAt: where a leftover kept by an earlier start waited; empty for the working copy.
void reportDamagedLeftover(ErrorStream& es, const QString& backupName, const QString& damage,
                           const QString& keptAt = QString());

// The temporary copies that a run killed while writing left behind (they hold whole
// documents) are removed at start-up: those its records name beside the user's files, and in
// the per-user folder and in the backup folder, plain files of this user with the program's
// own temporary names only (temporary_files.h). Everything else stays.
void removeStaleTemporaryCopies(ErrorStream& es);

} // namespace morv
