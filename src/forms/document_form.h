#pragma once
// The base of every data form: a dialog whose named controls hold one student's values. It
// keeps its controls in declaration order (every walk uses that order, never the widget tree),
// finds them by name ignoring letter case, and clears, saves and loads them by the rules that
// every form shares.
#include "forms/page_canvas.h"
#include "store/records.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace morv::forms {

class FormRegistry;
class MemoEdit;
class StoredComboBox;
class StoredLineEdit;
struct FormInfo;
struct StudentIdentity;

enum class ControlKind {
    Edit,      // one line; stored under "_DATA_EDIT"
    Combo,     // editable text with suggested items; stored under "_DATA_COMBOBOX"
    ListCombo, // a fixed list (no choice gives ""); stored under "_DATA_COMBOBOX"
    Memo,      // lines; each stored under the memo's name plus "%02d"
    Label,     // a fixed text drawn by its name; never stored
};

// One named control of a form.
struct FormControl {
    QString name; // as declared: the key of stored rows and calibration rows
    ControlKind kind;
    QWidget* widget;
    int page = 0;     // printed page (0: not placed on a page picture)
    layouts::Box box; // in page pixels, when placed on a page picture

    bool stored() const { return kind != ControlKind::Label; }
    StoredLineEdit* edit() const;  // null unless an edit
    StoredComboBox* combo() const; // null unless a combo of either kind
    MemoEdit* memo() const;        // null unless a memo
    QLabel* label() const;         // null unless a label
    QString text() const;          // text, chosen item, memo text or caption
    // Sets a stored control's text whole (typing limits do not apply): an edit's text, a
    // combo's text (a fixed list chooses the item of exactly this text, or none), a memo's
    // lines. False for a label, which keeps its caption.
    bool setValue(const QString& text) const;
};

class DocumentForm : public QDialog {
    Q_OBJECT
public:
    // How a form's constructor builds it: whole, or only its frame with the rest left in parts
    // that buildNextPart() builds one at a time. The registry builds a form it creates while
    // the program waits one part per round of the message loop, so that a key press never
    // waits for a whole form; whatever reaches the form finishes it first.
    enum class Build { AtOnce, InParts };

    // A form of the registry: its instance name ("FKlasa1a") names the widget.
    explicit DocumentForm(const FormInfo& info);
    // A form outside the registry (tests, the template dialog's own use).
    DocumentForm(const QString& sectionId, const QString& caption);
    ~DocumentForm() override;

    const QString& sectionId() const { return m_sectionId; }
    // The registry that created the form; null for a form made on its own.
    FormRegistry* registry() const { return m_registry; }

    // --- The interface every data form shares ---
    // Empties every stored control (labels keep their captions).
    virtual void vFunClearFormData();
    // Appends one row per stored edit and combo and one per memo line, in declaration order,
    // under the form's section id; empty texts are stored too. Cannot fail.
    bool bFunSaveFormData(CertDataList& list) const;
    // Clears, then takes in list order the rows whose id is exactly the section id: an edit or
    // combo row sets the control of that name (a later row wins), a memo row (its name minus
    // the two-digit number) appends a line; other rows are ignored. Last, the identity fields.
    virtual void vFunLoadFormData(const CertDataList& rows);
    // The same load in parts, for the rounds of the message loop while the program waits: each
    // call goes on with it for about `budget` (one memo at least) and returns true once the form
    // holds the rows. The registry runs it with the student's rows as the form's pending ones;
    // whatever reaches the form meanwhile loads it whole (which starts afresh), and so does
    // abandonPartLoad() before another student's rows.
    bool loadFormDataPart(const CertDataList& rows, std::chrono::nanoseconds budget);
    void abandonPartLoad();
    // Puts the calibration preview's sample texts into the fields (nothing is stored); a form
    // without samples keeps its values.
    virtual void vFunFillCalibSample() {}

    // --- Common handlers ---
    // Saves the whole current student through the registry and closes only on success.
    virtual void OKButtonClick();
    // Closes; nothing is saved.
    virtual void AnulujButtonClick();
    // Runs when the form is shown.
    virtual void FormShow() {}

    // --- Controls by name (letter case ignored) ---
    const std::vector<FormControl>& controls() const; // declaration order
    const FormControl* findControl(QStringView name) const;
    bool hasControl(QStringView name) const { return findControl(name) != nullptr; }
    // The text of an edit or combo, a label's caption, a memo's text; "" when there is none.
    QString text(QStringView name) const;
    QString caption(QStringView name) const;   // labels only
    QStringList lines(QStringView name) const; // memos only
    // Sets a stored control's text whole (typing limits do not apply); a memo takes the text's
    // lines. False when the form has no stored control of that name.
    bool setText(QStringView name, const QString& text);
    bool appendLine(QStringView name, const QString& line); // memos only
    bool clearMemo(QStringView name);

    // --- Page pictures ---
    // Creates the canvas of a printed page; the form owns its scroll area and puts it where
    // the page shows (a tab, a layout).
    PageCanvas* addPage(int page, QSize pagePixels, int width = layouts::kFormPictureWidth);
    PageCanvas* page(int page) const;

    // A push button that Enter never clicks, named `objectName` when one is given.
    static QPushButton* makeButton(const QString& text, QWidget* parent,
                                   const QString& objectName = {});

protected:
    // The controls a part of the construction adds at most: each part a few milliseconds.
    static constexpr int kControlsPerPart = 16;
    // Leaves a part of the construction for later, after the parts left before it.
    void addPart(std::function<void()> part);
    // Leaves add(item) for every item, in order, in parts of kControlsPerPart items.
    template <class Item, class Add> void addPartsOver(const QList<Item>& items, Add add) {
        for (qsizetype first = 0; first < items.size(); first += kControlsPerPart) {
            const qsizetype last = std::min(items.size(), first + kControlsPerPart);
            addPart([items, first, last, add] {
                for (qsizetype i = first; i < last; ++i)
                    add(items[i]);
            });
        }
    }
    // Ends a constructor: the parts left are built now unless `build` leaves them for later.
    void endConstruction(Build build);

    // Puts one stored row's value into its control (edits and combos). The student-data
    // dialog chooses its sex list item here.
    virtual void loadValue(const FormControl& control, const QString& value);
    // Fills the fields this form copies from the student-data dialog; runs after the rows.
    virtual void identityStep(const StudentIdentity& identity);
    // Runs last in every load of rows, whole or in parts.
    virtual void loadFinished() {}
    // The student as the registry's student-data dialog holds it now.
    StudentIdentity identity() const;

    void showEvent(QShowEvent* event) override;

private:
    friend class FormBuilder;
    friend class FormRegistry;

    // Construction in parts (the registry's): builds the next part left for later; false when
    // none was left.
    bool buildNextPart();
    // Sets the edits and combos of the rows and gathers the memos' lines, which are left to set.
    std::vector<std::pair<MemoEdit*, QStringList>> loadValues(const CertDataList& rows);
    void buildRemainingParts();
    bool complete() const { return m_parts.empty(); }

    const FormControl& registerControl(FormControl control);
    void hardenChildren();
    // Takes the student the registry loaded last, when this form has not taken it yet: every
    // way into the form's values passes here, so none sees the student before.
    void takePendingStudent() const;

    QString m_sectionId;
    FormRegistry* m_registry = nullptr;
    int m_walkIndex = -1; // position in the registry's walk; -1 outside it
    std::vector<FormControl> m_controls;
    QHash<QString, std::size_t> m_index; // lookup key -> position in m_controls
    std::map<int, PageCanvas*> m_pages;
    std::deque<std::function<void()>> m_parts; // of the construction, not built yet
    // A load in parts under way: the memos' lines gathered, and the next memo to set.
    struct PartLoad {
        std::vector<std::pair<MemoEdit*, QStringList>> memoLines;
        std::size_t next = 0;
    };
    std::optional<PartLoad> m_partLoad;
};

} // namespace morv::forms
