#pragma once
// WorkingCopy: the one owner of the working copy of the open document and of every write over a
// document file the user chose. The user's file is never worked on directly: opening copies its
// own bytes (and nothing that lies beside it) into the working copy in the per-user folder, and
// every save, of the document or of a backup, replaces the chosen file through the one save
// here, which holds the rules of such a replacement. It also knows the files SQLite keeps beside
// a database, the marker a run that ends properly leaves, and whether the working copy holds
// the only copy of an earlier run's work. It shows nothing and asks nothing: its callers report.
#include "platform/file_ops.h"
#include "platform/write_back.h"
#include "store/error_stream.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace morv {

// SQLite's rollback journal as its header describes it: the database's size in pages when the
// transaction began, the sector size (where the first record starts) and the page size.
struct JournalHeader {
    qint64 pages = 0;
    qint64 sector = 0;
    qint64 pageSize = 0;
};
// The bytes every journal header has; the header read from fewer is none.
inline constexpr qint64 kJournalHeaderBytes = 28;
// The header at the start of a journal; nothing when the bytes are no journal SQLite would play
// back (another magic, as a commit leaves a journal it keeps, or sizes SQLite refuses).
std::optional<JournalHeader> readJournalHeader(QByteArrayView head);

// What the end of a rollback journal says. SQLite reads the name of a super-journal from the last
// bytes of the journal file (the name, its length as 4 big-endian bytes, a checksum of 4 and the
// journal's 8 magic bytes) before it plays anything back, and deletes the file that name gives
// when it finds no journal there that points back to it. Only a transaction over several attached
// databases writes one; this program never attaches a database, so a journal ending so is not
// its own, and nothing it names may be opened or removed.
enum class JournalEnd {
    None,              // no journal there
    Plain,             // no name of a super-journal at its end
    NamesSuperJournal, // ends with one (whatever its checksum: SQLite may read it)
    Unreadable,        // not a file that can be read: what it names cannot be known
};
// Reads only the last bytes of the journal at path (whatever its header says: SQLite reads the
// name before the header), without waiting on a FIFO.
JournalEnd readJournalEnd(const QString& journal);

// What stands beside a database as its rollback journal, or as a write-ahead log holding changes
// not yet written into it.
struct JournalBeside {
    enum class State {
        None,       // no journal, or one that holds no unfinished transaction
        Unfinished, // the journal of a transaction another program left unfinished
        Unreadable, // a journal that cannot be read (error says why): it may hold one
    };
    State state = State::None;
    // The write-ahead log (its changes committed by another program, not yet written into the
    // file), not a rollback journal.
    bool log = false;
    QString path;  // where the journal stands (beside the file a link points to)
    int error = 0; // for Unreadable
    bool blocks() const { return state != State::None; }
};
// Looks at the journal beside the database at path, reading only its header: without waiting (a
// FIFO is no journal that can be read), without SQLite, and never beyond its first bytes.
JournalBeside journalBeside(const QString& database);

// The files SQLite keeps beside a database: its rollback journal, write-ahead log and the log's
// index. They belong to the database and go wherever it goes.
const QStringList& companionSuffixes();
QString journalPathOf(const QString& database);
QStringList companionsOf(const QString& database);
// Deletes a database together with its companions, the database first: a journal must never be
// removed while the file it mends stays. 0 or the error code.
int removeDatabaseFiles(const QString& path);
// Whether SQLite left a journal or a write-ahead log beside the database (one it could not play
// back still holds what mends the file).
bool hasJournalOrLog(const QString& database);

class WorkingCopy {
public:
    // --- where it is ---

    // The working copy's path in the per-user folder; empty (the reason in es) without one.
    static QString path(ErrorStream& es);
    // True when path names the working copy tmp itself (also under another name or before it
    // exists), which can neither be opened as a document nor written over by another file.
    static bool isWorkingCopy(const QString& path, const QString& tmp);

    // --- the end of a run ---

    // Written beside the working copy when the program ends properly: a working copy found at
    // start-up without it was left by a run that did not end (a crash, a power cut).
    static QString endMarkerOf(const QString& workingCopy);
    static bool endedProperly(const QString& workingCopy);
    // Leaves the marker beside a working copy that stands, unless that copy holds the only copy of
    // an earlier run's work (its next start must take it for unsaved work all the same).
    void markEndedProperly() const;
    static void removeEndMarker(const QString& workingCopy);

    // --- an earlier run's work that start-up could neither back up nor keep aside ---

    // The working copy holds the only copy of that work: nothing may delete or replace it until
    // a save has put it into a document file.
    bool holdsUnbackedLeftover() const { return m_unbackedLeftover; }
    void setHoldsUnbackedLeftover(bool holds) { m_unbackedLeftover = holds; }
    // Whether a command may delete or replace the working copy now: true unless it holds such
    // work (gone meanwhile, moved away by the user, nothing is left to lose).
    bool mayBeReplaced();

    // --- opening a document ---

    // What refuses a document: the journal of a transaction another program left unfinished in
    // it (or one that cannot be read). The program never finishes another program's transaction
    // and never lets SQLite see what lies beside the file; journal says which file it is.
    static constexpr int kJournalBeside = EBUSY;
    // Copies the document at path over the (deleted) working copy tmp: only the file's own bytes,
    // of a regular file that is empty or an SQLite database (fileops::copyDatabaseToScratch); a
    // document with a journal beside it is refused (kJournalBeside) before a byte is read.
    // opened receives the file as read, to be remembered once it proved to be a document. The
    // copy is written back to disk while it is made, off the caller's thread. The temporary
    // copies that a killed save of this document left beside it go once it is copied.
    int openFrom(const QString& path, const QString& tmp, fileops::FileIdentity* opened,
                 JournalBeside* journal);
    // Blocks until the working copy's write-back has ended.
    void waitForWriteBack() { m_writeBack.waitForFinished(); }

    // --- the document file as this program last read or wrote it ---

    void rememberOnDisk(const QString& path, const fileops::FileIdentity& identity);
    void forgetOnDisk() { m_onDisk.reset(); }
    // Whether another program (or another account) has changed the file at path since this
    // program read or wrote it; false where the program knows no version of it.
    bool changedOnDisk(const QString& path) const;
    // Whether path is the document's file, unchanged since this program read or wrote it.
    bool isOwnFileUnchanged(const QString& path) const;

    // --- saving over a file the user chose ---

    enum class From {
        Document, // the working copy of the open document
        Backup,   // a backup of the per-user folder
        Export,   // another file of the per-user folder given out (the calibration)
    };
    struct SaveRequest {
        From from = From::Document;
        QString source; // the working copy, or the backup
        QString target;
        // For a document without a working copy (a new document): whether the tree shows
        // students, which then are lost and no save may write an empty file in their place.
        bool studentsShown = false;
    };
    struct SaveResult {
        enum class Outcome {
            Saved,
            EmptyOverStudents, // a document or backup without students over a file holding them
            JournalBeside,     // another program's unfinished journal beside the target
            CopyFailed,        // error says why
        };
        Outcome outcome = Outcome::CopyFailed;
        int error = 0;
        JournalBeside journal;
        fileops::CopyReport copied;
        bool saved() const { return outcome == Outcome::Saved; }
    };
    // The one save, of every write over a file the user chose. Its rules, in order:
    // - a document or backup that holds no student never replaces a file that holds students (or
    //   anything that cannot be judged), unless the document is saved over its own file as this
    //   program last read or wrote it, unchanged since: then the user emptied it herself;
    // - a target beside which another program left an unfinished journal (or one that cannot be
    //   read) is refused: the new file would be paired with a journal that is not its own, which
    //   SQLite plays into it, and the program never decides another program's transaction;
    // - the file is replaced atomically (fileops::copyFile): a stop at any step leaves the old
    //   file or the new one. A saved document's file is remembered as written, and a leftover
    //   the working copy held is then saved.
    // A new document without a working copy is saved as an empty file, which the document store
    // reads as a document without students.
    SaveResult save(const SaveRequest& request);
    // What the save would refuse, before anything is written or asked (a command asks whether
    // to replace a file only when the save would go on); nothing when it would go on.
    std::optional<SaveResult> refusal(const SaveRequest& request) const;

private:
    struct OnDisk {
        QString path;
        fileops::FileIdentity identity;
    };
    std::optional<OnDisk> m_onDisk;
    bool m_unbackedLeftover = false;
    fileops::WriteBack m_writeBack; // of the working copy made by the last open
};

} // namespace morv
