/*
 * Builds the school-data template dialog. A table of field names and typing limits defines its
 * stored edits. Construction is queued as parts through addPart: the edits, the two tabbed sheets,
 * each sheet's rows, then the button bar and the screen fit; endConstruction closes the sequence.
 * Each time the dialog is shown, FormShow clears the edits, reads the template rows into them by
 * control name, fills empty school years from the clock and fits the window. OK writes every edit
 * back as a template row, and the load button asks another registered form, chosen in the
 * document-type list, to fill the template.
 */
#include "forms/template_dialog.h"

#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/stored_widgets.h"
#include "forms/template_dialog_source.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "store/paths.h"
#include "store/settings_store.h"
#include "store/template_store.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace morv::forms {
namespace {

// The stored fields in declaration order (the order of the stored rows), with what the user
// may type into each (0: no limit of its own).
struct FieldRow {
    // The stored control name; sizedField, buildSubjects and template rows all find the control by
    // this text.
    const char* name;
    // A limit of 4 or less also makes sizedField fix the field's width instead of giving it a
    // minimum.
    int limit;
};

// clang-format off
constexpr FieldRow kFields[] = {
    {"ZMIENNA_RokSzkolny1_DATA_EDIT", 4},
    {"ZMIENNA_RokSzkolny2_DATA_EDIT", 4},
    {"ZMIENNA_Klasa_DATA_EDIT", 18},
    {"ZMIENNA_Morvaldin1_DATA_EDIT", 64},
    {"ZMIENNA_Morvaldin2_DATA_EDIT", 72},
    {"ZMIENNA_NrMorvaldin_DATA_EDIT", 57},
    {"ZMIENNA_MorvaldinImienia1_DATA_EDIT", 57},
    {"ZMIENNA_MorvaldinImienia2_DATA_EDIT", 57},
    {"ZMIENNA_SzkolaWE_DATA_EDIT", 30},
    {"ZMIENNA_SzkolaMiasto_DATA_EDIT", 30},
    {"ZMIENNA_SzkolaWoj_DATA_EDIT", 32},
    {"ZMIENNA_PromocjaDoKlasy_DATA_EDIT", 32},
    {"ZMIENNA_Miejscowosc_DATA_EDIT", 34},
    {"ZMIENNA_MiejscowoscDnia_DATA_EDIT", 20},
    {"ZMIENNA_MiejscowoscRok_DATA_EDIT", 4},
    {"ZMIENNA_DodatkowyOpis1_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis2_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis3_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis4_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis5_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis6_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis7_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis8_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis9_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis10_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis11_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis12_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis13_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis14_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis15_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis16_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis17_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis18_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis19_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis20_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis21_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis22_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis23_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis24_STR2_DATA_EDIT", 42},
    {"ZMIENNA_DodatkowyOpis25_STR2_DATA_EDIT", 42},
    {"ZMIENNA_JObcy1_DATA_EDIT", 35},
    {"ZMIENNA_JObcy2_DATA_EDIT", 35},
    {"ZMIENNA_NazwaSzkoly1_DATA_EDIT", 0},
    {"ZMIENNA_NazwaSzkoly2_DATA_EDIT", 0},
    {"ZMIENNA_NazwaSzkoly3_DATA_EDIT", 0},
    {"ZMIENNA_SzkolaNiepubliczna1_DATA_EDIT", 0},
    {"ZMIENNA_SzkolaNiepubliczna2_DATA_EDIT", 0},
    {"ZMIENNA_SzkolaNiepubliczna3_DATA_EDIT", 0},
    {"ZMIENNA_SzkolaNiepubliczna4_DATA_EDIT", 0},
    {"ZMIENNA_SzkolaNiepubliczna5_DATA_EDIT", 0},
    {"ZMIENNA_SzkolaNiepubliczna6_DATA_EDIT", 0},
};
// clang-format on

constexpr int kFirstSubjectsRight = 16; // subjects 1-15 in the left column, 16-25 in the right
// Subject edits DodatkowyOpis1 to 25: with the right column starting at 16, the left column holds
// 15 rows and the right column 10.
constexpr int kSubjectCount = 25;

// Plain text, so a caption containing '<' is never taken as rich text.
QLabel* plainLabel(const QString& caption, QWidget* parent = nullptr) {
    auto* l = new QLabel(caption, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A caption under a field: italic at 0.85 of the label font's size (10 pt gives 8.5 pt), centred
// horizontally.
QLabel* note(const QString& caption) {
    QLabel* l = plainLabel(caption);
    QFont f = l->font();
    f.setItalic(true);
    f.setPointSizeF(f.pointSizeF() * 0.85);
    l->setFont(f);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}

// A title-page line: bold at 1.25 of the label font's size (10 pt gives 12.5 pt), centred.
QLabel* heading(const QString& caption) {
    QLabel* l = plainLabel(caption);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    l->setFont(f);
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

// A row of widgets and captions, left to right; a widget given with a stretch takes it.
QHBoxLayout* row(std::initializer_list<std::pair<QWidget*, int>> items) {
    auto* h = new QHBoxLayout;
    h->setSpacing(4);
    for (const auto& [w, stretch] : items)
        h->addWidget(w, stretch);
    return h;
}

// The sheet of paper a tab shows: white, framed, with the fields over it.
QFrame* paper() {
    // The object name limits the frame rule to the sheet itself and not to frames inside it.
    // Labels are made transparent so the sheet's background shows through them.
    auto* f = new QFrame;
    f->setObjectName(QStringLiteral("Paper"));
    f->setStyleSheet(QStringLiteral("QFrame#Paper { background: #fdfdf8; border: 1px solid "
                                    "#3f5a4c; } QLabel { background: transparent; }"));
    return f;
}

// A tab page that scrolls its sheet when the screen is too low to show it whole.
QScrollArea* scrolled(QFrame* sheet) {
    // A resizable widget lets the sheet take the area's width. With the horizontal bar off, only
    // vertical scrolling can happen.
    auto* area = new QScrollArea;
    area->setWidget(sheet);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

// Subtracted from the work area's height in fitToScreen before the dialog's height is bounded.
constexpr int kTitleBarAllowance = 50; // the window frame the work area must hold as well

} // namespace

TFDaneSzkoly::TFDaneSzkoly(const FormInfo& info, Build build) : DocumentForm(info) {
    // The lambda creates one edit per kFields row with that row's limit, so every later lookup by
    // name finds it.
    addPartsOver(QList<FieldRow>(std::begin(kFields), std::end(kFields)),
                 [this](const FieldRow& f) {
                     FormBuilder(*this).edit(QString::fromLatin1(f.name), f.limit);
                 });
    // The sheets stand in their tabs before anything is laid out on them: a widget is styled
    // when it comes onto a sheet, and again when its sheet moves into a tab, the whole sheet
    // at once. Each sheet is then laid out a few rows a part, and measured as it grows: the
    // size of the dialog is taken from the sheets' measures, which their layouts keep.
    addPart([this] { buildTabs(); });
    // Wraps a row builder in a part that adds the rows to the sheet with the given index, then
    // asks that sheet for its size hint.
    const auto onSheet = [this](std::size_t sheet, std::function<void()> rows) {
        addPart([this, sheet, rows = std::move(rows)] {
            rows();
            m_sheets[sheet]->sizeHint();
        });
    };
    // Order matters: buildIssueAndLanguages creates m_subjects, which both buildSubjects parts
    // then fill, with subjects 1–15 first and 16–25 second.
    onSheet(0, [this] { buildSchoolBlock(); });
    onSheet(0, [this] { buildIssueAndLanguages(); });
    onSheet(0, [this] { buildSubjects(1, kFirstSubjectsRight - 1); });
    onSheet(0, [this] { buildSubjects(kFirstSubjectsRight, kSubjectCount); });
    onSheet(1, [this] { buildTitleHeading(); });
    onSheet(1, [this] { buildTitleSchool(); });
    // The bar comes last because fitToScreen reads the tab bar's and OK button's size hints and
    // the main layout that buildBar installs.
    addPart([this] {
        buildBar();
        fitToScreen();
    });
    endConstruction(build);
}

// name must be one of the kFields names. A field with a limit of 4 or less, or the SzkolaWE field,
// gets exactly width. Any other field gets width as its minimum, and a width of 0 leaves its size
// alone. Examples: RokSzkolny1 (limit 4) becomes fixed at 48, SzkolaWE (limit 30) fixed at 40, and
// Klasa (limit 18) gets at least 140.
QWidget* TFDaneSzkoly::sizedField(const char* name, int width) const {
    auto* w = findControl(QString::fromLatin1(name))->edit();
    if (w->typingLimit() <= 4 || QByteArray(name).contains("SzkolaWE"))
        w->setFixedWidth(width);
    else if (width > 0)
        w->setMinimumWidth(width);
    return w;
}

// Each sheet gets a paper frame with a vertical layout (18/14 px margins, 5 px spacing) and
// becomes a scrolled tab page captioned by captions at the same index.
void TFDaneSzkoly::buildTabs() {
    m_tabs = new QTabWidget(this);
    const QString captions[] = {QStringLiteral("Szablon danych szkoły"),
                                QStringLiteral("Szablon strony głównej arkusza ocen")};
    for (std::size_t i = 0; i < m_sheets.size(); ++i) {
        m_sheets[i] = paper();
        auto* v = new QVBoxLayout(m_sheets[i]);
        v->setContentsMargins(18, 14, 18, 14);
        v->setSpacing(5);
        m_tabs->addTab(scrolled(m_sheets[i]), captions[i]);
    }
}

QVBoxLayout* TFDaneSzkoly::sheetLayout(std::size_t sheet) const {
    // The cast holds because buildTabs gave every sheet a QVBoxLayout, so this must run only after
    // buildTabs.
    return static_cast<QVBoxLayout*>(m_sheets[sheet]->layout());
}

void TFDaneSzkoly::buildSchoolBlock() {
    const auto field = [this](const char* name, int width = 0) { return sizedField(name, width); };

    // Tab 1: the school block of a certificate.
    QVBoxLayout* s = sheetLayout(0);
    // Only the class field has a stretch, so it alone takes the row's spare width; the two year
    // fields stay at 48.
    s->addLayout(row({{plainLabel(QStringLiteral("uczęszczała/uczęszczał w roku szkolnym")), 0},
                      {field("ZMIENNA_RokSzkolny1_DATA_EDIT", 48), 0},
                      {plainLabel(QStringLiteral("/")), 0},
                      {field("ZMIENNA_RokSzkolny2_DATA_EDIT", 48), 0},
                      {plainLabel(QStringLiteral("do klasy")), 0},
                      {field("ZMIENNA_Klasa_DATA_EDIT", 140), 1}}));
    s->addWidget(field("ZMIENNA_Morvaldin1_DATA_EDIT"));
    s->addWidget(note(QStringLiteral("( nazwa morvaldin )")));
    s->addWidget(field("ZMIENNA_Morvaldin2_DATA_EDIT"));
    // Spare width is split 1:2 between the number field and the name field.
    s->addLayout(row({{plainLabel(QStringLiteral("nr")), 0},
                      {field("ZMIENNA_NrMorvaldin_DATA_EDIT", 120), 1},
                      {plainLabel(QStringLiteral("im.")), 0},
                      {field("ZMIENNA_MorvaldinImienia1_DATA_EDIT", 240), 2}}));
    s->addWidget(field("ZMIENNA_MorvaldinImienia2_DATA_EDIT"));
    // The town and province fields share spare width equally, while SzkolaWE stays fixed at 40.
    s->addLayout(row({{plainLabel(QStringLiteral("w")), 0},
                      {field("ZMIENNA_SzkolaWE_DATA_EDIT", 40), 0},
                      {field("ZMIENNA_SzkolaMiasto_DATA_EDIT", 180), 2},
                      {plainLabel(QStringLiteral("woj.")), 0},
                      {field("ZMIENNA_SzkolaWoj_DATA_EDIT", 180), 2}}));
    s->addLayout(row({{plainLabel(QStringLiteral("otrzymała/otrzymał promocję do klasy")), 0},
                      {field("ZMIENNA_PromocjaDoKlasy_DATA_EDIT", 200), 1}}));
}

void TFDaneSzkoly::buildIssueAndLanguages() {
    const auto field = [this](const char* name, int width = 0) { return sizedField(name, width); };

    QVBoxLayout* s = sheetLayout(0);
    // Row 0 holds the town, "dnia", the day, the year and "r"; the caption sits in row 1 under the
    // town. Town and day stretch 2:1.
    auto* issue = new QGridLayout;
    issue->setHorizontalSpacing(4);
    issue->addWidget(field("ZMIENNA_Miejscowosc_DATA_EDIT", 200), 0, 0);
    issue->addWidget(plainLabel(QStringLiteral("dnia")), 0, 1);
    issue->addWidget(field("ZMIENNA_MiejscowoscDnia_DATA_EDIT", 150), 0, 2);
    issue->addWidget(field("ZMIENNA_MiejscowoscRok_DATA_EDIT", 48), 0, 3);
    issue->addWidget(plainLabel(QStringLiteral("r")), 0, 4);
    issue->addWidget(note(QStringLiteral("(miejscowość)")), 1, 0);
    issue->setColumnStretch(0, 2);
    issue->setColumnStretch(2, 1);
    s->addLayout(issue);
    s->addLayout(row({{plainLabel(QStringLiteral("język")), 0},
                      {field("ZMIENNA_JObcy1_DATA_EDIT", 160), 1},
                      {plainLabel(QStringLiteral("język")), 0},
                      {field("ZMIENNA_JObcy2_DATA_EDIT", 160), 1}}));
    s->addSpacing(6);
    s->addWidget(plainLabel(QStringLiteral("Dodatkowe przedmioty:")));
    // Kept in a member so that the later buildSubjects parts can add to it. Columns 0 and 2 hold
    // the numbers, and the stretching columns 1 and 3 hold the edits.
    m_subjects = new QGridLayout;
    m_subjects->setHorizontalSpacing(6);
    m_subjects->setVerticalSpacing(3);
    m_subjects->setColumnStretch(1, 1);
    m_subjects->setColumnStretch(3, 1);
    s->addLayout(m_subjects);
    // The trailing stretch pushes the rows to the top when the sheet is taller than its content.
    s->addStretch(1);
}

// Maps subject n to a grid cell: n=1 goes to row 0, columns 0/1; n=15 to row 14; n=16 to row 0,
// columns 2/3; n=25 to row 9.
void TFDaneSzkoly::buildSubjects(int first, int last) {
    for (int n = first; n <= last; ++n) {
        const bool right = n >= kFirstSubjectsRight;
        const int r = right ? n - kFirstSubjectsRight : n - 1;
        const int c = right ? 2 : 0;
        m_subjects->addWidget(plainLabel(QStringLiteral("%1.").arg(n)), r, c, Qt::AlignRight);
        m_subjects->addWidget(
            findControl(QStringLiteral("ZMIENNA_DodatkowyOpis%1_STR2_DATA_EDIT").arg(n))->widget, r,
            c + 1);
    }
}

void TFDaneSzkoly::buildTitleHeading() {
    const auto field = [this](const char* name, int width = 0) { return sizedField(name, width); };

    // Tab 2: the school block of the record sheet's title page.
    QVBoxLayout* t = sheetLayout(1);
    // The title page's heading lines, each a centred bold label stacked above the three
    // school-name edits.
    t->addWidget(heading(QStringLiteral("ARKUSZ OCEN")));
    t->addWidget(heading(QStringLiteral("UCZNIA / SŁUCHACZA")));
    t->addWidget(heading(QStringLiteral("MORVALDIN")));
    t->addWidget(heading(QStringLiteral("I MORVALDIN")));
    t->addWidget(heading(QStringLiteral("UZUPEŁNIAJĄCEGO")));
    t->addSpacing(10);
    t->addWidget(field("ZMIENNA_NazwaSzkoly1_DATA_EDIT"));
    t->addWidget(field("ZMIENNA_NazwaSzkoly2_DATA_EDIT"));
    t->addWidget(field("ZMIENNA_NazwaSzkoly3_DATA_EDIT"));
    t->addWidget(note(QStringLiteral("(nazwa szkoły)")));
    t->addSpacing(10);
}

void TFDaneSzkoly::buildTitleSchool() {
    const auto field = [this](const char* name, int width = 0) { return sizedField(name, width); };

    QVBoxLayout* t = sheetLayout(1);
    // The non-public school block: the register keeper, the number, the granting body, and the
    // decision number and date.
    t->addWidget(plainLabel(
        QStringLiteral("Szkoła jest wpisana do ewidencji szkół niepublicznych prowadzonej przez")));
    t->addWidget(field("ZMIENNA_SzkolaNiepubliczna1_DATA_EDIT"));
    t->addLayout(
        row({{plainLabel(QStringLiteral("pod nr")), 0},
             {field("ZMIENNA_SzkolaNiepubliczna2_DATA_EDIT", 120), 1},
             {plainLabel(QStringLiteral(". Szkoła posiada uprawnienia szkoły publicznej")), 0}}));
    t->addLayout(row({{plainLabel(QStringLiteral("nadane przez")), 0},
                      {field("ZMIENNA_SzkolaNiepubliczna3_DATA_EDIT"), 1}}));
    t->addLayout(row({{field("ZMIENNA_SzkolaNiepubliczna4_DATA_EDIT", 160), 1},
                      {plainLabel(QStringLiteral("decyzją nr")), 0},
                      {field("ZMIENNA_SzkolaNiepubliczna5_DATA_EDIT", 120), 1},
                      {plainLabel(QStringLiteral("z dnia")), 0},
                      {field("ZMIENNA_SzkolaNiepubliczna6_DATA_EDIT", 120), 1}}));
    t->addWidget(note(QStringLiteral("(wypełnia szkoła niepubliczna)")));
    // Pushes the block to the top of the title-page sheet.
    t->addStretch(1);
}

void TFDaneSzkoly::buildBar() {
    m_ok = makeButton(QStringLiteral("OK"), this, QStringLiteral("OKButton"));
    m_cancel = makeButton(QStringLiteral("Anuluj"), this, QStringLiteral("AnulujButton"));
    m_loadTemplate = makeButton(QStringLiteral("Wczytaj dane ze świadectwa / arkusza"), this,
                                QStringLiteral("LoadTemplateButton"));
    m_docType = new QComboBox(this);
    m_docType->setObjectName(QStringLiteral("DocTypeComboBox"));
    m_docType->setEditable(false);
    // The items follow kTemplateSources in order, so an item's index is its index in
    // kTemplateSources, which LoadTemplateButtonClick relies on.
    for (const TemplateSource& source : kTemplateSources)
        m_docType->addItem(QString::fromUtf8(source.item));
    connect(m_ok, &QPushButton::clicked, this, &TFDaneSzkoly::OKButtonClick);
    connect(m_cancel, &QPushButton::clicked, this, &TFDaneSzkoly::AnulujButtonClick);
    connect(m_loadTemplate, &QPushButton::clicked, this, &TFDaneSzkoly::LoadTemplateButtonClick);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_ok);
    bar->addWidget(m_cancel);
    bar->addStretch(1);
    bar->addWidget(m_loadTemplate);
    bar->addWidget(m_docType);
    auto* main = new QVBoxLayout(this);
    // The tabs take stretch 1, so any extra height goes to the sheets and not to the button bar.
    main->addWidget(m_tabs, 1);
    main->addLayout(bar);
}

void TFDaneSzkoly::fitToScreen() {
    // As large as the sheets need, but never beyond the screen's work area: there the sheets
    // scroll, and OK and Anuluj stay on screen. Centred, and not resizable by the user.
    QSize sheet;
    // The widest and the tallest sheet hints, taken separately.
    for (const QFrame* f : m_sheets)
        sheet = sheet.expandedTo(f->sizeHint());
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QMargins m = layout()->contentsMargins();
    // Height around the sheet: tab bar height + 8 + layout spacing + OK button height + top and
    // bottom margins.
    const int chrome = m_tabs->tabBar()->sizeHint().height() + 8 + layout()->spacing() +
                       m_ok->sizeHint().height() + m.top() + m.bottom();
    // Width is the sheet's width plus room for a vertical scroll bar, both side margins and 8.
    // Example: a 700 px sheet with a 16 px bar and 9 px margins gives 742.
    QSize wanted(sheet.width() + scrollBar + m.left() + m.right() + 8, sheet.height() + chrome);
    // The width is never less than the whole layout's minimum, which the button bar can set.
    wanted = wanted.expandedTo(QSize(layout()->minimumSize().width(), 0)); // the button bar
    // Before the dialog is placed, screen() can be null. With no screen at all the area is empty,
    // and the size is neither bounded nor centred.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = s ? s->availableGeometry() : QRect();
    if (!area.isEmpty())
        wanted = wanted.boundedTo(QSize(area.width(), area.height() - kTitleBarAllowance));
    setFixedSize(wanted);
    if (!area.isEmpty())
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void TFDaneSzkoly::vFunClearFormData() {
    // Only controls with an edit are emptied.
    for (const FormControl& c : controls()) {
        if (c.edit())
            c.edit()->setText(QString());
    }
}

bool TFDaneSzkoly::vFunLoadTemplate() {
    const QString path = strFunGetTemplateFilePath(*m_es);
    CertDataList rows;
    // On a read error, the message is shown, false is returned and the fields keep whatever they
    // held.
    if (!bFunSqlTemplateReadData(*m_es, path, kSchoolDataTable, rows)) {
        showError(QStringLiteral("Błąd podczas odczytu danych.\n\n") + m_es->text());
        return false;
    }
    // The row's id is not compared; a row reaches only a field of this dialog.
    for (const CertDataRecord& r : rows) {
        // Rows whose name matches no control, or a control without an edit, are skipped. Fields
        // with no row keep their current text, which FormShow has already cleared.
        const FormControl* c = findControl(r.comp_name);
        if (c && c->edit())
            c->edit()->setText(r.value);
    }
    return true;
}

bool TFDaneSzkoly::vFunSaveTemplate() {
    CertDataList rows;
    for (const FormControl& c : controls()) {
        if (c.edit())
            rows.append({kSchoolDataSection, c.name, c.edit()->text()});
    }
    const QString path = strFunGetTemplateFilePath(*m_es);
    if (!bFunSqlTemplateWriteData(*m_es, path, kSchoolDataTable, rows)) {
        showError(QStringLiteral("Błąd podczas próby zapisania danych do pliku.\n\n") +
                  m_es->text());
        return false;
    }
    // The dialog closes only after the write succeeds; on failure it stays open with the typed
    // values.
    accept();
    return true;
}

void TFDaneSzkoly::FormShow() {
    // Taken from the UTC clock. A current year of N fills empty school years with N−1 and N.
    const int year = clock::nowUtc().date().year();
    vFunClearFormData();
    // The result is not checked here; a failed read has already shown its own error.
    vFunLoadTemplate();
    const QString first = QStringLiteral("ZMIENNA_RokSzkolny1_DATA_EDIT");
    const QString second = QStringLiteral("ZMIENNA_RokSzkolny2_DATA_EDIT");
    if (text(first).isEmpty())
        setText(first, QString::number(year - 1));
    if (text(second).isEmpty())
        setText(second, QString::number(year));
    // Once the dialog has been seen the main window stops offering it; a failure to note that
    // is not worth a message.
    ErrorStream ignored;
    bFunSqlSettingWriteValue(ignored, kSettingCreateSchoolDataTemplate, 0);
    // The document-type choice starts at the first source on every showing.
    m_docType->setCurrentIndex(0);
    // Fitted again on each showing, against the screen the dialog is on at that time.
    fitToScreen();
}

void TFDaneSzkoly::OKButtonClick() {
    // The result is not needed: vFunSaveTemplate shows its own error and closes the dialog itself
    // on success.
    vFunSaveTemplate();
}

void TFDaneSzkoly::AnulujButtonClick() {
    reject();
}

void TFDaneSzkoly::LoadTemplateButtonClick() {
    const int index = m_docType->currentIndex();
    // Does nothing for an index outside kTemplateSources or without a registry.
    if (index < 0 || index >= int(kTemplateSources.size()) || !registry())
        return;
    const QString className = QString::fromLatin1(kTemplateSources[std::size_t(index)].className);
    // The registry key is the class name without its first character, e.g. "TFX" looks up "FX".
    DocumentForm* form = registry()->form(QStringView(className).mid(1));
    // Only a form that is a SchoolDataSource fills the template; any other form, or none, leaves
    // the dialog unchanged.
    if (auto* source = dynamic_cast<SchoolDataSource*>(form))
        source->vFunSchoolDataToTemplate();
}

} // namespace morv::forms
