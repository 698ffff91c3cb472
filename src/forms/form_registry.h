#pragma once
// The data forms of the program: each created once, owned here and reached by its instance name
// (FKlasa1a ...). A form is created the first time anything reaches it through the registry, or
// else, once the program asks for it, while the message loop is idle, one form at a time in a
// fixed order and each in parts: creating all 29 (some 14,000 widgets) took most of the start-up,
// and a large form built in one round held a key press for tens of milliseconds. The save and load
// walks visit the 28 data forms in the walk order; the school-data template dialog belongs to no
// walk.
#include "forms/student_fields.h"
#include "store/records.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

namespace morv {
class IdleSteps;
}

namespace morv::forms {

class DocumentForm;
class SheetColumnPrint;
class SheetTransfer;

// The forms in walk order; DaneSzkoly (in no walk) last.
enum class FormId {
    DaneUcznia,
    Klasa3,
    Klasa3wyr,
    Koniec,
    Koniecwyr,
    Wywiadowka,
    ArkuszStr1,
    ArkuszStr2,
    ArkuszStr3,
    ArkuszStr4,
    ArkuszStr5,
    ArkuszStr6,
    ArkuszStr7,
    ArkuszStr8,
    Klasa1a,
    Klasa1awyr,
    Klasa2a,
    Klasa2awyr,
    Klasa3a,
    Klasa3awyr,
    Konieca,
    Koniecawyr,
    ArkuszStr1b,
    ArkuszStr2b,
    ArkuszStr3b,
    ArkuszStr4b,
    ArkuszStr5b,
    ArkuszStr8b,
    DaneSzkoly,
};

inline constexpr int kFormCount = 29;
inline constexpr int kWalkFormCount = 28;

struct FormInfo {
    FormId id;
    QString className;    // "TFKlasa1a"
    QString instanceName; // "FKlasa1a"
    QString sectionId;    // the id of the form's stored rows
    QString caption;
    int edits; // stored edits, combos and memos the form declares
    int combos;
    int memos;
    int creationRank; // position in the order in which the forms are created
    bool inWalk() const { return id != FormId::DaneSzkoly; }
};

// Every form in walk order (DaneSzkoly last).
const std::array<FormInfo, kFormCount>& formTable();
const FormInfo& formInfo(FormId id);
// By class name ("TFKlasa1a") or instance name ("FKlasa1a"); null when unknown.
const FormInfo* findFormInfo(QStringView name);

// Makes the form of one row; the form must carry the row's section id.
using FormFactory = std::function<std::unique_ptr<DocumentForm>(const FormInfo&)>;
// Factories keyed by class name. A form without one is a plain DocumentForm of its section id
// and caption, with no controls.
using FormFactories = std::map<QString, FormFactory>;

// Saves the whole current student (the main window's save); oldTable names a student table
// to drop in the same step (the student-data dialog after a change of PESEL).
using StudentSaver = std::function<bool(const QString& oldTable)>;

class FormRegistry {
public:
    // Whether the forms library's own classes (formCatalogue()) are used; tests of the
    // engine skip them and get plain forms for every class they do not supply.
    enum class Catalogue { Use, Skip };
    // The factories of the forms library (formCatalogue()) are used unless `overrides` names
    // the class too; no form is created yet. Throws std::logic_error for an unknown class name;
    // a factory whose form does not carry its row's section id throws it when the form is
    // created.
    explicit FormRegistry(const FormFactories& overrides = {},
                          Catalogue catalogue = Catalogue::Use);
    ~FormRegistry();
    FormRegistry(const FormRegistry&) = delete;
    FormRegistry& operator=(const FormRegistry&) = delete;

    // Every way to a form creates it first, if it does not exist yet.
    DocumentForm& form(FormId id) const;
    // By instance name ("FKlasa1a"), letter case as written; null when unknown.
    DocumentForm* form(QStringView instanceName) const;
    template <class T> T& as(FormId id) const {
        if (auto* f = dynamic_cast<T*>(&form(id)))
            return *f;
        throw std::logic_error("form of another class");
    }
    DocumentForm& studentForm() const { return form(FormId::DaneUcznia); }
    // The 28 data forms in walk order (each holding the student last loaded).
    std::span<DocumentForm* const> walk() const;
    // Instance names of the forms created so far, in the order they were created.
    QStringList creationOrder() const;
    // Creates the forms that do not exist yet while the message loop is idle, in the order the
    // program creates its windows: a round makes a form's frame or builds one part of it, and
    // the form is reachable once whole (reached before, it is finished at once).
    void createRemainingWhenIdle() const;
    // The queue of work done while the program waits for the user: the forms' own (a part of
    // a form or the filling of one per round) and whatever else the program queues there.
    IdleSteps& idleSteps() const { return *m_idle; }

    // Every data form's rows in walk order, appended to list.
    void collectStudent(CertDataList& list) const;
    // Loads the chosen student into every data form, as if in walk order: the student-data
    // dialog at once, every other form before it is next reached through the registry
    // (form(), as(), walk() …) or else while the message loop is idle, one form at a time (a
    // form not created yet once the idle rounds have made it whole).
    // So a click in the student tree fills the two forms it needs, not 28; a form that is
    // shown, saved, printed or transferred always holds this student. A form filled later
    // takes the identity the student-data dialog held at this call.
    void loadStudent(const CertDataList& rows) const;
    // The section ids whose rows a save writes anew: those of the data forms that hold a
    // stored control. Stored rows of any other section are no form's and are kept.
    QStringList ownedSectionIds() const;
    // The identity a form filled after loadStudent copies; null outside such a filling.
    const StudentIdentity* identityOfLoad() const {
        return m_fillingLater ? &m_loadIdentity : nullptr;
    }

    void setStudentSaver(StudentSaver saver) { m_saver = std::move(saver); }
    // False when no saver is installed or the save failed (the saver has reported it).
    bool saveCurrentStudent(const QString& oldTable = {}) const;

    // The certificate → record-sheet transfers (owned elsewhere; null until installed).
    void setSheetTransfer(SheetTransfer* transfer) { m_transfer = transfer; }
    SheetTransfer* sheetTransfer() const { return m_transfer; }
    // The print of one column of an older record-sheet page (owned elsewhere; null until
    // installed).
    void setSheetColumnPrint(SheetColumnPrint* print) { m_columnPrint = print; }
    SheetColumnPrint* sheetColumnPrint() const { return m_columnPrint; }

private:
    friend class DocumentForm;
    // The form, created whole now if it does not exist yet (no student is filled in here).
    DocumentForm& created(FormId id) const;
    // A new form of the row, from its factory: a frame with parts still to build, or whole.
    std::unique_ptr<DocumentForm> made(FormId id) const;
    // Takes a whole form as the registry's own.
    DocumentForm& installed(FormId id, std::unique_ptr<DocumentForm> form) const;
    void createNextWhenIdle() const;
    void queueFill() const;
    void fillLater(int walkIndex) const;
    // The next part of the form's load, in an idle round.
    void fillPartLater(int walkIndex) const;
    void dropLater(int walkIndex) const { m_loadPending[std::size_t(walkIndex)] = false; }
    void fillAllLater() const;
    void fillNextLater() const;

    std::array<FormFactory, kFormCount> m_factories; // empty: a plain DocumentForm
    mutable std::array<std::unique_ptr<DocumentForm>, kFormCount> m_forms;
    mutable std::array<DocumentForm*, kWalkFormCount> m_walk{};
    mutable std::vector<FormId> m_created; // in creation order
    // The form the idle rounds are building part by part; no way to a form reaches it before
    // it is whole.
    mutable std::unique_ptr<DocumentForm> m_building;
    mutable FormId m_buildingId = FormId::DaneUcznia;
    StudentSaver m_saver;
    SheetTransfer* m_transfer = nullptr;
    SheetColumnPrint* m_columnPrint = nullptr;
    // The student loaded last, for the forms that have not taken it yet.
    mutable CertDataList m_loadRows;
    mutable StudentIdentity m_loadIdentity;
    mutable std::array<bool, kWalkFormCount> m_loadPending{};
    mutable bool m_fillingLater = false;
    std::unique_ptr<IdleSteps> m_idle;
    mutable bool m_fillQueued = false;
    mutable bool m_createQueued = false;
    std::jthread m_layoutReader;
};

// The forms whose classes the forms library provides, keyed by class name.
const FormFactories& formCatalogue();

} // namespace morv::forms
