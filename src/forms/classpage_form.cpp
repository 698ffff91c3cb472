/*
 * Builds one class page of the record sheet as a dialog from its page spec and the class-page
 * description tables. The constructor paints the blank page into a single canvas, then hands the
 * declared controls to addPartsOver and queues one last part for the tab order, the wheel filters
 * and the transfer strip; endConstruction runs these parts at once or leaves them for later
 * building. The load button passes the chosen certificate class, page number, column and names
 * flag to the registry's sheet transfer, and OK and Anuluj go to DocumentForm. Every wheel event
 * over the page becomes vertical scrolling.
 */
#include "forms/classpage_form.h"

#include "forms/control_names.h"
#include "forms/form_builder.h"
#include "forms/layout_fields.h"
#include "forms/memo_line_limit.h"
#include "forms/sheet_transfer.h"
#include "forms/stored_widgets.h"
#include "layouts/blank_painter.h"
#include "layouts/layout_set.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace morv::forms {
namespace {

constexpr int kTopGap = 20;       // the page stands this far below the top of the screen
constexpr int kShorterBy = 100;   // and is this much shorter than the screen
constexpr int kStartHeight = 700; // before the page is first shown

// Shown by the load button when the certificate choice has no valid item.
const QString kNoChoice = QStringLiteral("Aby wczytać dane proszę wybrać typ świadectwa.");
const QString kNoChoiceCaption = QStringLiteral("Brak Wyboru");

// Compares whole names exactly, with letter case, unlike findControl, which looks names up through
// lookupKey.
const classpage::Field* fieldNamed(const QList<classpage::Field>& fields, const QString& name) {
    for (const classpage::Field& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Starts with index -1, so nothing is chosen until FormShow picks the first item; the load button
// treats -1 as no choice.
QComboBox* pickList(const QStringList& items, const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(-1);
    return box;
}

} // namespace

// m_spec is a reference to what pageSpec returns, so that object must outlive the form. With
// Build::InParts the queued parts are left for buildNextPart.
ClassPageForm::ClassPageForm(const FormInfo& info, int page, Build build)
    : DocumentForm(info), m_spec(classpage::pageSpec(page)) {
    buildFrame(info.className);
    endConstruction(build);
}

void ClassPageForm::buildFrame(const QString& formClass) {
    // The three pages of classes 1 to 3 share one layout.
    const layouts::Layout& layout = formLayout(formClass);

    // The table has 45 rows of grades: shown at the page's own size, so that every grade
    // can be read and typed, the window still fits a screen 1366 pixels wide.
    PageCanvas* canvas = addPage(1, layouts::kPortraitPage, layouts::kPortraitPage.width());
    paintBlankPage(*canvas, layout, 1);

    // The lambdas may run after buildFrame returns, so layout is captured as a reference to the
    // object formLayout returned, and that object must stay alive until the last part has run.
    addPartsOver(classpage::declaration(m_spec.columns, m_spec.pageLabel),
                 [this, &layout, canvas](ControlDesc desc) {
                     addControl(std::move(desc), layout, *canvas);
                 });
    // Parts run in the order they were queued, so this part sees every control added before it.
    addPart([this, canvas] {
        // Tab follows the page: top to bottom, left to right.
        std::vector<const FormControl*> stored;
        for (const FormControl& c : controls())
            if (c.stored())
                stored.push_back(&c);
        // Sorted by top edge, then left edge: a field at y1 10, x1 300 comes before one at y1 12,
        // x1 50. stable_sort keeps declaration order for equal boxes.
        std::stable_sort(stored.begin(), stored.end(),
                         [](const FormControl* a, const FormControl* b) {
                             return std::tie(a->box.y1, a->box.x1) < std::tie(b->box.y1, b->box.x1);
                         });
        for (std::size_t i = 1; i < stored.size(); ++i)
            setTabOrder(stored[i - 1]->widget, stored[i]->widget);

        // Every turn of the wheel over the page scrolls it, also over a grade that has the
        // focus.
        canvas->scrollArea()->viewport()->installEventFilter(this);
        canvas->installEventFilter(this);
        // findChildren only finds widgets that already exist, so this must run after the controls
        // are added. The strip's widgets are children of the form, not the canvas, so they get no
        // filter.
        for (QWidget* w : canvas->findChildren<QWidget*>())
            w->installEventFilter(this);

        buildStrip();
    });
}

void ClassPageForm::addControl(ControlDesc desc, const layouts::Layout& layout,
                               const PageCanvas& canvas) {
    FormBuilder builder(*this);
    // Every control is on the form's single page.
    desc.page = 1;
    if (desc.kind == ControlKind::Label) {
        const layouts::LayoutObject& o = layoutObject(layout, desc.name);
        desc.box = o.box;
        styleLabel(static_cast<QLabel*>(builder.add(desc)), o, canvas.scale());
        return;
    }
    if (desc.kind != ControlKind::Memo) {
        const layouts::LayoutObject& o = layoutObject(layout, desc.name);
        desc.box = o.box;
        QWidget* field = builder.add(desc);
        styleField(field, o, canvas.scale());
        // A grade box keeps a margin round its text: it takes the whole row's height, so
        // that no letter is cut.
        if (desc.kind == ControlKind::Combo)
            field->setGeometry(field->geometry().adjusted(0, -1, 0, 1));
        return;
    }
    // A memo spans the printed rows of all the lines it may hold.
    const int lines = fieldNamed(classpage::fields(m_spec.columns), desc.name)->lineLimit;
    MemoEdit* memo = addMemoOverLines(builder, desc, layout, lines, canvas.scale());
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    bindLineLimit(*memo, lines);
}

void ClassPageForm::buildStrip() {
    m_load = makeButton(QStringLiteral("Wczytaj dane z wybranego świadectwa"), this,
                        QStringLiteral("WczytajDaneZRovedovuraButton"));
    m_certificate = pickList(m_spec.choices, QStringLiteral("SwiadectwoComboBox"), this);
    // m_column stays null on a one-column page; the load button and FormShow both test for this.
    if (m_spec.columns == 2)
        m_column = pickList({QStringLiteral("kolumna 1"), QStringLiteral("kolumna 2")},
                            QStringLiteral("KolumnaComboBox"), this);
    m_names = new QCheckBox(QStringLiteral("Wczytaj nazwy przedmiotów"), this);
    m_names->setObjectName(QStringLiteral("NazwyPrzedmiotowCheckBox"));
    m_ok = makeButton(QStringLiteral("OK"), this, QStringLiteral("OKButton"));
    m_anuluj = makeButton(QStringLiteral("Anuluj"), this, QStringLiteral("AnulujButton"));
    connect(m_load, &QPushButton::clicked, this, &ClassPageForm::WczytajDaneZRovedovuraButtonClick);
    connect(m_ok, &QPushButton::clicked, this, &ClassPageForm::OKButtonClick);
    connect(m_anuluj, &QPushButton::clicked, this, &ClassPageForm::AnulujButtonClick);

    auto* transfer = new QHBoxLayout;
    transfer->addWidget(m_load);
    // Only the certificate choice stretches when the form is widened.
    transfer->addWidget(m_certificate, 1);
    if (m_column)
        transfer->addWidget(m_column);
    transfer->addWidget(m_names);
    auto* close = new QHBoxLayout;
    close->addStretch(1);
    close->addWidget(m_ok);
    close->addWidget(m_anuluj);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    // addPage left the scroll area hidden; it is laid out and shown here.
    main->addWidget(page(1)->scrollArea(), 1);
    main->addLayout(transfer);
    main->addLayout(close);
    page(1)->scrollArea()->show();

    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width fits the whole page width plus a vertical scroll bar and margins. The height holds
    // until FormShow sizes the window to the screen.
    resize(layouts::kPortraitPage.width() + scrollBar + 40, kStartHeight);
}

void ClassPageForm::vFunTrimMemoLines(MemoEdit& memo, int n) {
    trimMemoLines(memo, n);
}

void ClassPageForm::WczytajDaneZRovedovuraButtonClick() {
    const int choice = m_certificate->currentIndex();
    if (choice < 0 || choice >= m_spec.certForms.size()) {
        showWarning(kNoChoice, kNoChoiceCaption);
        return;
    }
    // On a one-column page the column is always the first.
    const int column = m_column ? m_column->currentIndex() + 1 : 1;
    // Without a registry or a sheet transfer, the click does nothing.
    if (SheetTransfer* transfer = registry() ? registry()->sheetTransfer() : nullptr)
        transfer->vFunCopyCertToSheet(m_spec.certForms.at(choice), m_spec.page, column,
                                      m_names->isChecked());
}

// A wheel turn away from the user gives a positive delta, so the bar moves up: value 500 with
// delta 120 becomes 380.
void ClassPageForm::FormMouseWheel(int delta) {
    QScrollBar* bar = page(1)->scrollArea()->verticalScrollBar();
    bar->setValue(bar->value() - delta);
}

bool ClassPageForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        FormMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        // The event is consumed, so a focused grade combo under the cursor never changes its
        // value; all other events go to the base class.
        return true;
    }
    return DocumentForm::eventFilter(watched, event);
}

void ClassPageForm::FormShow() {
    // Keeps x and width. On a screen 768 pixels high, the window starts 20 pixels below the top
    // and is 668 tall; the height never goes below 200.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->geometry();
        setGeometry(x(), area.y() + kTopGap, width(), std::max(200, area.height() - kShorterBy));
    }
    page(1)->scrollArea()->verticalScrollBar()->setValue(0);
    m_certificate->setCurrentIndex(0);
    if (m_column)
        m_column->setCurrentIndex(0);
}

void ClassPageForm::fillCalibSample() {
    // Clearing first empties the memos as well; each memo is then cleared again and filled line by
    // line.
    vFunClearFormData();
    for (const classpage::Field& f : classpage::fields(m_spec.columns)) {
        if (f.kind != ControlKind::Memo) {
            setText(f.name, classpage::sampleText(f, m_spec.columns));
            continue;
        }
        clearMemo(f.name);
        // sampleLineCount may give a memo more lines than its limit; those extra lines are
        // appended too.
        for (int line = 1; line <= classpage::sampleLineCount(f); ++line)
            appendLine(f.name, classpage::sampleLine(f, m_spec.columns, line));
    }
}

const FormFactories& classPageFactories() {
    // The static map is built once, on the first call. Each factory builds its form in parts, so
    // the form comes back with its controls still queued.
    static const FormFactories factories = {
        {QStringLiteral("TFArkuszStr2b"),
         [](const FormInfo& i) {
             return std::make_unique<TFArkuszStr2b>(i, DocumentForm::Build::InParts);
         }},
        {QStringLiteral("TFArkuszStr3b"),
         [](const FormInfo& i) {
             return std::make_unique<TFArkuszStr3b>(i, DocumentForm::Build::InParts);
         }},
        {QStringLiteral("TFArkuszStr4b"),
         [](const FormInfo& i) {
             return std::make_unique<TFArkuszStr4b>(i, DocumentForm::Build::InParts);
         }},
        {QStringLiteral("TFArkuszStr5b"),
         [](const FormInfo& i) {
             return std::make_unique<TFArkuszStr5b>(i, DocumentForm::Build::InParts);
         }},
    };
    return factories;
}

} // namespace morv::forms
