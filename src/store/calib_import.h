#pragma once
// The import of a calibration file chosen by the user. The file may come from anywhere and
// must never break the user's calibration: it is read once into a private copy in the per-user
// folder, that copy is checked, and a new calibration is built from the installed table
// definitions and the rows read, then renamed into place. The calibration it replaces is kept
// beside it, so that importing that kept file undoes the import.
#include <QString>
#include <QStringList>

namespace morv {

// The largest calibration file taken; the installed one is under one megabyte.
inline constexpr qint64 kMaxCalibFileBytes = 16 * 1024 * 1024;

// Where an import keeps the calibration it replaced (kCalibKeptFileName beside it).
QString calibKeptBeforeImportPath(const QString& calibPath);

// What the chosen file must hold besides a sound calibration table for each of its rows.
struct CalibImportRules {
    // Every table the renderer draws with: a file lacking one cannot print every document.
    QStringList requiredTables;
    // Of those, the tables of the documents the user prints: each must hold every object that
    // the installed table has, or that object would be left off the paper without a word.
    QStringList completeTables;
};

struct CalibImportResult {
    enum class Outcome {
        Imported,
        Refused,         // the file is no calibration this program can use (why says so)
        CopyFailed,      // reading the file or writing the new calibration failed (code)
        InstalledFailed, // the installed calibration could not be read (code)
        KeepFailed,      // the calibration replaced could not be kept (code)
    };
    Outcome outcome = Outcome::Imported;
    QString why;       // Refused: the reason, in Polish for the user
    QString code;      // the error code: the system's number or SQLite's code name
    bool kept = false; // Imported: the calibration replaced stands at the kept path
};

// Imports the file chosen by the user over the calibration at calibPath. installedPath is the
// installed calibration, whose tables and objects the new one is measured against. Whatever
// fails, the calibration is as it was, and so is the kept file where the file system can swap
// two names (it may be the very calibration the user means to bring back); no temporary file
// stays.
//
// The file is taken when it is a regular SQLite file of at most kMaxCalibFileBytes in
// rollback journal mode (a WAL file's data may lie in a file beside it, which is never read)
// that holds no trigger, no view and no table or index under a name SQLite keeps for its own
// (outside::isPlantedSqliteName), holds each required table with every calibration column, none
// of them computed, and that SQLite's integrity check finds sound (only the tables taken whose
// check runs none of the file's own expressions are checked when the file has such
// expressions: computed columns, CHECK constraints, indexes on expressions or with a WHERE);
// every table taken holds at most as many rows as the installed one (one per object its layout
// prints), and every row must have a name of 1 to 255 characters, a font name of at most 99
// characters or none, whole numbers (or none) within 32 bits, and an alignment of 0 to 3. Only
// the installed tables are taken, with their rows in stored order; the file's own indexes,
// computed columns and constraints are not, and are never run.
CalibImportResult importCalibFile(const QString& chosen, const QString& calibPath,
                                  const QString& installedPath, const CalibImportRules& rules);

// For start-up, before the temporary copies of the per-user folder are removed. An import
// swaps a copy of the calibration in use in at the kept name before it renames the new
// calibration into place, and the file kept until then waits under a temporary name of the kept
// file's: stopped between the two, the import leaves the kept name holding the very bytes of the
// calibration at calibPath, and that temporary goes back to the kept name. Once the new
// calibration stands the import is done, and the temporary is left to be removed.
void putBackKeptCalibration(const QString& calibPath);

} // namespace morv
