#pragma once
// The data forms of the program: created once, in a fixed order, owned here and reached by
// their instance names (FKlasa1a ...). The save and load walks visit the 28 data forms in the
// walk order; the school-data template dialog belongs to no walk.
#include "store/records.h"

#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>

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
    // the class too. Throws std::logic_error for an unknown class name or a factory whose
    // form does not carry its row's section id.
    explicit FormRegistry(const FormFactories& overrides = {},
                          Catalogue catalogue = Catalogue::Use);
    ~FormRegistry();
    FormRegistry(const FormRegistry&) = delete;
    FormRegistry& operator=(const FormRegistry&) = delete;

    DocumentForm& form(FormId id) const;
    // By instance name ("FKlasa1a"), letter case as written; null when unknown.
    DocumentForm* form(QStringView instanceName) const;
    template <class T> T& as(FormId id) const {
        if (auto* f = dynamic_cast<T*>(&form(id)))
            return *f;
        throw std::logic_error("form of another class");
    }
    DocumentForm& studentForm() const { return form(FormId::DaneUcznia); }
    // The 28 data forms in walk order.
    std::span<DocumentForm* const> walk() const { return m_walk; }
    // Instance names in the order the forms were created.
    const std::array<QString, kFormCount>& creationOrder() const { return m_created; }

    // Every data form's rows in walk order, appended to list.
    void collectStudent(CertDataList& list) const;
    // Every data form loads the list, in walk order (the student-data dialog first).
    void loadStudent(const CertDataList& rows) const;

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
    std::array<std::unique_ptr<DocumentForm>, kFormCount> m_forms;
    std::array<DocumentForm*, kWalkFormCount> m_walk{};
    std::array<QString, kFormCount> m_created;
    StudentSaver m_saver;
    SheetTransfer* m_transfer = nullptr;
    SheetColumnPrint* m_columnPrint = nullptr;
};

// The forms whose classes the forms library provides, keyed by class name.
const FormFactories& formCatalogue();

} // namespace morv::forms
