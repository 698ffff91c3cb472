#pragma once
// The record sheet's class pages MEN-I/44b/2: classes 1, 2 and 3 (one result column, one design)
// and class 4 (two result columns, the annual and the final classification). Each is a scrolling
// picture of the page's table with the fields over it, and a strip that takes a certificate's
// results over into the page ("Wczytaj dane z wybranego świadectwa", the certificate choice, on
// the class-4 page the column choice, "Wczytaj nazwy przedmiotów") with "OK" and "Anuluj".
#include "forms/classpage_description.h"
#include "forms/document_form.h"
#include "forms/form_builder.h"
#include "forms/form_registry.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace morv::layouts {
struct Layout;
}

namespace morv::forms {

class ClassPageForm : public DocumentForm {
    Q_OBJECT
public:
    // page: 2 … 5, the page number of the certificate transfer.
    ClassPageForm(const FormInfo& info, int page, Build build = Build::AtOnce);

    const classpage::PageSpec& spec() const { return m_spec; }

    // Keeps the first `n` lines of the memo and drops the rest.
    static void vFunTrimMemoLines(MemoEdit& memo, int n);

    // Without a chosen certificate: the warning "Brak Wyboru" and nothing else. Otherwise the
    // chosen certificate copies its results into this page (the column chosen on the class-4
    // page), with the subject names when "Wczytaj nazwy przedmiotów" is checked. Nothing is
    // stored until "OK".
    void WczytajDaneZRovedovuraButtonClick();
    // Scrolls the page by the wheel's turn: a turn away from the user goes towards the top.
    void FormMouseWheel(int delta);
    // Placed 20 pixels below the top of the screen, 100 pixels shorter than it, at the top of
    // the page, the first certificate (and column) chosen; the names check box keeps its state.
    void FormShow() override;

    QPushButton* loadButton() const { return m_load; }
    QComboBox* certificateChoice() const { return m_certificate; }
    QComboBox* columnChoice() const { return m_column; } // null on a one-column page
    QCheckBox* namesCheckBox() const { return m_names; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* anulujButton() const { return m_anuluj; }

protected:
    // Empties the page and puts the calibration preview's samples into every field (nothing is
    // stored); the memos keep what their line limits leave.
    void fillCalibSample();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The page; its controls, the tab order and the strip follow in parts.
    void buildFrame(const QString& formClass);
    void addControl(ControlDesc desc, const layouts::Layout& layout, const PageCanvas& canvas);
    void buildStrip();

    const classpage::PageSpec& m_spec;
    QPushButton* m_load = nullptr;
    QComboBox* m_certificate = nullptr;
    QComboBox* m_column = nullptr;
    QCheckBox* m_names = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_anuluj = nullptr;
};

// Class 1; its samples also stand for classes 2 and 3, which share its layout.
class TFArkuszStr2b final : public ClassPageForm {
    Q_OBJECT
public:
    explicit TFArkuszStr2b(const FormInfo& info, Build build = Build::AtOnce)
        : ClassPageForm(info, 2, build) {}
    void vFunFillCalibSample() override { fillCalibSample(); }
};

// Class 2.
class TFArkuszStr3b final : public ClassPageForm {
    Q_OBJECT
public:
    explicit TFArkuszStr3b(const FormInfo& info, Build build = Build::AtOnce)
        : ClassPageForm(info, 3, build) {}
};

// Class 3.
class TFArkuszStr4b final : public ClassPageForm {
    Q_OBJECT
public:
    explicit TFArkuszStr4b(const FormInfo& info, Build build = Build::AtOnce)
        : ClassPageForm(info, 4, build) {}
};

// Class 4, with two result columns.
class TFArkuszStr5b final : public ClassPageForm {
    Q_OBJECT
public:
    explicit TFArkuszStr5b(const FormInfo& info, Build build = Build::AtOnce)
        : ClassPageForm(info, 5, build) {}
    void vFunFillCalibSample() override { fillCalibSample(); }
};

// The factories of the four pages for the form registry, keyed by class name.
const FormFactories& classPageFactories();

} // namespace morv::forms
