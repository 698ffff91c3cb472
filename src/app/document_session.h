#pragma once
// DocumentSession: the open document as the program holds it, apart from how the main window
// shows it. The user's file is never worked on directly: the session's steps copy it into the
// working copy in the per-user folder and copy the working copy back over it, remembering the
// file as this program last read or wrote it. The session shows nothing and asks nothing; the
// window reports its failures and shows its path.
#include "platform/file_ops.h"
#include "platform/write_back.h"
#include "store/error_stream.h"
#include "store/leftover_backup.h"
#include "store/records.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace morv {

class DocumentConnection;

class DocumentSession : public QObject {
    Q_OBJECT
public:
    explicit DocumentSession(QObject* parent = nullptr);

    // The document file; empty for a document that has no file yet. Every setting is
    // announced, also of the same path, so the window redraws what it shows of it.
    const QString& path() const { return m_path; }
    void setPath(const QString& path);

    // Set by the commands that may change a student or a document, cleared by a save.
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // The students of the working copy, in the order the file returns its tables.
    StudentList& students() { return m_students; }
    const StudentList& students() const { return m_students; }

    // What reading the working copy's student list came to.
    enum class ListRead { NoWorkingCopy, Failed, Read };
    // Reads the student list of the working copy at tmp (the reason of a failure in es).
    // Tables that hold no student are named in the log once, not at every read.
    ListRead readStudents(ErrorStream& es, const QString& tmp);
    // The working copy's kept connection, through which the list is then read (nullptr: a
    // connection of the read's own); it must outlive the session or be unset first.
    void readThrough(DocumentConnection* connection) { m_connection = connection; }
    // True when the file read last held tables but none of them a student: another program's
    // database, which a save would fill with student tables.
    bool holdsNoStudentTables() const { return m_students.isEmpty() && !m_foreignTables.isEmpty(); }
    // The tables of the file read last whose student could not be read because the file is
    // damaged there; the other students are listed all the same.
    const QStringList& unreadableTables() const { return m_unreadableTables; }
    // After one student was saved: the list takes the entry read back from the file in place of
    // the tables it replaced. False when the list cannot be trusted to match the file, and the
    // whole list must be read again.
    bool takeSavedStudent(const SavedStudentEntry& saved,
                          const std::function<bool(const QString&)>& replaced);

    // The backup that holds the work of a run that did not end properly; shown once.
    const QString& crashBackup() const { return m_crashBackup; }
    void setCrashBackup(const QString& backup) { m_crashBackup = backup; }
    // Leftovers kept by earlier starts that start-up put into the backups; named once.
    const QList<KeptLeftover>& keptLeftovers() const { return m_keptLeftovers; }
    void setKeptLeftovers(const QList<KeptLeftover>& kept) { m_keptLeftovers = kept; }
    // Why a leftover working copy could not be backed up and where it was kept; shown once.
    const QString& leftoverKept() const { return m_leftoverKept; }
    void setLeftoverKept(const QString& text) { m_leftoverKept = text; }
    // The working copy is a leftover of an earlier run that start-up could neither back up nor
    // keep aside: the only place of that work. Nothing may delete or replace it until a save
    // has put it into a document file.
    bool holdsUnbackedLeftover() const { return m_unbackedLeftover; }
    void setHoldsUnbackedLeftover(bool holds) { m_unbackedLeftover = holds; }

    // --- the working-copy steps of the life cycle; each returns 0 or an errno value ---

    // True when path names the working copy tmp itself (also under another name or before it
    // exists), which cannot be opened as a document nor written over by another file.
    static bool isWorkingCopy(const QString& path, const QString& tmp);
    // Copies the user's file at path over the working copy tmp; the identity of the file as
    // read goes into opened, to be remembered once the file proved to be a document. Only a
    // regular file that is empty or an SQLite database is copied, with the journal of a
    // transaction left unfinished in it (fileops::copyDatabaseToScratch). The copy is written
    // back to disk while it is made, off the caller's thread. The temporary copies that a save
    // of this document killed midway left beside it go once it is copied.
    int copyIntoWorkingCopy(const QString& path, const QString& tmp, fileops::FileIdentity* opened);
    // Whether the file copied last held a transaction that another program left unfinished,
    // which the working copy rolls back: the file alone is then no version of the document.
    bool tookUnfinishedTransaction() const { return m_tookUnfinished; }
    // Blocks until the working copy's write-back has ended.
    void waitForWriteBack() { m_writeBack.waitForFinished(); }
    // A new, student-less document has no working copy yet; it is saved as an empty file,
    // which the document store reads as a document without students.
    static int ensureWorkingCopy(const QString& tmp);
    // The rule of every save: a document without students never takes the place of a file
    // that holds data (holdsData), such as a class's file chosen by mistake. The document holds
    // no student when its working copy tmp holds no table, or, while there is none, when no
    // student is shown (a new document; students shown without a working copy are a lost
    // working copy, which no save copies from).
    static bool savingWouldEmpty(const QString& tmp, bool studentsShown, const QString& target);
    // Copies the working copy tmp over target through a temporary file and a rename, and
    // remembers target as written; a leftover the working copy holds is then saved, and the
    // journal of a transaction left unfinished in the file replaced goes with it.
    int saveWorkingCopyTo(const QString& tmp, const QString& target, fileops::CopyReport& copied);

    // The document file as this program last read or wrote it; a save over it first asks
    // when another program (or another account) has changed it since.
    void rememberOnDisk(const QString& path, const fileops::FileIdentity& identity);
    void forgetOnDisk() { m_onDisk.reset(); }
    bool changedOnDisk(const QString& path) const;

Q_SIGNALS:
    void pathChanged(const QString& path);

private:
    struct OnDisk {
        QString path;
        fileops::FileIdentity identity;
    };

    QString m_path;
    DocumentConnection* m_connection = nullptr;
    bool m_modified = false;
    StudentList m_students;
    QStringList m_foreignTables;    // tables of the file read last that hold no student, logged
    QStringList m_unreadableTables; // tables of the file read last that are damaged
    bool m_listMatchesFile = false; // the students and the foreign tables are the whole file
    QString m_crashBackup;
    QList<KeptLeftover> m_keptLeftovers;
    QString m_leftoverKept;
    bool m_unbackedLeftover = false;
    std::optional<OnDisk> m_onDisk;
    fileops::WriteBack m_writeBack; // of the working copy made by the last open
    bool m_tookUnfinished = false;  // the last open took an unfinished transaction along
};

} // namespace morv
