/*
 * DocumentForm is the dialog base of the record-sheet forms. It keeps its controls in a vector
 * with an index keyed by upper-cased name, saves them as rows under its section id, and loads such
 * rows back either at once or in time-limited parts. Content is built from a first-in, first-out
 * queue of parts, run at once by endConstruction or one at a time by buildNextPart. Most readers
 * call takePendingStudent first, so the registry can fill a student waiting for this form before
 * anything is read. A non-spontaneous show hardens buttons and labels, then calls FormShow.
 */
#include "forms/document_form.h"

#include "forms/control_names.h"
#include "forms/form_registry.h"
#include "forms/memo_lines.h"
#include "forms/stored_widgets.h"
#include "forms/student_fields.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <stdexcept>

namespace morv::forms {

// Each accessor casts by kind alone and gives null for any other kind, so kind must match the
// widget that was created.
StoredLineEdit* FormControl::edit() const {
    return kind == ControlKind::Edit ? static_cast<StoredLineEdit*>(widget) : nullptr;
}
// ListCombo shares the StoredComboBox widget with Combo.
StoredComboBox* FormControl::combo() const {
    return kind == ControlKind::Combo || kind == ControlKind::ListCombo
               ? static_cast<StoredComboBox*>(widget)
               : nullptr;
}
MemoEdit* FormControl::memo() const {
    return kind == ControlKind::Memo ? static_cast<MemoEdit*>(widget) : nullptr;
}
QLabel* FormControl::label() const {
    return kind == ControlKind::Label ? static_cast<QLabel*>(widget) : nullptr;
}

QString FormControl::text() const {
    switch (kind) {
    case ControlKind::Edit:
        return edit()->text();
    case ControlKind::Combo:
    case ControlKind::ListCombo:
        return combo()->currentText();
    case ControlKind::Memo:
        return memo()->text();
    case ControlKind::Label:
        return label()->text();
    }
    // Reached only for a kind value outside the enum.
    return {};
}

// Memo text is split into lines by memo::lines. A label refuses the value, which makes setText on
// a label's name return false.
bool FormControl::setValue(const QString& text) const {
    switch (kind) {
    case ControlKind::Edit:
        edit()->setText(text);
        return true;
    case ControlKind::Combo:
    case ControlKind::ListCombo:
        combo()->setStoredText(text);
        return true;
    case ControlKind::Memo:
        memo()->setLines(memo::lines(text));
        return true;
    case ControlKind::Label:
        break;
    }
    return false;
}

// The object name is the instance name, and the section id keys every saved row.
DocumentForm::DocumentForm(const FormInfo& info) : DocumentForm(info.sectionId, info.caption) {
    setObjectName(info.instanceName);
}

DocumentForm::DocumentForm(const QString& sectionId, const QString& caption)
    : m_sectionId(sectionId) {
    setWindowTitle(caption);
}

DocumentForm::~DocumentForm() = default;

// Asks the registry to fill this form's waiting student, but only while the form has a walk index
// of 0 or more.
void DocumentForm::takePendingStudent() const {
    if (m_registry && m_walkIndex >= 0)
        m_registry->fillLater(m_walkIndex);
}

const std::vector<FormControl>& DocumentForm::controls() const {
    takePendingStudent();
    return m_controls;
}

void DocumentForm::vFunClearFormData() {
    takePendingStudent(); // cleared after the student, not before it
    for (const FormControl& c : m_controls)
        c.setValue(QString()); // labels keep their captions
}

bool DocumentForm::bFunSaveFormData(CertDataList& list) const {
    takePendingStudent();
    for (const FormControl& c : m_controls) {
        if (c.kind == ControlKind::Label)
            continue;
        if (c.kind == ControlKind::Memo) {
            const QStringList lines = c.memo()->lines();
            for (int i = 0; i < lines.size(); ++i)
                list.append({m_sectionId, memoLineName(c.name, i + 1), lines[i]});
        } else {
            list.append({m_sectionId, c.name, c.text()});
        }
    }
    return true;
}

// Any part load under way is dropped before the clear. Edits and combos get their values inside
// loadValues, and the gathered memo lines are set here.
void DocumentForm::vFunLoadFormData(const CertDataList& rows) {
    if (m_registry && m_walkIndex >= 0)
        m_registry->dropLater(m_walkIndex); // these rows replace the student still waiting
    m_partLoad.reset();
    vFunClearFormData();
    for (const auto& [memo, lines] : loadValues(rows))
        memo->setLines(lines);
    identityStep(identity());
    loadFinished();
}

std::vector<std::pair<MemoEdit*, QStringList>> DocumentForm::loadValues(const CertDataList& rows) {
    // Memo lines are gathered and set once per memo: the same lines, in row order, as
    // appending them one by one to the cleared memo.
    std::vector<std::pair<MemoEdit*, QStringList>> memoLines;
    for (const CertDataRecord& row : rows) {
        // Rows of other sections are skipped.
        if (row.id != m_sectionId)
            continue;
        // The three markers are tested one after the other, each on its own.
        if (hasEditMarker(row.comp_name) || hasComboMarker(row.comp_name)) {
            const FormControl* c = findControl(row.comp_name);
            if (c && (c->edit() || c->combo()))
                loadValue(*c, row.value);
        }
        if (hasMemoMarker(row.comp_name)) {
            // The line number is not read: lines are appended in row order.
            const FormControl* c = findControl(QStringView(row.comp_name).chopped(2));
            if (c && c->memo()) {
                auto it = std::find_if(memoLines.begin(), memoLines.end(),
                                       [&](const auto& m) { return m.first == c->memo(); });
                if (it == memoLines.end())
                    it = memoLines.insert(memoLines.end(), {c->memo(), c->memo()->lines()});
                it->second.append(row.value);
            }
        }
    }
    return memoLines;
}

// Returns false while memos remain and true once the load is done. The first call clears the form
// and sets edits and combos at once; that time also counts against the budget. With a 5 ms budget
// and three memos of 3 ms each, the first call sets two memos and returns false, and the second
// call sets the third.
bool DocumentForm::loadFormDataPart(const CertDataList& rows, std::chrono::nanoseconds budget) {
    QElapsedTimer took;
    took.start();
    const auto spent = [&] { return std::chrono::nanoseconds(took.nsecsElapsed()) >= budget; };
    if (!m_partLoad) {
        vFunClearFormData();
        m_partLoad = PartLoad{loadValues(rows), 0};
    }
    // The memos' lines, which take most of a load, as many as the budget allows; at least one.
    PartLoad& load = *m_partLoad;
    while (load.next < load.memoLines.size()) {
        const auto& [memo, lines] = load.memoLines[load.next++];
        memo->setLines(lines);
        // The budget is checked only after a memo has been set, and only stops the call while more
        // memos remain.
        if (spent() && load.next < load.memoLines.size())
            return false;
    }
    m_partLoad.reset();
    identityStep(identity());
    loadFinished();
    return true;
}

void DocumentForm::abandonPartLoad() {
    // The next loadFormDataPart then starts over with a clear.
    m_partLoad.reset();
}

void DocumentForm::loadValue(const FormControl& control, const QString& value) {
    control.setValue(value);
}

// Does nothing here; it is the step where a form takes the student's identity after a load.
void DocumentForm::identityStep(const StudentIdentity&) {}

StudentIdentity DocumentForm::identity() const {
    // The registry's identity of the current load comes first; otherwise the identity is read from
    // the student form, or fromForm is given null when there is no registry.
    if (const StudentIdentity* loaded = m_registry ? m_registry->identityOfLoad() : nullptr)
        return *loaded;
    return StudentIdentity::fromForm(m_registry ? &m_registry->studentForm() : nullptr);
}

void DocumentForm::OKButtonClick() {
    // The dialog closes only when the registry saves; without a registry OK does nothing.
    if (m_registry && m_registry->saveCurrentStudent())
        accept();
}

void DocumentForm::AnulujButtonClick() {
    reject();
}

const FormControl* DocumentForm::findControl(QStringView name) const {
    takePendingStudent();
    // lookupKey upper-cases ASCII letters, so "zmienna_x_data_edit" finds "ZMIENNA_X_DATA_EDIT".
    // The returned pointer is into m_controls and may no longer be valid once registerControl adds
    // more.
    const auto it = m_index.constFind(lookupKey(name));
    return it == m_index.cend() ? nullptr : &m_controls[*it];
}

QString DocumentForm::text(QStringView name) const {
    const FormControl* c = findControl(name);
    return c ? c->text() : QString();
}

QString DocumentForm::caption(QStringView name) const {
    const FormControl* c = findControl(name);
    return c && c->label() ? c->label()->text() : QString();
}

QStringList DocumentForm::lines(QStringView name) const {
    const FormControl* c = findControl(name);
    return c && c->memo() ? c->memo()->lines() : QStringList();
}

bool DocumentForm::setText(QStringView name, const QString& text) {
    const FormControl* c = findControl(name);
    return c && c->setValue(text);
}

bool DocumentForm::appendLine(QStringView name, const QString& line) {
    const FormControl* c = findControl(name);
    if (!c || !c->memo())
        return false;
    c->memo()->appendLine(line);
    return true;
}

bool DocumentForm::clearMemo(QStringView name) {
    const FormControl* c = findControl(name);
    if (!c || !c->memo())
        return false;
    c->memo()->clearLines();
    return true;
}

void DocumentForm::addPart(std::function<void()> part) {
    m_parts.push_back(std::move(part));
}

bool DocumentForm::buildNextPart() {
    if (m_parts.empty())
        return false;
    // The part is taken off the queue before it runs, so a part that queues more parts puts them
    // after the ones already waiting.
    std::function<void()> part = std::move(m_parts.front());
    m_parts.pop_front();
    part();
    return true;
}

void DocumentForm::buildRemainingParts() {
    while (buildNextPart()) {
    }
}

void DocumentForm::endConstruction(Build build) {
    if (build == Build::AtOnce)
        buildRemainingParts();
}

PageCanvas* DocumentForm::addPage(int page, QSize pagePixels, int width) {
    // Pages are numbered from 1, and each number may be added only once.
    if (page < 1 || m_pages.count(page))
        throw std::logic_error("page added twice or not numbered from 1");
    auto* canvas = new PageCanvas(page, pagePixels, width);
    canvas->scrollArea()->setParent(this);
    canvas->scrollArea()->hide(); // shown where the form lays it out
    m_pages[page] = canvas;
    return canvas;
}

PageCanvas* DocumentForm::page(int page) const {
    takePendingStudent();
    const auto it = m_pages.find(page);
    return it == m_pages.end() ? nullptr : it->second;
}

QPushButton* DocumentForm::makeButton(const QString& text, QWidget* parent,
                                      const QString& objectName) {
    auto* b = new QPushButton(text, parent);
    if (!objectName.isEmpty())
        b->setObjectName(objectName);
    // Enter must not click the button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

const FormControl& DocumentForm::registerControl(FormControl control) {
    const QString key = lookupKey(control.name);
    // The duplicate test uses the lookup key, so two names that differ only in letter case count
    // as declared twice.
    if (control.name.isEmpty() || m_index.contains(key))
        throw std::logic_error("control name empty or declared twice: " +
                               control.name.toStdString());
    QStringView marker;
    switch (control.kind) {
    case ControlKind::Edit:
        marker = kEditMarker;
        break;
    case ControlKind::Combo:
    case ControlKind::ListCombo:
        marker = kComboMarker;
        break;
    case ControlKind::Memo:
        marker = kMemoMarker;
        break;
    case ControlKind::Label:
        break;
    }
    // A stored control's name ends in the marker of its kind and holds no other marker; a
    // label's name holds none, so the markers alone decide what is stored.
    const int markers = int(hasEditMarker(control.name)) + int(hasComboMarker(control.name)) +
                        int(hasMemoMarker(control.name));
    // "A_DATA_EDIT" as an Edit passes. "A_DATA_EDIT_DATA_MEMO" as a Memo holds two markers and
    // throws. A label named "Tytul" holds none and passes.
    const bool ok = marker.isEmpty() ? markers == 0 : markers == 1 && control.name.endsWith(marker);
    if (!ok)
        throw std::logic_error("control name does not match its kind: " +
                               control.name.toStdString());
    control.widget->setObjectName(control.name);
    // The index records the position the control takes in the vector.
    m_index.insert(key, m_controls.size());
    m_controls.push_back(std::move(control));
    return m_controls.back();
}

void DocumentForm::hardenChildren() {
    // Enter must never click a button, and no caption is read as markup.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    for (QLabel* l : findChildren<QLabel*>())
        l->setTextFormat(Qt::PlainText);
}

void DocumentForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows that the window system makes on its own skip FormShow's resets of position and
    // choices.
    if (event->spontaneous())
        return;
    takePendingStudent();
    hardenChildren();
    FormShow();
}

} // namespace morv::forms
