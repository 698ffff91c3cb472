/*
 * Builds one page of the older record sheet as a form. The controls from oldersheet::declaration()
 * are placed on boxes from the form's layout, over a painted blank. A fixed-height panel below the
 * page holds the certificate and column lists and the buttons. Loading from a certificate and
 * printing a column go to the registry's SheetTransfer and SheetColumnPrint when they exist.
 * FormShow() fits the window to the screen and resets the lists, the scroll position and the memo
 * snapshots.
 */
#include "forms/older_sheet_form.h"

#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/layout_fields.h"
#include "forms/memo_snapshot.h"
#include "forms/older_sheet_description.h"
#include "forms/sheet_column_print.h"
#include "forms/sheet_transfer.h"
#include "forms/stored_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace morv::forms {
namespace {

constexpr int kTopGap = 20;         // the page stands this far below the top of the screen
constexpr int kShorterBy = 100;     // and is this much shorter than the screen
constexpr int kNarrowScreen = 1150; // a screen narrower than this re-lays the page
constexpr int kNarrowMargin = 100;  // the page is then this much narrower than the work area
constexpr int kNarrowLeft = 50;     // and stands this far from the screen's left edge
constexpr int kOkFromRight = 180;   // the panel's OK and Anuluj, from the page's right edge
constexpr int kAnulujFromRight = 100;

// The page picture is this wide on screen; the memos wrap at their width on it, whatever the
// window's size, so they always count the same lines.
constexpr int kCanvasWidth = 1100;
constexpr int kDesignWidth = 1130; // fits every screen of 1150 pixels and more
constexpr int kStartHeight = 700;  // before the page is first shown
constexpr int kPanelHeight = 70;
constexpr int kButtonWidth = 75;
constexpr int kRowHeight = 26;

} // namespace

OlderSheetPage::OlderSheetPage(const FormInfo& info, int page, Build build)
    : DocumentForm(info), m_page(page) {
    buildPage(info.className);
    addPart([this] {
        buildPanel();
        auto* main = new QVBoxLayout(this);
        main->setContentsMargins(0, 0, 0, 0);
        main->setSpacing(0);
        // With stretch 1 the scroll area takes all the height the fixed 70-pixel panel leaves.
        main->addWidget(this->page(1)->scrollArea(), 1);
        main->addWidget(m_panel);
        this->page(1)->scrollArea()->show();
        resize(kDesignWidth, kStartHeight);
    });
    endConstruction(build);
}

OlderSheetPage::~OlderSheetPage() = default;

// Every page uses canvas page 1 and blank page 1 of its own form layout; m_page only picks the
// declaration.
void OlderSheetPage::buildPage(const QString& formClass) {
    const layouts::Layout& layout = formLayout(formClass);
    PageCanvas* canvas = addPage(1, layouts::kLandscapePage, kCanvasWidth);
    paintBlankPage(*canvas, layout, 1);

    addPartsOver(oldersheet::declaration(m_page), [this, &layout, canvas](ControlDesc desc) {
        FormBuilder builder(*this);
        // Declarations carry no page or box; both are filled in here, from the canvas number and
        // from the layout.
        desc.page = 1;
        if (desc.kind != ControlKind::Memo) {
            // layoutObject() throws for a name the layout lacks, so every declared label and edit
            // needs an object of the same name in the form's layout.
            const layouts::LayoutObject& o = layoutObject(layout, desc.name);
            desc.box = o.box;
            QWidget* w = builder.add(desc);
            if (auto* l = qobject_cast<QLabel*>(w))
                styleLabel(l, o, canvas->scale());
            else
                styleField(w, o, canvas->scale());
            return;
        }
        // A memo spans the printed rows of all its lines and wraps at their width.
        const int limit = oldersheet::memoLineLimit(desc.name);
        const layouts::LayoutObject& first =
            layoutObject(layout, oldersheet::memoRowName(desc.name, 1));
        const layouts::LayoutObject& last =
            layoutObject(layout, oldersheet::memoRowName(desc.name, limit));
        desc.box = {first.box.x1, first.box.y1, last.box.x2, last.box.y2};
        auto* memo = static_cast<MemoEdit*>(builder.add(desc));
        styleField(memo, first, canvas->scale());
        // The wrapping font is the first row's, scaled like the labels and edits.
        memo->setWrapping(screenFont(first, canvas->scale()), memo->width());
        // The limit object is parented to the memo, so the map's pointer lives as long as the
        // memo; memoLimit() looks it up by name.
        m_memoLimits[desc.name] = new MemoSnapshotLimit(*memo, limit);
    });
}

void OlderSheetPage::buildPanel() {
    m_panel = new QWidget(this);
    m_panel->setFixedHeight(kPanelHeight);
    const auto list = [this](const QStringList& items, const char* name) {
        auto* c = new QComboBox(m_panel);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        return c;
    };
    QStringList certificates;
    for (const oldersheet::CertificateChoice& c : oldersheet::certificateChoices())
        certificates << c.item;
    // This list keeps the order of certificateChoices(), so its current index also indexes that
    // list when data is loaded.
    TypRovedovuraComboBox = list(certificates, "TypRovedovuraComboBox");
    KolumnaComboBox = list(oldersheet::columnItems(), "KolumnaComboBox");
    KolumnaDrukComboBox = list(oldersheet::columnItems(), "KolumnaDrukComboBox");
    WczytajDaneDoArkuszaButton =
        makeButton(QString::fromUtf8("Wczytaj dane z wybranego świadectwa"), m_panel,
                   QStringLiteral("WczytajDaneDoArkuszaButton"));
    PrzedmiotyCheckBox = new QCheckBox(QString::fromUtf8("Wczytaj nazwy przedmiotów"), m_panel);
    PrzedmiotyCheckBox->setObjectName(QStringLiteral("PrzedmiotyCheckBox"));
    WyczyscArkuszButton = makeButton(QString::fromUtf8("Wyczyść arkusz"), m_panel,
                                     QStringLiteral("WyczyscArkuszButton"));
    DrukujWybranaKolumneButton = makeButton(QString::fromUtf8("Drukuj wybraną kolumnę"), m_panel,
                                            QStringLiteral("DrukujWybranaKolumneButton"));
    OKButton = makeButton(QStringLiteral("OK"), m_panel, QStringLiteral("OKButton"));
    AnulujButton = makeButton(QStringLiteral("Anuluj"), m_panel, QStringLiteral("AnulujButton"));

    // Two rows left of x = 740, so that "OK" and "Anuluj" never cover them on a narrow screen.
    const int y1 = 8, y2 = 8 + kRowHeight + 6;
    // The first row ends at 532 + 200 = 732 and the second at 262 + 260 = 522. OK stands at 1130 -
    // 180 = 950 and Anuluj at 1030 on the design width.
    TypRovedovuraComboBox->setGeometry(10, y1, 130, kRowHeight);
    KolumnaComboBox->setGeometry(146, y1, 110, kRowHeight);
    WczytajDaneDoArkuszaButton->setGeometry(262, y1, 260, kRowHeight);
    PrzedmiotyCheckBox->setGeometry(532, y1, 200, kRowHeight);
    WyczyscArkuszButton->setGeometry(10, y2, 130, kRowHeight);
    KolumnaDrukComboBox->setGeometry(146, y2, 110, kRowHeight);
    DrukujWybranaKolumneButton->setGeometry(262, y2, 260, kRowHeight);
    OKButton->setGeometry(kDesignWidth - kOkFromRight, y2, kButtonWidth, kRowHeight);
    AnulujButton->setGeometry(kDesignWidth - kAnulujFromRight, y2, kButtonWidth, kRowHeight);

    connect(WczytajDaneDoArkuszaButton, &QPushButton::clicked, this,
            &OlderSheetPage::WczytajDaneDoArkuszaButtonClick);
    connect(WyczyscArkuszButton, &QPushButton::clicked, this,
            &OlderSheetPage::WyczyscArkuszButtonClick);
    connect(DrukujWybranaKolumneButton, &QPushButton::clicked, this,
            &OlderSheetPage::DrukujWybranaKolumneButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &OlderSheetPage::OKButtonClick);
    connect(AnulujButton, &QPushButton::clicked, this, &OlderSheetPage::AnulujButtonClick);
}

MemoSnapshotLimit* OlderSheetPage::memoLimit(const QString& memoName) const {
    const auto it = m_memoLimits.find(memoName);
    // Null for a name that is no memo of this page.
    return it == m_memoLimits.end() ? nullptr : it->second;
}

// A set source replaces the QScreen lookup in currentScreen(); it may itself return no metrics.
void OlderSheetPage::setScreenMetrics(std::function<std::optional<ScreenMetrics>()> source) {
    m_screen = std::move(source);
}

std::optional<ScreenMetrics> OlderSheetPage::currentScreen() const {
    if (m_screen)
        return m_screen();
    // The window's own screen first, else the primary one; with neither, FormShow() keeps the
    // window's geometry.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return std::nullopt;
    return ScreenMetrics{s->geometry(), s->availableGeometry()};
}

// A 1920 by 1080 screen at top 0 gives a window at y 20 that is 980 high. A 1024-wide screen with
// a 1024-wide work area is narrow: the window becomes 924 wide at x 50. Anuluj then moves to 824
// and OK to 744, still right of the panel's rows at 732.
void OlderSheetPage::FormShow() {
    if (const std::optional<ScreenMetrics> m = currentScreen()) {
        QRect g = geometry();
        g.moveTop(m->screen.top() + kTopGap);
        // The height never drops below 200, even on a screen under 300 pixels high.
        g.setHeight(std::max(200, m->screen.height() - kShorterBy));
        if (m->screen.width() < kNarrowScreen) {
            g.setWidth(m->workArea.width() - kNarrowMargin);
            g.moveLeft(m->screen.left() + kNarrowLeft);
            AnulujButton->move(g.width() - kAnulujFromRight, AnulujButton->y());
            OKButton->move(g.width() - kOkFromRight, OKButton->y());
        }
        setGeometry(g);
    }
    // The page opens at its top.
    page(1)->scrollArea()->verticalScrollBar()->setValue(0);
    TypRovedovuraComboBox->setCurrentIndex(0);
    KolumnaComboBox->setCurrentIndex(0);
    KolumnaDrukComboBox->setCurrentIndex(0);
    // Each snapshot takes the memo's current text, so a change turned back before any noted key
    // restores the text the page was shown with.
    for (const auto& [name, limit] : m_memoLimits)
        limit->renewSnapshotText();
}

void OlderSheetPage::WczytajDaneDoArkuszaButtonClick() {
    const int certificate = TypRovedovuraComboBox->currentIndex();
    const int column = KolumnaComboBox->currentIndex();
    SheetTransfer* transfer = registry() ? registry()->sheetTransfer() : nullptr;
    // Both lists choose an item whenever the page is shown.
    if (!transfer || certificate < 0 || column < 0)
        return;
    // The column list's index 0 to 3 becomes column 1 to 4; the certificate's class comes from the
    // same index of certificateChoices().
    transfer->vFunCopyCertToSheet(oldersheet::certificateChoices()[certificate].certClass, m_page,
                                  column + 1, PrzedmiotyCheckBox->isChecked());
}

void OlderSheetPage::DrukujWybranaKolumneButtonClick() {
    if (SheetColumnPrint* print = registry() ? registry()->sheetColumnPrint() : nullptr)
        print->printSheetColumn(
            *this, oldersheet::columnRenderType(m_page, KolumnaDrukComboBox->currentIndex()));
}

void OlderSheetPage::WyczyscArkuszButtonClick() {
    vFunClearFormData();
}

// The form is cleared first, then each stored control gets its sample. An edit gets the first
// text, or an empty one when sample() has none. A memo loses its lines and gets each sample line
// appended, e.g. 7 lines for a Szczegolne memo.
void OlderSheetPage::vFunFillCalibSample() {
    vFunClearFormData();
    for (const FormControl& c : controls()) {
        if (!c.stored())
            continue;
        const QStringList sample = oldersheet::sample(m_page, c.name);
        if (!c.memo()) {
            c.setValue(sample.value(0));
            continue;
        }
        c.memo()->clearLines();
        for (const QString& line : sample)
            c.memo()->appendLine(line);
    }
}

const FormFactories& olderSheetFactories() {
    // Each of the six classes is made in parts, keyed by its class name; the map is built once, on
    // the first call.
    static const FormFactories factories = {
        {QStringLiteral("TFArkuszStr2"),
         [](const FormInfo& i) {
             return std::make_unique<TFArkuszStr2>(i, DocumentForm::Build::InParts);
         }},
        {QStringLiteral("TFArkuszStr3"),
         [](const FormInfo& i) {
             return std::make_unique<TFArkuszStr3>(i, DocumentForm::Build::InParts);
         }},
        {QStringLiteral("TFArkuszStr4"),
         [](const FormInfo& i) {
             return std::make_unique<TFArkuszStr4>(i, DocumentForm::Build::InParts);
         }},
        {QStringLiteral("TFArkuszStr5"),
         [](const FormInfo& i) {
             return std::make_unique<TFArkuszStr5>(i, DocumentForm::Build::InParts);
         }},
        {QStringLiteral("TFArkuszStr6"),
         [](const FormInfo& i) {
             return std::make_unique<TFArkuszStr6>(i, DocumentForm::Build::InParts);
         }},
        {QStringLiteral("TFArkuszStr7"),
         [](const FormInfo& i) {
             return std::make_unique<TFArkuszStr7>(i, DocumentForm::Build::InParts);
         }},
    };
    return factories;
}

} // namespace morv::forms
