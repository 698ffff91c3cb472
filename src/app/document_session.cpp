#include "app/document_session.h"

#include "store/document_store.h"
#include "store/error_log.h"

namespace morv {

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

} // namespace morv
