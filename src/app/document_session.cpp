#include "app/document_session.h"

#include "store/document_contents.h"
#include "store/document_store.h"
#include "store/error_log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace morv {
namespace {

// The path with every link and "." or ".." resolved; a file that does not exist yet is named
// through its folder. Empty when not even the folder exists.
QString resolvedPath(const QString& path) {
    const QFileInfo info(path);
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
}

} // namespace

DocumentSession::DocumentSession(QObject* parent) : QObject(parent) {}

void DocumentSession::setPath(const QString& path) {
    m_path = path;
    Q_EMIT pathChanged(m_path);
}

DocumentSession::ListRead DocumentSession::readStudents(ErrorStream& es, const QString& tmp) {
    // No working copy is no error, but no student either: the list never holds students that
    // the working copy does not hold.
    m_listMatchesFile = false;
    if (tmp.isEmpty() || !fileops::fileExists(tmp)) {
        m_students.clear();
        m_unreadableTables.clear();
        return ListRead::NoWorkingCopy;
    }
    m_students.clear();
    m_unreadableTables.clear();
    QStringList foreign;
    const bool read =
        m_connection
            ? bFunGetStudentsList(es, *m_connection, tmp, m_students, &foreign, &m_unreadableTables)
            : bFunGetStudentsList(es, tmp, m_students, &foreign, &m_unreadableTables);
    if (!read)
        return ListRead::Failed;
    if (!foreign.isEmpty() && foreign != m_foreignTables) {
        ErrorStream note;
        note << QStringLiteral("Pominięte tabele, które nie są danymi ucznia: ")
             << foreign.join(QStringLiteral(", "));
        vFunSqlWriteLog(note, QStringLiteral("bFunReloadStudentList()"));
    }
    m_foreignTables = foreign;
    m_listMatchesFile = true;
    return ListRead::Read;
}

bool DocumentSession::takeSavedStudent(const SavedStudentEntry& saved,
                                       const std::function<bool(const QString&)>& replaced) {
    // Reading every table of a large document again after each save made the form's OK slow.
    // This program is the only writer of its working copy and a save touches no table but the
    // student's own, so the rest of the list still holds. The re-created table is the newest
    // in the file, so its entry goes last, where a full read would put it (equal names keep
    // the file's order). Whenever the file's table count disagrees, the whole list is read.
    if (!m_listMatchesFile || saved.tableCount < 0)
        return false;
    m_students.removeIf([&](const StudentListEntry& e) { return replaced(e.table_name); });
    m_foreignTables.removeIf(replaced);
    m_unreadableTables.removeIf(replaced);
    m_students.append(saved.entry);
    return m_students.size() + m_foreignTables.size() + m_unreadableTables.size() ==
           saved.tableCount;
}

bool DocumentSession::isWorkingCopy(const QString& path, const QString& tmp) {
    const QString resolved = resolvedPath(path);
    return !resolved.isEmpty() && resolved == resolvedPath(tmp);
}

int DocumentSession::copyIntoWorkingCopy(const QString& path, const QString& tmp,
                                         fileops::FileIdentity* opened) {
    // The user's file stays on disk, so the open need not wait for the working copy to reach
    // the disk; but left in memory, the whole copy was written out by the first save of a
    // student, whose flush made that OK wait (more than a second for a large document). Its
    // write-back follows the copy on a thread of its own, each piece going to disk as soon as
    // it is copied, so that it ends soon after the open and is done by the time the user
    // presses OK.
    // A file that is no database is refused before a byte of it is copied: a large file picked
    // by mistake would fill the per-user folder first. A transaction that another program left
    // unfinished in the file comes with the copy and is rolled back there, so that the
    // document shows what was last committed to it, while the user's file and journal stay as
    // they are.
    const int rc = fileops::copyDatabaseToScratch(
        path, tmp, opened, [&](int fd, const QString& copy) { m_writeBack.follow(fd, copy); });
    if (rc != 0) {
        m_writeBack.abandonFollowed();
        m_tookUnfinished = false;
        return rc;
    }
    m_writeBack.finishFollowed();
    // No connection to the copy has rolled its journal back yet.
    m_tookUnfinished = fileops::pathExists(tmp + QStringLiteral("-journal"));
    // A save killed while it copied left a hidden partial copy of the document beside it,
    // holding its students; the next save that ends removes such copies, and so does an open.
    fileops::removeStaleTemporaries(path);
    return 0;
}

int DocumentSession::ensureWorkingCopy(const QString& tmp) {
    if (fileops::fileExists(tmp))
        return 0;
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return EIO;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return 0;
}

bool DocumentSession::savingWouldEmpty(const QString& tmp, bool studentsShown,
                                       const QString& target) {
    const bool noStudent = fileops::fileExists(tmp) ? !holdsData(tmp) : !studentsShown;
    return noStudent && holdsData(target);
}

int DocumentSession::saveWorkingCopyTo(const QString& tmp, const QString& target,
                                       fileops::CopyReport& copied) {
    const int rc = fileops::copyFile(tmp, target, false, &copied);
    if (rc != 0)
        return rc;
    rememberOnDisk(target, copied.written);
    // Saved onto the working copy itself, the work is still nowhere else.
    if (!isWorkingCopy(target, tmp))
        m_unbackedLeftover = false;
    // A transaction that another program left unfinished in the file replaced belongs to that
    // file: left beside the new one, SQLite would play it back into it at the next open. Its
    // removal follows a rename into the same folder and so fails only in a race with another
    // program; the save is done all the same.
    fileops::removeReplacedJournal(target);
    return 0;
}

void DocumentSession::rememberOnDisk(const QString& path, const fileops::FileIdentity& identity) {
    m_onDisk = OnDisk{path, identity};
}

bool DocumentSession::changedOnDisk(const QString& path) const {
    // Nothing to compare with: a path set otherwise than by an open or a save of this program.
    if (!m_onDisk || m_onDisk->path != path)
        return false;
    const std::optional<fileops::FileIdentity> now = fileops::fileIdentity(path);
    return now && *now != m_onDisk->identity;
}

} // namespace morv
