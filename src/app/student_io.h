#pragma once
// Moving the current student between the data forms and its table in the working copy.
// The main window owns the error stream, the record list and the wait window it lends here.
#include "store/document_connection.h"
#include "store/error_stream.h"
#include "store/records.h"

#include <QObject>
#include <QString>
#include <functional>

namespace morv {

namespace forms {
class FormRegistry;
}
class TFWait;

class StudentIo {
public:
    // Installs itself as the registry's student saver (every form's OK saves through it).
    StudentIo(ErrorStream& es, CertDataList& listCertData, forms::FormRegistry& forms,
              TFWait& wait);
    ~StudentIo();
    StudentIo(const StudentIo&) = delete;
    StudentIo& operator=(const StudentIo&) = delete;

    // Called after every successful save with what was read back of the saved student and the
    // table it replaced ("" when the PESEL stayed), to bring the student list and tree up to date.
    using SavedCallback =
        std::function<void(const SavedStudentEntry& saved, const QString& oldTable)>;
    void setStudentSaved(SavedCallback saved) { m_saved = std::move(saved); }

    // Gathers all 28 forms and replaces the student's table ("PESEL" + the student-data
    // dialog's number) in one step; `oldTable`, when given, is dropped in the same step.
    // A failure leaves the file as it was and has been shown.
    bool bFunSaveCurrentStudent(const QString& oldTable = {});
    // Reads one student's table and hands it to all 28 forms; after a failure (shown) no
    // form is touched.
    bool bFunLoadStudent(const QString& table);

    // Opens the working copy's connection and reads its schema on a thread of its own, so
    // that neither the first click on a student nor the message loop waits for it. A failure
    // is left for that read to report. `ended` runs on this thread, through the message loop,
    // once the open has ended (also when there was nothing to open); never after this object
    // is gone.
    void openWorkingCopy(std::function<void()> ended = {});
    // Whether that open is still under way.
    bool openingWorkingCopy() const { return m_workingCopy.opening(); }
    // The working copy's kept connection, for the student list to be read through.
    DocumentConnection& workingCopy() { return m_workingCopy; }
    // Reads the student's rows through the working copy's connection and keeps their names for
    // the next read to share (see m_lastRead), not their values: the first click then finds
    // ready what a read needs. A failure is left for that click. False, reading nothing, while
    // the connection is still being opened ahead.
    bool readAhead(const QString& table);

    // "PESEL" + the number the student-data dialog holds now.
    QString currentTableName() const;

private:
    ErrorStream& m_es;
    CertDataList& m_list;
    forms::FormRegistry& m_forms;
    TFWait& m_wait;
    SavedCallback m_saved;
    // The rows read last (for a click: shared with the list; ahead: their names alone): the
    // next read shares their section and control names instead of allocating them again, and
    // reserves room for as many rows.
    CertDataList m_lastRead;
    // Receives what the opening thread hands to this one; declared before the connection,
    // whose end waits for the open, so that it is there until then.
    QObject m_receiver;
    // The working copy's connection, kept for the session: the click's read and the save of a
    // large document need not parse the schema of every student table each time.
    DocumentConnection m_workingCopy;
};

} // namespace morv
