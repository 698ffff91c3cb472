#pragma once
// Pages 2 to 7 of the older record sheet (MEN-I/44/2): a scrolling picture of the landscape
// page with its fields, and a panel that takes a school-leaving certificate's results into one
// column, prints one column, clears the page, and saves or closes. No command of the main
// window opens them, yet they are stored with every student, filled with samples and previewed
// by the calibration editor, and reached from the page itself only.
#include "forms/document_form.h"
#include "forms/form_registry.h"

#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QScrollArea;

namespace morv::forms {

class MemoSnapshotLimit;

// The screen a page is shown on: its whole area and the area windows may take.
struct ScreenMetrics {
    QRect screen;
    QRect workArea;
};

class OlderSheetPage : public DocumentForm {
    Q_OBJECT
public:
    // page: 2 to 7.
    OlderSheetPage(const FormInfo& info, int page, Build build = Build::AtOnce);
    ~OlderSheetPage() override;

    int pageNumber() const { return m_page; }

    // Puts the calibration preview's sample text into every field and memo (nothing is stored).
    void vFunFillCalibSample();

    // Placed 20 pixels below the top of the screen and 100 pixels shorter than it, scrolled to
    // the top; the three lists choose their first items; on a continuation page every memo's
    // noted text becomes its current text. A screen narrower than 1150 pixels also gets a page
    // 100 pixels narrower than its work area, 50 pixels from its left edge, with "OK" and
    // "Anuluj" moved inside it.
    void FormShow() override;
    // The chosen certificate's results go into the chosen column (with the subject names when
    // asked); nothing is stored until OK.
    void WczytajDaneDoArkuszaButtonClick();
    // Prints the chosen column of the page as it stands.
    void DrukujWybranaKolumneButtonClick();
    // Empties the whole page without a question; nothing is stored until OK.
    void WyczyscArkuszButtonClick();

    // The line limit that guards a memo of a continuation page (null for other names).
    MemoSnapshotLimit* memoLimit(const QString& memoName) const;

    // Where FormShow reads the screen from (tests give fixed metrics).
    void setScreenMetrics(std::function<std::optional<ScreenMetrics>()> source);

    QComboBox* TypRovedovuraComboBox = nullptr;
    QComboBox* KolumnaComboBox = nullptr;
    QPushButton* WczytajDaneDoArkuszaButton = nullptr;
    QCheckBox* PrzedmiotyCheckBox = nullptr;
    QPushButton* WyczyscArkuszButton = nullptr;
    QComboBox* KolumnaDrukComboBox = nullptr;
    QPushButton* DrukujWybranaKolumneButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AnulujButton = nullptr;

private:
    // The page; its controls, then the panel, follow in parts.
    void buildPage(const QString& formClass);
    void buildPanel();
    std::optional<ScreenMetrics> currentScreen() const;

    int m_page;
    QWidget* m_panel = nullptr;
    std::map<QString, MemoSnapshotLimit*> m_memoLimits; // by memo name
    std::function<std::optional<ScreenMetrics>()> m_screen;
};

class TFArkuszStr2 final : public OlderSheetPage {
    Q_OBJECT
public:
    explicit TFArkuszStr2(const FormInfo& info, Build build = Build::AtOnce)
        : OlderSheetPage(info, 2, build) {}
};
class TFArkuszStr3 final : public OlderSheetPage {
    Q_OBJECT
public:
    explicit TFArkuszStr3(const FormInfo& info, Build build = Build::AtOnce)
        : OlderSheetPage(info, 3, build) {}
};
class TFArkuszStr4 final : public OlderSheetPage {
    Q_OBJECT
public:
    explicit TFArkuszStr4(const FormInfo& info, Build build = Build::AtOnce)
        : OlderSheetPage(info, 4, build) {}
};
class TFArkuszStr5 final : public OlderSheetPage {
    Q_OBJECT
public:
    explicit TFArkuszStr5(const FormInfo& info, Build build = Build::AtOnce)
        : OlderSheetPage(info, 5, build) {}
};
class TFArkuszStr6 final : public OlderSheetPage {
    Q_OBJECT
public:
    explicit TFArkuszStr6(const FormInfo& info, Build build = Build::AtOnce)
        : OlderSheetPage(info, 6, build) {}
};
class TFArkuszStr7 final : public OlderSheetPage {
    Q_OBJECT
public:
    explicit TFArkuszStr7(const FormInfo& info, Build build = Build::AtOnce)
        : OlderSheetPage(info, 7, build) {}
};

// The factories of the six pages for the form registry, keyed by class name.
const FormFactories& olderSheetFactories();

} // namespace morv::forms
