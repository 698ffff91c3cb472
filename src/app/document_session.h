#pragma once
// DocumentSession: the open document as the program holds it, apart from how the main window
// shows it: its path, the modified flag, its students and the notices of start-up. The working
// copy itself, and every copy to and from the user's file, belong to its WorkingCopy. The
// session shows nothing and asks nothing; the window reports its failures and shows its path.
#include "store/error_stream.h"
#include "store/leftover_backup.h"
#include "store/records.h"
#include "store/working_copy.h"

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

    // The working copy and every write over the document's file: its steps, the file as this
    // program last read or wrote it, and whether it holds an earlier run's only copy of work.
    WorkingCopy& workingCopy() { return m_workingCopy; }
    const WorkingCopy& workingCopy() const { return m_workingCopy; }

Q_SIGNALS:
    void pathChanged(const QString& path);

private:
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
    WorkingCopy m_workingCopy;
};

} // namespace morv
