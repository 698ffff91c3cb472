/*
 * Carries the current student between the forms and that student's table in the working copy,
 * through one kept connection. A save collects every form into the borrowed list, replaces the
 * table in one replaceCertData call, and then reports to the saved callback. A load fills the same
 * list and hands it to the forms. m_lastRead links the reads: each load and each readAhead passes
 * it in, then replaces it.
 */
#include "app/student_io.h"

#include "app/wait_window.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/student_fields.h"
#include "platform/dialogs.h"
#include "store/document_store.h"
#include "store/paths.h"

namespace morv {

StudentIo::StudentIo(ErrorStream& es, CertDataList& listCertData, forms::FormRegistry& forms,
                     TFWait& wait)
    : m_es(es), m_list(listCertData), m_forms(forms), m_wait(wait) {
    // The lambda captures this, so the destructor must clear it again.
    m_forms.setStudentSaver([this](const QString& old) { return bFunSaveCurrentStudent(old); });
}

StudentIo::~StudentIo() {
    // After this, the registry has no saver that points into a destroyed object.
    m_forms.setStudentSaver({});
}

QString StudentIo::currentTableName() const {
    return QStringLiteral("PESEL") + m_forms.studentForm().text(forms::student::kNrPesel);
}

bool StudentIo::bFunSaveCurrentStudent(const QString& oldTable) {
    m_wait.showNow();
    const QString path = strFunGetTmpFilePath(m_es);
    m_list.clear();
    m_forms.collectStudent(m_list);
    // The progress range is the number of rows collected, and the callback handed to
    // replaceCertData advances it.
    m_wait.startProgress(int(m_list.size()));
    const QString table = currentTableName();
    SavedStudentEntry saved;
    // An empty path skips the write, so the error shown is whatever resolving the path put into
    // m_es.
    const bool ok = !path.isEmpty() &&
                    replaceCertData(
                        m_es, m_workingCopy, path, table, m_list, [this] { m_wait.stepProgress(); },
                        oldTable, m_forms.ownedSectionIds(), &saved);
    // The wait window closes on both outcomes, before any error box appears.
    m_wait.close();
    if (!ok) {
        showError(QStringLiteral("Błąd zapisu danych.\n\n") + m_es.text());
        return false;
    }
    if (m_saved)
        m_saved(saved, oldTable);
    return true;
}

void StudentIo::openWorkingCopy(std::function<void()> ended) {
    ErrorStream quiet;
    const QString path = strFunGetTmpFilePath(quiet);
    if (path.isEmpty())
        return;
    // Queued through m_receiver, ended runs on the thread that owns that object, through the
    // message loop, once the open reports back.
    m_workingCopy.openInBackground(path, [receiver = &m_receiver, ended = std::move(ended)] {
        if (ended)
            QMetaObject::invokeMethod(receiver, ended, Qt::QueuedConnection);
    });
}

bool StudentIo::readAhead(const QString& table) {
    // No read while the open is under way; the caller learns this from the false result.
    if (m_workingCopy.opening())
        return false;
    ErrorStream quiet;
    const QString path = strFunGetTmpFilePath(quiet);
    CertDataList rows;
    // Errors go to a stream no one reads, so a failed read still returns true.
    if (!path.isEmpty() && bFunLoadCertData(quiet, m_workingCopy, path, table, rows, m_lastRead)) {
        // Only the names are wanted of it: the values go back to the heap for the first click.
        for (CertDataRecord& row : rows)
            row.value = QString();
        // Replaced only when the read succeeded; otherwise the earlier rows stay.
        m_lastRead = std::move(rows);
    }
    return true;
}

bool StudentIo::bFunLoadStudent(const QString& table) {
    const QString path = strFunGetTmpFilePath(m_es);
    m_list.clear();
    // Room for a student of a few more rows than the last one: growing the list on the way
    // moves every row read so far.
    m_list.reserve(m_lastRead.size() + m_lastRead.size() / 8);
    // With 80 rows read last, the list reserved 80 + 80/8 = 90 slots before this read.
    if (path.isEmpty() || !bFunLoadCertData(m_es, m_workingCopy, path, table, m_list, m_lastRead)) {
        showError(QStringLiteral("Błąd podczas próby wczytania danych.\n\n") + m_es.text());
        return false;
    }
    // Copied, so the next read shares this student's rows while the forms get m_list itself.
    m_lastRead = m_list;
    m_forms.loadStudent(m_list);
    return true;
}

} // namespace morv
