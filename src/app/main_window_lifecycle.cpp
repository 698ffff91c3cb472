// The document file's life cycle. The user's file is never worked on directly: opening copies
// it over the working copy in the per-user folder, every student operation changes only the
// working copy, and saving copies the working copy back. Every copy that replaces a file goes
// through a temporary file and a rename, so a failure leaves the old file whole.
#include "app/main_window.h"

#include "app/document_check.h"
#include "app/main_preview.h"
#include "app/student_tree_widget.h"
#include "layouts/document_catalogue.h"
#include "platform/dialogs.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/calib_import.h"
#include "store/document_store.h"
#include "store/error_log.h"
#include "store/old_export_import.h"
#include "store/paths.h"
#include "store/space_text.h"
#include "store/working_copy.h"

#include <QFileInfo>

#include <cerrno>

namespace morv {
namespace {

// Empties the stream, writes the text, logs it under the routine's name and returns it.
const QString& logged(ErrorStream& es, const QString& text, const char* routine) {
    failLogged(es, text, QString::fromLatin1(routine));
    return es.text();
}

QString code(int rc) {
    // The refusals of ours that the number alone would not explain.
    switch (rc) {
    case EMLINK:
        return QString::number(rc) +
               QStringLiteral("\nPlik ma kilka nazw (dowiązania twarde); zapis zastąpiłby go "
                              "tylko pod jedną z nich. Zapisz dane pod inną nazwą.");
    case EISDIR:
        return QString::number(rc) +
               QStringLiteral("\nWybrana nazwa jest nazwą folderu, a nie pliku.");
    case fileops::kNotRegularFile:
        return QString::number(rc) +
               QStringLiteral(
                   "\nTo nie jest zwykły plik, lecz urządzenie, potok (FIFO) lub gniazdo: "
                   "program odczytuje tylko zwykłe pliki.");
    case fileops::kNotDatabase:
        return QString::number(rc) +
               QStringLiteral("\nPlik nie jest bazą danych SQLite, więc nie jest plikiem "
                              "świadectw.");
    case fileops::kDatabaseTooLarge:
        return QString::number(rc) +
               QStringLiteral("\nPlik jest ponad dwa razy większy niż baza danych SQLite opisana "
                              "w jego nagłówku, więc nie jest plikiem świadectw.");
    case fileops::kSourceEndedEarly:
        return QString::number(rc) +
               QStringLiteral("\nPlik został skrócony w trakcie kopiowania (zmienia go inny "
                              "program). Spróbuj ponownie, gdy inny program skończy z nim pracę.");
    default:
        return copyErrorCode(rc);
    }
}

// The wording of a failed step on one file or from one file to another: what failed up to the
// first file, what stands between it and the second (or, for one file, what follows it), and
// what became of the data after the error code. Each command keeps the wording and the
// separators its users know.
struct FailureWording {
    QStringView lead;
    QStringView middle;
    QStringView outcome;
};

constexpr FailureWording kOpenCopyFailed{u"Błąd kopiowania pliku\nz :", u"\ndo :",
                                         u"\nDane świadectw nie zostały wczytane."};
constexpr FailureWording kSaveCopyFailed{u"Błąd kopiowania pliku z\n", u"\ndo:\n",
                                         u"\n\nDane nie zostały zapisane."};
constexpr FailureWording kCopyFailed{u"Błąd podczas próby kopiowania pliku\nz\n", u"\ndo\n",
                                     u"\n\nDane nie zostały zapisane."};
constexpr FailureWording kWorkingCopyAttributesFailed{
    u"Błąd podczas próby sprawdzenia atrybutów pliku.\n",
    u"\nJeśli plik posiada atrybut \"tylko do odczytu\" zapis danych nie będzie możliwy.", u""};
constexpr FailureWording kAttributesFailed{
    u"Błąd podczas próby sprawdzenia atrybutów pliku\n",
    u"\nJeśli plik ma atrybut \"tylko do odczytu\"\nzapis danych nie będzie możliwy.", u""};

// The text of a failed step: the function's heading when one is named, the wording around the
// files, the error code, the outcome.
QString failureText(const FailureWording& wording, const QString& first, const QString& second,
                    const QString& errorCode, const char* function = nullptr) {
    QString text;
    if (function)
        text +=
            QStringLiteral("Funkcja: ") + QString::fromLatin1(function) + QStringLiteral("\n\n");
    text += wording.lead;
    text += first;
    text += wording.middle;
    text += second;
    text += QStringLiteral("\nKod błędu: ");
    text += errorCode;
    text += wording.outcome;
    return text;
}

QString failureText(const FailureWording& wording, const QString& first, const QString& second,
                    int rc, const char* function = nullptr) {
    return failureText(wording, first, second, code(rc), function);
}

// Why a document with a journal beside it is not opened: the journal named, what it means, and
// when the file will open.
QString journalRefusalText(const QString& path, const JournalBeside& journal) {
    QString text = QStringLiteral("Nie można otworzyć pliku\n") + path;
    if (journal.log) {
        // The log holds changes that program committed: nothing is undone, they are only not
        // yet written into the file.
        if (journal.state == JournalBeside::State::Unreadable)
            text += QStringLiteral("\n\nObok niego leży dziennik zapisu z wyprzedzeniem (WAL), "
                                   "którego nie można odczytać:\n") +
                    journal.path + QStringLiteral("\nKod błędu: ") + code(journal.error) +
                    QStringLiteral("\n\nMogą w nim być zmiany tego pliku zapisane przez inny "
                                   "program, których nie przeniesiono jeszcze do pliku.");
        else
            text += QStringLiteral("\n\nInny program zapisał zmiany tego pliku w dzienniku zapisu "
                                   "z wyprzedzeniem (WAL), który leży obok pliku, i nie przeniósł "
                                   "ich jeszcze do samego pliku:\n") +
                    journal.path;
        text += QStringLiteral("\n\nProgram otworzy ten plik, gdy te zmiany zostaną przeniesione "
                               "do pliku przez program, który je zapisał, lub przez narzędzie "
                               "sqlite3 (zwykle wystarczy otworzyć i poprawnie zamknąć w nim ten "
                               "plik). Plik i dziennik pozostały bez zmian.\n\nDane świadectw nie "
                               "zostały wczytane.");
        return text;
    }
    if (journal.state == JournalBeside::State::Unreadable)
        text += QStringLiteral("\n\nObok niego leży dziennik zmiany, którego nie można "
                               "odczytać:\n") +
                journal.path + QStringLiteral("\nKod błędu: ") + code(journal.error) +
                QStringLiteral("\n\nMoże on zawierać zmianę tego pliku, której inny program nie "
                               "dokończył.");
    else
        text += QStringLiteral("\n\nInny program rozpoczął zmianę tego pliku i jej nie "
                               "dokończył. Obok pliku leży dziennik tej zmiany:\n") +
                journal.path;
    text += QStringLiteral("\n\nProgram otworzy ten plik, gdy ta zmiana zostanie dokończona lub "
                           "wycofana w programie, który ją rozpoczął (zwykle wystarczy otworzyć "
                           "i poprawnie zamknąć w nim ten plik). Plik i dziennik pozostały bez "
                           "zmian.\n\nDane świadectw nie zostały wczytane.");
    return text;
}

// What an imported calibration must hold: every table the renderer draws with, and in the
// tables of the documents of the student tree every object the installed calibration has.
// The older editions' tables are only previewed in the calibration editor; a calibration made
// by an older version of the program may lay them out otherwise.
CalibImportRules calibImportRules() {
    CalibImportRules rules;
    rules.requiredTables = layouts::drawnTables();
    for (const layouts::DocumentKind& kind : layouts::treeDocumentKinds())
        for (const QString& table : {kind.type->table, kind.type->dotlessTable})
            if (!table.isEmpty() && !rules.completeTables.contains(table))
                rules.completeTables << table;
    return rules;
}

} // namespace

std::optional<QString> TFGlowna::chooseOpenFile(const QString& title, const QString& filter,
                                                const QString& fileName) {
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.directory = OpenDialog.directory;
    request.fileName = fileName;
    std::optional<QString> chosen = dialogs().openFile(request);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    OpenDialog.directory = QFileInfo(*chosen).absolutePath();
    OpenDialog.fileName = QFileInfo(*chosen).fileName();
    return chosen;
}

QString TFGlowna::chooseSaveFile(const QString& title, const QString& filter,
                                 const QString& extension, const QString& fileName) {
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.directory = SaveDialog.directory;
    request.fileName = fileName;
    request.defaultExt = extension;
    std::optional<QString> chosen = dialogs().saveFile(request);
    if (!chosen || chosen->isEmpty())
        return {};
    QString path = *chosen;
    // A name typed without an extension gets the one of the dialog's filter.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + extension;
    SaveDialog.directory = QFileInfo(path).absolutePath();
    // Only a document's name is proposed again: the commands that propose the last name save
    // documents, and a calibration export's name would have them write a document under it.
    if (extension == kDocumentExtension)
        SaveDialog.fileName = QFileInfo(path).fileName();
    return path;
}

void TFGlowna::warnAccessChanged(const QString& file, const char* routine) {
    const QFileInfo info(file);
    showWarning(logged(ErrorStream,
                       QStringLiteral("Dane zostały zapisane, ale plik\n") + file +
                           QStringLiteral("\nma teraz innego właściciela lub inną grupę niż "
                                          "przed zapisem, więc inni użytkownicy mają do niego "
                                          "inny dostęp niż dotąd.\nWłaściciel: ") +
                           info.owner() + QStringLiteral(", grupa: ") + info.group() +
                           QStringLiteral("\nJeśli z pliku korzystają inne osoby, sprawdź jego "
                                          "uprawnienia."),
                       routine),
                QStringLiteral("Uwaga"));
}

bool TFGlowna::workingCopyMayGo(const char* routine) {
    if (m_session.workingCopy().mayBeReplaced())
        return true;
    const QString tmp = WorkingCopy::path(ErrorStream);
    showWarning(logged(ErrorStream,
                       QStringLiteral("Plik roboczy\n") + tmp +
                           QStringLiteral("\nzawiera dane pozostawione przez poprzednie "
                                          "uruchomienie programu (mogą to być niezapisane "
                                          "zmiany), których nie udało się zapisać w kopiach "
                                          "zapasowych. To polecenie usunęłoby je, więc nie "
                                          "zostanie wykonane.\n\nZapisz te dane poleceniem "
                                          "Plik → Zapisz jako (np. na innym dysku), a potem "
                                          "wykonaj polecenie ponownie. Program ponowi też próbę "
                                          "zapisu w kopiach zapasowych przy następnym "
                                          "uruchomieniu."),
                       routine),
                QStringLiteral("Kopia zapasowa"));
    return false;
}

bool TFGlowna::mayReplaceExisting(const QString& caption) {
    // The file dialog asks nothing (the commands ask with the program's own texts); this is the
    // question "Zapisz dane z kopii" asks, and Enter keeps the file.
    return askYesNoDefaultNo(
        QStringLiteral("Plik o takiej nazwie już istnieje, czy chcesz nadpisać "
                       "istniejący plik ?"),
        caption, MsgIcon::Warning);
}

bool TFGlowna::refuseWorkingCopyAsTarget(const QString& source, const QString& target,
                                         const char* routine) {
    const QString tmp = strFunGetTmpFilePath(ErrorStream);
    if (tmp.isEmpty() || !WorkingCopy::isWorkingCopy(target, tmp))
        return false;
    showWarning(logged(ErrorStream,
                       failureText(kCopyFailed, source, target,
                                   QString::number(EINVAL) +
                                       QStringLiteral("\nWybrany plik jest plikiem roboczym "
                                                      "programu, w którym są dane otwartego "
                                                      "dokumentu: zapis zastąpiłby je. Wybierz "
                                                      "inną nazwę."),
                                   routine),
                       routine),
                QStringLiteral("Atrybuty"));
    return true;
}

bool TFGlowna::reportSaveFailure(const WorkingCopy::SaveResult& result, const SaveWording& how) {
    const char* routine = how.routine;
    QString text;
    if (how.heading)
        text =
            QStringLiteral("Funkcja: ") + QString::fromLatin1(how.heading) + QStringLiteral("\n\n");
    switch (result.outcome) {
    case WorkingCopy::SaveResult::Outcome::Saved:
        return false;
    case WorkingCopy::SaveResult::Outcome::EmptyOverStudents:
        if (how.fromBackup)
            text += QStringLiteral("Wybrana kopia zapasowa\n") + how.source +
                    QStringLiteral("\nnie zawiera żadnego ucznia, a wybrany plik\n") + how.target +
                    QStringLiteral("\nzawiera dane. Zapis zastąpiłby go pustą kopią.\n\nDane nie "
                                   "zostały zapisane. Wybierz inną kopię zapasową (starszą, "
                                   "zawierającą uczniów) albo zapisz tę kopię pod nową nazwą.");
        else if (m_session.workingCopy().changedOnDisk(how.target))
            text += QStringLiteral("Dokument nie zawiera żadnego ucznia, a jego plik\n") +
                    how.target +
                    QStringLiteral("\nzostał zmieniony przez inny program od czasu jego otwarcia "
                                   "lub ostatniego zapisu i zawiera dane. Zapis zastąpiłby go "
                                   "pustym plikiem, a dane zapisane w nim przez inny program "
                                   "zostałyby utracone.\n\nDane nie zostały zapisane. Aby zachować "
                                   "pusty dokument, zapisz go pod nową nazwą (Plik → Zapisz "
                                   "jako); aby zobaczyć dane zapisane przez inny program, otwórz "
                                   "ten plik ponownie (Plik → Otwórz plik).");
        else
            text += QStringLiteral("Dokument nie zawiera żadnego ucznia, a wybrany plik\n") +
                    how.target +
                    QStringLiteral("\nzawiera dane. Zapis zastąpiłby go pustym plikiem.\n\nDane "
                                   "nie zostały zapisane. Aby zachować pusty dokument, zapisz go "
                                   "pod nową nazwą (Plik → Zapisz jako).");
        showWarning(logged(ErrorStream, text, routine), how.refusalCaption);
        return true;
    case WorkingCopy::SaveResult::Outcome::JournalBeside:
        if (result.journal.log) {
            text += QStringLiteral("Plik\n") + how.target +
                    QStringLiteral("\nnie może zostać zastąpiony: obok niego leży dziennik zapisu "
                                   "z wyprzedzeniem (WAL) ze zmianami, które inny program zapisał "
                                   "i których nie przeniósł jeszcze do pliku:\n") +
                    result.journal.path;
            if (result.journal.state == JournalBeside::State::Unreadable)
                text += QStringLiteral("\nDziennika nie można odczytać.\nKod błędu: ") +
                        code(result.journal.error);
            text += QStringLiteral("\n\nZapis w tym miejscu połączyłby nowy plik z cudzymi "
                                   "zmianami. Zapisz dane pod inną nazwą albo zapisz je tutaj "
                                   "ponownie, gdy te zmiany zostaną przeniesione do pliku przez "
                                   "program, który je zapisał, lub przez narzędzie sqlite3.\n\n"
                                   "Dane nie zostały zapisane.");
            showWarning(logged(ErrorStream, text, routine), how.refusalCaption);
            return true;
        }
        text += QStringLiteral("Plik\n") + how.target +
                QStringLiteral("\nnie może zostać zastąpiony: obok niego leży dziennik zmiany, "
                               "której inny program nie dokończył:\n") +
                result.journal.path;
        if (result.journal.state == JournalBeside::State::Unreadable)
            text += QStringLiteral("\nDziennika nie można odczytać.\nKod błędu: ") +
                    code(result.journal.error);
        text += QStringLiteral("\n\nZapis w tym miejscu połączyłby nowy plik z cudzą, "
                               "niedokończoną zmianą. Zapisz dane pod inną nazwą albo zapisz je "
                               "tutaj ponownie, gdy ta zmiana zostanie dokończona lub wycofana w "
                               "programie, który ją rozpoczął.\n\nDane nie zostały zapisane.");
        showWarning(logged(ErrorStream, text, routine), how.refusalCaption);
        return true;
    case WorkingCopy::SaveResult::Outcome::CopyFailed:
        break;
    }
    const QString failure = failureText(how.overDocumentFile ? kSaveCopyFailed : kCopyFailed,
                                        how.source, how.target, result.error, how.heading);
    if (how.overDocumentFile)
        showError(logged(ErrorStream, failure, routine));
    else
        showWarning(logged(ErrorStream, failure, routine), QStringLiteral("Atrybuty"));
    return true;
}

bool TFGlowna::saveDocument() {
    return fileops::fileExists(m_session.path()) ? bFunZapiszIstniejacyPlikSwiadectw()
                                                 : bFunZapiszNowyPlikSwiadectw();
}

bool TFGlowna::offerToSave(const QString& caption, MsgIcon icon, SaveClears clears) {
    if (!m_session.isModified())
        return true;
    // No discards the changes, so only a No the user chose does: Escape stops the command, and so
    // does a save the user asked for that did not happen (cancelled or failed), since the command
    // would close the only place that holds the changes.
    switch (dialogs().message(QStringLiteral("Czy chcesz zapisać zmiany ?"), caption, icon,
                              MsgButtons::YesNoEscapeCancels)) {
    case MsgResult::No:
        return true;
    case MsgResult::Yes:
        if (!saveDocument())
            return false;
        if (clears == SaveClears::ModifiedFlag)
            m_session.setModified(false);
        return true;
    case MsgResult::Ok:
    case MsgResult::Cancel:
        break;
    }
    return false;
}

void TFGlowna::NowyPlikToolButtonClick() {
    if (offerToSave(QStringLiteral("Edycja"), MsgIcon::Question, SaveClears::Nothing))
        vFunNewDocument();
}

void TFGlowna::vFunNewDocument() {
    if (!workingCopyMayGo("vFunNewDocument()"))
        return;
    if (!bFunDeleteTmpFile(ErrorStream)) {
        showError(ErrorStream.text());
        return;
    }
    TreeView->clear();
    // No student is left to read ahead for the first click: the working copy is gone.
    m_session.students().clear();
    m_session.setPath(QString());
    m_session.workingCopy().forgetOnDisk();
    m_documentCheck->forget();
    forgetShownStudent();
}

void TFGlowna::forgetShownStudent() {
    // Another document takes the place of the one whose student was shown: no page and no
    // form may show that student under the new document's path.
    m_preview->clear();
    m_windows->clearFormsForNewDocument();
}

void TFGlowna::OtworzPlikToolButtonClick() {
    // Asked before the file dialog: no file is chosen in vain.
    if (!offerToSave(QString(), MsgIcon::None, SaveClears::ModifiedFlag) ||
        !workingCopyMayGo("bFunWczytajPlikSwiadectw()"))
        return;
    const std::optional<QString> file =
        chooseOpenFile(QStringLiteral("Wczytaj plik"), kDocumentFilter, OpenDialog.fileName);
    if (!file)
        return;
    if (bFunWczytajPlikSwiadectw(*file)) {
        m_session.setPath(*file);
        forgetShownStudent();
        return;
    }
    // An open refused for the leftover the working copy holds changed nothing.
    if (!m_session.workingCopy().mayBeReplaced())
        return;
    // The document shown before was saved or given up at the question, and nothing of the
    // chosen file was taken: what stays is no document, with nothing to save (a save from here
    // would write an empty file) and no page of the old document on show.
    m_session.setPath(QString());
    bFunDeleteTmpFile(ErrorStream);
    TreeView->clear();
    m_session.students().clear();
    m_session.setModified(false);
    m_preview->clear();
}

bool TFGlowna::bFunWczytajPlikSwiadectw(const QString& path) {
    m_session.workingCopy().forgetOnDisk();
    m_documentCheck->forget();
    const QString tmp = strFunGetTmpFilePath(ErrorStream);
    if (tmp.isEmpty()) {
        showError(ErrorStream.text());
        return false;
    }
    const auto copyFailure = [&](int rc) {
        showError(logged(ErrorStream, failureText(kOpenCopyFailed, path, tmp, rc),
                         "bFunWczytajPlikSwiadectw()"));
        return false;
    };
    // The working copy itself cannot be opened as a document: deleting it first would lose it.
    if (WorkingCopy::isWorkingCopy(path, tmp))
        return copyFailure(EINVAL);
    if (!workingCopyMayGo("bFunWczytajPlikSwiadectw()"))
        return false;
    // Refused before the working copy goes, and asked again as the copy is made.
    const auto journalRefusal = [&](const JournalBeside& journal) {
        showError(
            logged(ErrorStream, journalRefusalText(path, journal), "bFunWczytajPlikSwiadectw()"));
        return false;
    };
    if (const JournalBeside journal = journalBeside(path); journal.blocks())
        return journalRefusal(journal);
    if (!bFunDeleteTmpFile(ErrorStream)) {
        showError(ErrorStream.text());
        return false;
    }
    fileops::FileIdentity opened;
    JournalBeside journal;
    if (const int rc = m_session.workingCopy().openFrom(path, tmp, &opened, &journal))
        return rc == WorkingCopy::kJournalBeside ? journalRefusal(journal) : copyFailure(rc);
    if (const int rc = fileops::makeWritable(path))
        showWarning(logged(ErrorStream,
                           QStringLiteral("Uwaga\nJeśli plik posiada atrybut \"tylko do odczytu\" "
                                          "zapis danych nie będzie możliwy.") +
                               QStringLiteral("\nKod: ") + code(rc),
                           "bFunWczytajPlikSwiadectw()"),
                    QStringLiteral("Uwaga"));
    if (const int rc = fileops::makeWritable(tmp))
        showError(logged(ErrorStream, failureText(kWorkingCopyAttributesFailed, tmp, QString(), rc),
                         "bFunWczytajPlikSwiadectw()"));
    // A file that is no document (another file renamed, a damaged one) is a failed open: the
    // list has told why, and nothing of it stays as the working copy or in the tree.
    // So is another program's database, whose tables hold no student: Save would write
    // student tables into it.
    const bool listed = bFunReloadStudentList();
    // A damaged file of which no student can be read is no document any more: the user hears
    // where its earlier state may be.
    const bool unreadable =
        listed && m_session.students().isEmpty() && !m_session.unreadableTables().isEmpty();
    const bool foreign = listed && !unreadable && m_session.holdsNoStudentTables();
    if (unreadable)
        showError(logged(ErrorStream,
                         QStringLiteral("Błąd podczas próby wczytania listy uczniów\n\n") +
                             damagedFileText() + QStringLiteral("\n\nUszkodzone tabele: ") +
                             m_session.unreadableTables().join(QStringLiteral(", ")),
                         "bFunWczytajPlikSwiadectw()"));
    if (foreign)
        showError(logged(ErrorStream,
                         QStringLiteral("Błąd podczas próby wczytania listy uczniów\n\n") +
                             QStringLiteral("Żadna tabela pliku nie zawiera danych ucznia, więc "
                                            "nie jest to plik świadectw."),
                         "bFunWczytajPlikSwiadectw()"));
    if (!listed || foreign || unreadable) {
        bFunDeleteTmpFile(ErrorStream);
        TreeView->clear();
        m_session.students().clear();
        return false;
    }
    m_session.workingCopy().rememberOnDisk(path, opened);
    // A damaged file opens, so that what can still be read is not lost, but the user hears
    // of it before a save could write the damage back over the file. The check reads the
    // user's file as it was opened, not the working copy, so that saving a student never
    // waits for it.
    m_documentCheck->start(path, opened);
    return true;
}

void TFGlowna::Zapisz1Click() {
    if (saveDocument())
        m_session.setModified(false);
}

void TFGlowna::Zapiszjako1Click() {
    bFunZapiszNowyPlikSwiadectw();
}

WorkingCopy::SaveRequest TFGlowna::documentSave(const QString& target) {
    WorkingCopy::SaveRequest request;
    request.from = WorkingCopy::From::Document;
    request.source = WorkingCopy::path(ErrorStream);
    request.target = target;
    request.studentsShown = TreeView->topLevelItemCount() > 0;
    return request;
}

bool TFGlowna::bFunZapiszIstniejacyPlikSwiadectw() {
    const WorkingCopy::SaveRequest request = documentSave(m_session.path());
    const QString& target = request.target;
    const SaveWording how{
        request.source,           target, nullptr, "bFunZapiszIstniejacyPlikSwiadectw()",
        QStringLiteral("Zapisz"), true,   false};
    WorkingCopy& workingCopy = m_session.workingCopy();
    if (const std::optional<WorkingCopy::SaveResult> refused = workingCopy.refusal(request))
        return !reportSaveFailure(*refused, how);
    // A file found damaged is written over only when the user says so, at every save.
    if (!mayOverwriteDamagedFile(target))
        return false;
    // In a shared folder another program or another account may have saved the file since
    // this program read or wrote it: replacing it unasked would lose that work.
    if (workingCopy.changedOnDisk(target) &&
        !askYesNoDefaultNo(
            QStringLiteral("Plik\n") + target +
                QStringLiteral("\nzostał zmieniony przez inny program od czasu jego otwarcia lub "
                               "ostatniego zapisu.\nCzy chcesz go nadpisać ? Zmiany zapisane w "
                               "nim przez inny program zostaną utracone.\n\nWybierz \"Nie\", aby "
                               "zostawić plik bez zmian i zapisać dane pod inną nazwą poleceniem "
                               "\"Zapisz jako\"."),
            QStringLiteral("Zapisz")))
        return false;
    if (const int rc = fileops::makeWritable(target))
        showWarning(logged(ErrorStream, failureText(kAttributesFailed, target, QString(), rc),
                           "bFunZapiszIstniejacyPlikSwiadectw()"),
                    QStringLiteral("Atrybuty"));
    const WorkingCopy::SaveResult saved = workingCopy.save(request);
    if (reportSaveFailure(saved, how))
        return false;
    if (saved.copied.accessChanged)
        warnAccessChanged(target, "bFunZapiszIstniejacyPlikSwiadectw()");
    return true;
}

bool TFGlowna::bFunZapiszNowyPlikSwiadectw() {
    const QString file = chooseSaveFile(
        QStringLiteral("Zapisz"), kDocumentFilter, kDocumentExtension,
        SaveDialog.fileName.isEmpty() ? QStringLiteral("nowy") : SaveDialog.fileName);
    if (file.isEmpty())
        return false;
    const char* heading = "vFunZapiszNowyPlikSwiadectw()";
    const WorkingCopy::SaveRequest request = documentSave(file);
    const SaveWording how{request.source,           file,  heading, "bFunZapiszNowyPlikSwiadectw()",
                          QStringLiteral("Zapisz"), false, false};
    WorkingCopy& workingCopy = m_session.workingCopy();
    // Refused before the user is asked whether to replace the file, since it is not replaced.
    if (const std::optional<WorkingCopy::SaveResult> refused = workingCopy.refusal(request))
        return !reportSaveFailure(*refused, how);
    if (fileops::pathExists(file)) {
        if (!askYesNoDefaultNo(
                QStringLiteral("Wybrany plik już istnieje.\nCzy chcesz zastąpić istniejący "
                               "plik ?"),
                QStringLiteral("Zapisz")))
            return false;
        if (const int rc = fileops::makeWritable(file))
            showWarning(logged(ErrorStream,
                               failureText(kAttributesFailed, file, QString(), rc, heading),
                               "bFunZapiszNowyPlikSwiadectw()"),
                        QStringLiteral("Atrybuty"));
    }
    const WorkingCopy::SaveResult saved = workingCopy.save(request);
    if (reportSaveFailure(saved, how))
        return false;
    m_session.setPath(file);
    if (saved.copied.accessChanged)
        warnAccessChanged(file, "bFunZapiszNowyPlikSwiadectw()");
    return true;
}

void TFGlowna::Importuj1Click() {
    // The import replaces the working copy.
    if (!offerToSave(QString(), MsgIcon::None, SaveClears::ModifiedFlag) ||
        !workingCopyMayGo("Importuj1Click()"))
        return;
    const std::optional<QString> file =
        chooseOpenFile(QStringLiteral("Import danych"), kOldExportFilter, OpenDialog.fileName);
    if (!file)
        return;
    ImportProgress* progress = m_windows->showImportProgress();
    bool replaced = false;
    const bool imported = bFunImportDataFromFile(ErrorStream, strFunGetTmpFilePath(ErrorStream),
                                                 *file, progress, &replaced);
    m_windows->hideImportProgress();
    if (!imported)
        showError(ErrorStream.text());
    // A refused export changed nothing: the open document stays as it was, path included.
    if (!replaced)
        return;
    // The imported students form a document without a file: the next Save asks for a name,
    // and until it is saved every command that closes it offers to save first, so a whole
    // imported class is never lost on a normal exit.
    m_session.setPath(QString());
    m_session.setModified(true);
    m_session.workingCopy().forgetOnDisk();
    m_documentCheck->forget();
    forgetShownStudent();
    bFunReloadStudentList();
}

void TFGlowna::BackupTimerTimer() {
    // Copying a large document takes long enough to freeze the window, so the copy runs on a
    // thread of its own; a tick that finds the previous copy still running makes none.
    m_timedBackup.start();
}

void TFGlowna::waitForTimedBackup() {
    m_timedBackup.waitForFinished();
}

std::optional<WorkingCopy::SaveResult>
TFGlowna::copyOverChosenFile(const WorkingCopy::SaveRequest& request, const SaveWording& how,
                             const QString& replaceCaption) {
    WorkingCopy& workingCopy = m_session.workingCopy();
    // Refused before the user is asked whether to replace the file, since it is not replaced.
    if (const std::optional<WorkingCopy::SaveResult> refused = workingCopy.refusal(request)) {
        reportSaveFailure(*refused, how);
        return std::nullopt;
    }
    if (fileops::pathExists(request.target) && !mayReplaceExisting(replaceCaption))
        return std::nullopt;
    WorkingCopy::SaveResult saved = workingCopy.save(request);
    if (reportSaveFailure(saved, how))
        return std::nullopt;
    return saved;
}

void TFGlowna::Otwrzplikkopiizapasowej1Click() {
    const std::optional<QString> chosen = m_windows->showBackupChooser();
    bBackupChosen = chosen.has_value();
    if (!bBackupChosen)
        return;
    strBackupPath = *chosen;
    const QString file = chooseSaveFile(QStringLiteral("Zapisz dane z kopii"), kDocumentFilter,
                                        kDocumentExtension, SaveDialog.fileName);
    if (file.isEmpty() ||
        refuseWorkingCopyAsTarget(strBackupPath, file, "btnRecoverFromBackupFile()"))
        return;
    WorkingCopy::SaveRequest request;
    request.from = WorkingCopy::From::Backup;
    request.source = strBackupPath;
    request.target = file;
    const SaveWording how{strBackupPath,
                          file,
                          "btnRecoverFromBackupFile()",
                          "btnRecoverFromBackupFile()",
                          QStringLiteral("Atrybuty"),
                          false,
                          true};
    const std::optional<WorkingCopy::SaveResult> saved =
        copyOverChosenFile(request, how, QStringLiteral("Duplikat"));
    if (saved && saved->copied.accessChanged)
        warnAccessChanged(file, "btnRecoverFromBackupFile()");
}

void TFGlowna::Eksportujustawieniakalibracji1Click() {
    const QString file = chooseSaveFile(QStringLiteral("Zapisz plik kalibracji"), kCalibFilter,
                                        QStringLiteral("sqset"), QStringLiteral("morv_kalibracja"));
    const QString calib = strFunGetCalibFilePath(ErrorStream, false);
    if (file.isEmpty() || refuseWorkingCopyAsTarget(calib, file, "EksportujPlikKalibracji()"))
        return;
    // The file chosen is replaced by the rules of every save over a file the user chose: a file
    // with another program's unfinished journal beside it is no place for the calibration.
    WorkingCopy::SaveRequest request;
    request.from = WorkingCopy::From::Export;
    request.source = calib;
    request.target = file;
    const SaveWording how{calib,
                          file,
                          "EksportujPlikKalibracji()",
                          "EksportujPlikKalibracji()",
                          QStringLiteral("Zapisz plik kalibracji"),
                          false,
                          false};
    // The name typed may be any file's, a class's document among them.
    copyOverChosenFile(request, how, QStringLiteral("Zapisz plik kalibracji"));
}

void TFGlowna::Importujustawieniakalibracji1Click() {
    const std::optional<QString> file =
        chooseOpenFile(QStringLiteral("Wczytaj plik kalibracji"), kCalibFilter, QString());
    if (!file)
        return;
    const QString calib = strFunGetCalibFilePath(ErrorStream, false);
    const QString installed = strFunGetCalibFilePath(ErrorStream, true);
    // A file that is no calibration would make every preview and print fail, and the user's
    // own calibration would be gone: the file is checked and the calibration built anew from
    // it before anything is replaced.
    const CalibImportResult result = importCalibFile(*file, calib, installed, calibImportRules());
    renderContext.calibration.forget();
    const QString kept = calibKeptBeforeImportPath(calib);
    const QString caption = QStringLiteral("Wczytaj plik kalibracji");
    const char* routine = "ImportujPlikKalibracji()";
    // The error code is the system's number or, for a failure while the new calibration is
    // written, SQLite's code name.
    const auto copyFailed = [&](const QString& from, const QString& to) {
        return failureText(kCopyFailed, from, to, result.code, routine);
    };
    switch (result.outcome) {
    case CalibImportResult::Outcome::Imported:
        if (result.kept)
            dialogs().message(QStringLiteral("Ustawienia kalibracji zostały wczytane.\n\n"
                                             "Poprzednie ustawienia zachowano w pliku:\n") +
                                  kept,
                              caption, MsgIcon::Information);
        return;
    case CalibImportResult::Outcome::Refused:
        showWarning(logged(ErrorStream,
                           QStringLiteral("Wybrany plik nie jest plikiem kalibracji:\n") + *file +
                               QStringLiteral("\n\n") + result.why +
                               QStringLiteral("\n\nUstawienia kalibracji nie zostały zmienione."),
                           routine),
                    caption);
        return;
    case CalibImportResult::Outcome::InstalledFailed:
        showWarning(logged(ErrorStream,
                           QStringLiteral("Nie można odczytać zainstalowanego pliku kalibracji, "
                                          "z którym porównuje się wybrany plik:\n") +
                               installed + QStringLiteral("\nKod błędu: ") + result.code +
                               QStringLiteral("\n\nUstawienia kalibracji nie zostały zmienione."),
                           routine),
                    caption);
        return;
    case CalibImportResult::Outcome::KeepFailed:
        showWarning(logged(ErrorStream, copyFailed(calib, kept), routine),
                    QStringLiteral("Atrybuty"));
        return;
    case CalibImportResult::Outcome::CopyFailed:
        showWarning(logged(ErrorStream, copyFailed(*file, calib), routine),
                    QStringLiteral("Atrybuty"));
        return;
    }
}

} // namespace morv
