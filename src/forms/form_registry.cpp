#include "forms/form_registry.h"

#include "forms/document_form.h"
#include "layouts/layout_set.h"
#include "platform/idle_steps.h"

#include <QCoreApplication>
#include <algorithm>

namespace morv::forms {
namespace {

struct Row {
    FormId id;
    const char* className;
    const char* sectionId;
    const char* caption;
    int edits, combos, memos;
};

// Walk order.
constexpr Row kRows[kFormCount] = {
    {FormId::DaneUcznia, "TFDaneUcznia", "DANE UCZNIA", "Dane ucznia", 5, 4, 0},
    {FormId::Klasa3, "TFKlasa3", "KLASA 3 MORVALDIN", "Świadectwo ukończenia klasy 3 morvaldin", 75,
     45, 0},
    {FormId::Klasa3wyr, "TFKlasa3wyr", "KLASA 3 WYR. MORVALDIN",
     "Świadectwo ukończenia klasy 3 morvaldin z wyróżnieniem", 73, 45, 0},
    {FormId::Koniec, "TFKoniec", "KONIEC MORVALDIN", "Świadectwo ukończenia morvaldin", 70, 45, 0},
    {FormId::Koniecwyr, "TFKoniecwyr", "KONIEC WYR. MORVALDIN",
     "Świadectwo ukończenia morvaldin z wyróżnieniem", 70, 45, 0},
    {FormId::Wywiadowka, "TFWywiadowka", "WYWIADOWKA MORVALDIN", "Wykaz ocen", 73, 1, 0},
    {FormId::ArkuszStr1, "TFArkuszStr1", "ARKUSZ OCEN STR 1 MORVALDIN", "Arkusz ocen", 50, 0, 0},
    {FormId::ArkuszStr2, "TFArkuszStr2", "ARKUSZ OCEN STR 2 MORVALDIN", "Arkusz - strona 2", 160, 0,
     0},
    {FormId::ArkuszStr3, "TFArkuszStr3", "ARKUSZ OCEN STR 3 MORVALDIN", "Arkusz - strona 3", 78, 0,
     12},
    {FormId::ArkuszStr4, "TFArkuszStr4", "ARKUSZ OCEN STR 4 MORVALDIN", "Arkusz - strona 4", 164, 0,
     0},
    {FormId::ArkuszStr5, "TFArkuszStr5", "ARKUSZ OCEN STR 5 MORVALDIN", "Arkusz - strona 5", 78, 0,
     12},
    {FormId::ArkuszStr6, "TFArkuszStr6", "ARKUSZ OCEN STR 6 MORVALDIN", "Arkusz - strona 6", 164, 0,
     0},
    {FormId::ArkuszStr7, "TFArkuszStr7", "ARKUSZ OCEN STR 7 MORVALDIN", "Arkusz - strona 7", 78, 0,
     12},
    {FormId::ArkuszStr8, "TFArkuszStr8", "ARKUSZ OCEN STR 8 MORVALDIN", "Arkusz - strona 8", 0, 0,
     132},
    {FormId::Klasa1a, "TFKlasa1a", "KLASA 1 MORVALDIN MEN-I/27a/2",
     "MEN-I/27a/2 Świadectwo ukończenia klasy 1 morvaldin", 80, 47, 0},
    {FormId::Klasa1awyr, "TFKlasa1awyr", "KLASA 1 MORVALDIN MEN-I/27a-w/2",
     "MEN-I/27a-w/2 Świadectwo ukończenia klasy 1 morvaldin", 78, 47, 0},
    {FormId::Klasa2a, "TFKlasa2a", "KLASA 2 MORVALDIN MEN-I/27a/2",
     "MEN-I/27a/2 Świadectwo ukończenia klasy 2 morvaldin", 80, 47, 0},
    {FormId::Klasa2awyr, "TFKlasa2awyr", "KLASA 2 MORVALDIN MEN-I/27a-w/2",
     "MEN-I/27a-w/2 Świadectwo ukończenia klasy 2 morvaldin", 78, 47, 0},
    {FormId::Klasa3a, "TFKlasa3a", "KLASA 3 MORVALDIN MEN-I/27a/2",
     "MEN-I/27a/2 Świadectwo ukończenia klasy 3 morvaldin", 80, 47, 0},
    {FormId::Klasa3awyr, "TFKlasa3awyr", "KLASA 3 MORVALDIN MEN-I/27a-w/2",
     "MEN-I/27a-w/2 Świadectwo ukończenia klasy 3 morvaldin z wyróżnieniem", 78, 47, 0},
    {FormId::Konieca, "TFKonieca", "KONIEC MORVALDIN MEN-I/28a/2",
     "MEN-I/28a/2 Świadectwo ukończenia morvaldin", 75, 47, 0},
    {FormId::Koniecawyr, "TFKoniecawyr", "KONIEC MORVALDIN Z WYR. MEN-I/28a-w/2",
     "MEN-I/28a-w/2 Świadectwo ukończenia morvaldin z wyróżnieniem", 75, 47, 0},
    {FormId::ArkuszStr1b, "TFArkuszStr1b", "ARKUSZ OCEN STR 1b MORVALDIN MEN-I/44b/2",
     "MEN-I/44b/2 Arkusz ocen - strona tytułowa", 49, 0, 0},
    {FormId::ArkuszStr2b, "TFArkuszStr2b", "ARKUSZ OCEN STR 2b MORVALDIN MEN-I/44b/2",
     "MEN-I/44b/2 Arkusz - klasa 1", 42, 39, 4},
    {FormId::ArkuszStr3b, "TFArkuszStr3b", "ARKUSZ OCEN STR 3b MORVALDIN MEN-I/44b/2",
     "MEN-I/44b/2 Arkusz - klasa 2", 42, 39, 4},
    {FormId::ArkuszStr4b, "TFArkuszStr4b", "ARKUSZ OCEN STR 4b MORVALDIN MEN-I/44b/2",
     "MEN-I/44b/2 Arkusz - klasa 3", 42, 39, 4},
    {FormId::ArkuszStr5b, "TFArkuszStr5b", "ARKUSZ OCEN STR 5b MORVALDIN MEN-I/44b/2",
     "MEN-I/44b/2 Arkusz - klasa 4", 47, 78, 8},
    {FormId::ArkuszStr8b, "TFArkuszStr8b", "ARKUSZ OCEN STR 8b MORVALDIN MEN-I/44b/2",
     "MEN-I/44b/2 praktyka zawodowa", 0, 0, 132},
    {FormId::DaneSzkoly, "TFDaneSzkoly", "DANE SZKOLY", "Szablon danych", 51, 0, 0},
};

// The order in which the program creates its windows, restricted to these forms.
constexpr FormId kCreationOrder[kFormCount] = {
    FormId::DaneUcznia, FormId::DaneSzkoly,  FormId::Wywiadowka,  FormId::ArkuszStr1b,
    FormId::ArkuszStr6, FormId::ArkuszStr7,  FormId::Klasa3,      FormId::Klasa3awyr,
    FormId::Klasa3wyr,  FormId::Koniec,      FormId::Koniecwyr,   FormId::ArkuszStr3,
    FormId::ArkuszStr2, FormId::ArkuszStr4,  FormId::ArkuszStr5,  FormId::ArkuszStr8b,
    FormId::Klasa3a,    FormId::Koniecawyr,  FormId::Klasa1awyr,  FormId::Klasa1a,
    FormId::Konieca,    FormId::ArkuszStr1,  FormId::ArkuszStr5b, FormId::ArkuszStr3b,
    FormId::ArkuszStr8, FormId::ArkuszStr2b, FormId::ArkuszStr4b, FormId::Klasa2a,
    FormId::Klasa2awyr,
};

std::array<FormInfo, kFormCount> buildTable() {
    std::array<int, kFormCount> rank{};
    for (int i = 0; i < kFormCount; ++i)
        rank[std::size_t(kCreationOrder[i])] = i;
    std::array<FormInfo, kFormCount> table;
    for (int i = 0; i < kFormCount; ++i) {
        const Row& r = kRows[i];
        const QString cls = QString::fromLatin1(r.className);
        table[i] = FormInfo{r.id,
                            cls,
                            cls.mid(1),
                            QString::fromUtf8(r.sectionId),
                            QString::fromUtf8(r.caption),
                            r.edits,
                            r.combos,
                            r.memos,
                            rank[std::size_t(r.id)]};
    }
    return table;
}

} // namespace

const std::array<FormInfo, kFormCount>& formTable() {
    static const std::array<FormInfo, kFormCount> table = buildTable();
    return table;
}

const FormInfo& formInfo(FormId id) {
    return formTable()[std::size_t(id)];
}

const FormInfo* findFormInfo(QStringView name) {
    for (const FormInfo& info : formTable()) {
        if (info.className == name || info.instanceName == name)
            return &info;
    }
    return nullptr;
}

FormRegistry::FormRegistry(const FormFactories& overrides, Catalogue use) {
    for (const auto& [name, factory] : overrides) {
        const FormInfo* info = findFormInfo(name);
        if (!info || info->className != name || !factory)
            throw std::logic_error("no form class " + name.toStdString());
    }
    static const FormFactories none;
    const FormFactories& catalogue = use == Catalogue::Use ? formCatalogue() : none;
    for (const FormInfo& info : formTable()) {
        if (auto it = overrides.find(info.className); it != overrides.end())
            m_factories[std::size_t(info.id)] = it->second;
        else if (auto c = catalogue.find(info.className); c != catalogue.end())
            m_factories[std::size_t(info.id)] = c->second;
    }
    m_created.reserve(kFormCount);
    m_idle = std::make_unique<IdleSteps>();
    // The layouts that place the catalogue's forms are read meanwhile on a thread of their
    // own: the first form to need them would otherwise hold a round of the message loop for
    // the whole reading.
    if (use == Catalogue::Use)
        m_layoutReader = std::jthread([] { layouts::builtinLayouts(); });
}

FormRegistry::~FormRegistry() {
    // Its steps reach the forms.
    m_idle.reset();
    m_building.reset(); // the newest form, not finished
    // Widgets that were never shown still wait for their polish request while no event loop
    // runs (after the program's loop ended, in the tools): each deleted widget would search
    // the whole queue for its events, which for the forms' thousands of widgets takes seconds.
    // Nothing of a form about to go needs polishing.
    QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
    // Later forms may refer to earlier ones while they go; delete in reverse creation order.
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it)
        m_forms[std::size_t(*it)].reset();
}

std::unique_ptr<DocumentForm> FormRegistry::made(FormId id) const {
    const FormInfo& info = formInfo(id);
    const FormFactory& factory = m_factories[std::size_t(id)];
    std::unique_ptr<DocumentForm> form =
        factory ? factory(info) : std::make_unique<DocumentForm>(info);
    if (!form || form->sectionId() != info.sectionId)
        throw std::logic_error("factory of " + info.className.toStdString() +
                               " made a form of another section id");
    return form;
}

DocumentForm& FormRegistry::created(FormId id) const {
    std::unique_ptr<DocumentForm>& slot = m_forms[std::size_t(id)];
    if (slot)
        return *slot;
    // The form the idle rounds are building is finished here, as any other is built whole.
    std::unique_ptr<DocumentForm> form =
        m_building && m_buildingId == id ? std::move(m_building) : made(id);
    form->buildRemainingParts();
    return installed(id, std::move(form));
}

DocumentForm& FormRegistry::installed(FormId id, std::unique_ptr<DocumentForm> form) const {
    std::unique_ptr<DocumentForm>& slot = m_forms[std::size_t(id)];
    const FormInfo& info = formInfo(id);
    form->setObjectName(info.instanceName);
    form->m_registry = const_cast<FormRegistry*>(this);
    if (info.inWalk()) {
        form->m_walkIndex = int(id);
        m_walk[std::size_t(id)] = form.get();
    }
    slot = std::move(form);
    m_created.push_back(id);
    return *slot;
}

DocumentForm& FormRegistry::form(FormId id) const {
    DocumentForm& f = created(id);
    if (int(id) < kWalkFormCount)
        fillLater(int(id));
    return f;
}

DocumentForm* FormRegistry::form(QStringView instanceName) const {
    for (const FormInfo& info : formTable()) {
        if (info.instanceName == instanceName)
            return &form(info.id);
    }
    return nullptr;
}

std::span<DocumentForm* const> FormRegistry::walk() const {
    for (FormId id : kCreationOrder) {
        if (formInfo(id).inWalk())
            created(id);
    }
    fillAllLater();
    return m_walk;
}

QStringList FormRegistry::creationOrder() const {
    QStringList names;
    for (FormId id : m_created)
        names.append(formInfo(id).instanceName);
    return names;
}

void FormRegistry::createRemainingWhenIdle() const {
    if (m_created.size() < std::size_t(kFormCount) && !m_createQueued) {
        m_createQueued = true;
        m_idle->add([this] { createNextWhenIdle(); });
    }
}

void FormRegistry::createNextWhenIdle() const {
    m_createQueued = false;
    // A round makes the next form's frame or builds one part of the form begun.
    if (m_building) {
        m_building->buildNextPart();
    } else {
        const auto missing = [this](FormId id) { return !m_forms[std::size_t(id)]; };
        const auto next =
            std::find_if(std::begin(kCreationOrder), std::end(kCreationOrder), missing);
        if (next == std::end(kCreationOrder))
            return;
        m_building = made(*next);
        m_buildingId = *next;
    }
    if (m_building->complete()) {
        const FormId id = m_buildingId;
        installed(id, std::move(m_building));
        // It takes the student loaded last in a round of its own.
        if (int(id) < kWalkFormCount && m_loadPending[std::size_t(id)])
            queueFill();
    }
    // The next one in a round of its own, after what was queued meanwhile.
    createRemainingWhenIdle();
}

void FormRegistry::collectStudent(CertDataList& list) const {
    for (DocumentForm* f : walk())
        f->bFunSaveFormData(list);
}

void FormRegistry::loadStudent(const CertDataList& rows) const {
    // The student-data dialog first: every other form copies the identity from it.
    DocumentForm& student = created(FormId::DaneUcznia);
    student.vFunLoadFormData(rows);
    // A form half filled with the student before starts afresh with these rows.
    for (const auto& form : m_forms)
        if (form)
            form->abandonPartLoad();
    m_loadRows = rows;
    m_loadIdentity = StudentIdentity::fromForm(&student);
    m_loadPending.fill(true);
    m_loadPending[0] = false;
    queueFill();
}

void FormRegistry::queueFill() const {
    if (!m_fillQueued) {
        m_fillQueued = true;
        m_idle->add([this] { fillNextLater(); });
    }
}

void FormRegistry::fillLater(int walkIndex) const {
    if (!m_loadPending[std::size_t(walkIndex)])
        return;
    m_loadPending[std::size_t(walkIndex)] = false;
    // A form may reach another one while it loads; that one is filled first, the same way.
    const bool outer = !m_fillingLater;
    m_fillingLater = true;
    created(FormId(walkIndex)).vFunLoadFormData(m_loadRows);
    if (outer)
        m_fillingLater = false;
}

void FormRegistry::fillPartLater(int walkIndex) const {
    // A form of many memos takes longer than a frame: a round fills a part of it, and the
    // form's student stays pending until the last part (whatever reaches the form first loads
    // it whole). Meanwhile nothing it does takes the student again.
    constexpr std::chrono::milliseconds kPartBudget{8};
    m_loadPending[std::size_t(walkIndex)] = false;
    const bool outer = !m_fillingLater;
    m_fillingLater = true;
    const bool done = created(FormId(walkIndex)).loadFormDataPart(m_loadRows, kPartBudget);
    if (outer)
        m_fillingLater = false;
    if (!done)
        m_loadPending[std::size_t(walkIndex)] = true;
}

void FormRegistry::fillAllLater() const {
    for (int i = 0; i < kWalkFormCount; ++i)
        fillLater(i);
}

void FormRegistry::fillNextLater() const {
    m_fillQueued = false;
    // Only forms that exist: a form not created yet takes the student when it is (its
    // creation queues the filling again), so that no round both builds and fills a form.
    const auto fillable = [this](int i) {
        return m_loadPending[std::size_t(i)] && m_forms[std::size_t(i)];
    };
    for (int i = 0; i < kWalkFormCount; ++i) {
        if (fillable(i)) {
            fillPartLater(i);
            break;
        }
    }
    if (std::find(m_loadPending.begin(), m_loadPending.end(), true) == m_loadPending.end()) {
        m_loadRows.clear();
        return;
    }
    // The next one in a round of its own, after what was queued meanwhile.
    for (int i = 0; i < kWalkFormCount; ++i) {
        if (fillable(i)) {
            queueFill();
            return;
        }
    }
}

QStringList FormRegistry::ownedSectionIds() const {
    QStringList ids;
    for (const DocumentForm* f : walk()) {
        const auto& controls = f->controls();
        if (std::any_of(controls.begin(), controls.end(),
                        [](const FormControl& c) { return c.stored(); }))
            ids.append(f->sectionId());
    }
    return ids;
}

bool FormRegistry::saveCurrentStudent(const QString& oldTable) const {
    return m_saver && m_saver(oldTable);
}

} // namespace morv::forms
