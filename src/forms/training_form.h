#pragma once
// The record sheet's page for practical classes and vocational placements ("ZAJĘCIA PRAKTYCZNE /
// PRAKTYKA ZAWODOWA") in its two editions: a scrolling picture of the printed table with a
// two-line memo in each of its 22 x 6 cells, and a strip with "OK" and "Anuluj". A cell's
// lines are hard lines as typed; a third line is never kept, however it comes in.
#include "forms/document_form.h"
#include "forms/training_description.h"

class QPushButton;

namespace morv::forms {

class MemoEdit;

class TrainingPageForm : public DocumentForm {
    Q_OBJECT
public:
    TrainingPageForm(const FormInfo& info, training::Edition edition, Build build = Build::AtOnce);

    // Keeps the first `n` lines of the cell and drops the rest.
    static void vFunTrimMemoLines(MemoEdit& cell, int n);

    // Puts the calibration preview's two sample lines into every cell (nothing is stored).
    void vFunFillCalibSample() override;

    QPushButton* okButton() const { return m_ok; }
    QPushButton* anulujButton() const { return m_anuluj; }

protected:
    // Placed 20 pixels below the top of the screen, 100 pixels shorter than the screen,
    // scrolled to the top of the page.
    void FormShow() override;

private:
    // The page; its cells, the tab order and the strip follow in parts.
    void buildFrame(const QString& formClass, training::Edition edition);
    void buildStrip();

    QPushButton* m_ok = nullptr;
    QPushButton* m_anuluj = nullptr;
};

// The current edition, MEN-I/44b/2.
class TFArkuszStr8b final : public TrainingPageForm {
    Q_OBJECT
public:
    explicit TFArkuszStr8b(const FormInfo& info, Build build = Build::AtOnce)
        : TrainingPageForm(info, training::Edition::Current, build) {}
};

// Page 8 of the older edition, MEN-I/44/2.
class TFArkuszStr8 final : public TrainingPageForm {
    Q_OBJECT
public:
    explicit TFArkuszStr8(const FormInfo& info, Build build = Build::AtOnce)
        : TrainingPageForm(info, training::Edition::Older, build) {}
};

// The factories of the two pages for the form registry.
std::unique_ptr<DocumentForm> makeTrainingPage(const FormInfo& info);
std::unique_ptr<DocumentForm> makeOlderTrainingPage(const FormInfo& info);

} // namespace morv::forms
