/*
 * Builds the record sheet's practical-training page for either edition from the training tables.
 * buildFrame adds page 1 over its painted blank, passes the declared controls to addPartsOver with
 * a lambda that places one control, then adds buildStrip as a further part. endConstruction gets
 * the build mode only after all of this is set up. buildStrip chains the tab order over the stored
 * controls and lays out the scrolling page above the OK and Anuluj strip. FormShow fits the window
 * to the screen, and vFunFillCalibSample writes the sample lines into every cell.
 */
#include "forms/training_form.h"

#include "forms/control_names.h"
#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/layout_fields.h"
#include "forms/memo_line_limit.h"
#include "forms/stored_widgets.h"
#include "layouts/blank_painter.h"
#include "layouts/layout_set.h"

#include <QApplication>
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
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace morv::forms {
namespace {

constexpr int kTopGap = 20;       // the form stands this far below the top of the screen
constexpr int kShorterBy = 100;   // and is this much shorter than the screen
constexpr int kFirstLineRow = 1;  // the memo's rows are numbered from 01
// This is only the first height: FormShow replaces it from the screen each time the form is shown.
constexpr int kStartHeight = 700; // before the form is first shown

} // namespace

TrainingPageForm::TrainingPageForm(const FormInfo& info, training::Edition edition, Build build)
    : DocumentForm(info) {
    buildFrame(info.className, edition);
    endConstruction(build);
}

void TrainingPageForm::buildFrame(const QString& formClass, training::Edition edition) {
    const layouts::Layout& layout = formLayout(formClass);

    PageCanvas* canvas = addPage(1, layouts::kPortraitPage);
    paintBlankPage(*canvas, layout, 1);

    // layout is captured by reference, so the layout object that formLayout returns must outlive
    // the parts that use it.
    addPartsOver(training::declaration(edition), [this, &layout, canvas](ControlDesc desc) {
        FormBuilder builder(*this);
        desc.page = 1;
        if (desc.kind != ControlKind::Memo) {
            // Printed titles take their box and their styling from the layout object of the same
            // name; builder.add is taken to return a QLabel for every non-memo kind.
            const layouts::LayoutObject& o = layoutObject(layout, desc.name);
            desc.box = o.box;
            styleLabel(static_cast<QLabel*>(builder.add(desc)), o, canvas->scale());
            return;
        }
        // A cell spans the printed rows of all its lines.
        MemoEdit* cell =
            addMemoOverLines(builder, desc, layout, training::kLineLimit, canvas->scale());
        // The lines stand in the cell as the page prints them.
        QTextOption option = cell->document()->defaultTextOption();
        // The whole cell takes the alignment of its first printed line.
        option.setAlignment(alignmentOf(layoutObject(layout, memoLineName(desc.name, 1)).align));
        cell->document()->setDefaultTextOption(option);
        bindLineLimit(*cell, training::kLineLimit);
    });
    addPart([this] { buildStrip(); });
}

void TrainingPageForm::buildStrip() {
    PageCanvas* canvas = page(1);

    // Tab follows the page: row by row, left to right, which is the declaration order.
    const FormControl* previous = nullptr;
    // Unstored controls are skipped: with stored controls A, B and C the chain runs A to B, then B
    // to C.
    for (const FormControl& c : controls()) {
        if (!c.stored())
            continue;
        if (previous)
            setTabOrder(previous->widget, c.widget);
        previous = &c;
    }

    m_ok = makeButton(QStringLiteral("OK"), this, QStringLiteral("OKButton"));
    m_anuluj = makeButton(QStringLiteral("Anuluj"), this, QStringLiteral("AnulujButton"));
    connect(m_ok, &QPushButton::clicked, this, &TrainingPageForm::OKButtonClick);
    connect(m_anuluj, &QPushButton::clicked, this, &TrainingPageForm::AnulujButtonClick);

    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addWidget(m_ok);
    strip->addWidget(m_anuluj);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addWidget(canvas->scrollArea(), 1);
    main->addLayout(strip);
    canvas->scrollArea()->show();

    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With a 16-pixel scroll bar the form is 56 pixels wider than the page picture.
    resize(layouts::kFormPictureWidth + scrollBar + 40, kStartHeight);
}

void TrainingPageForm::vFunTrimMemoLines(MemoEdit& cell, int n) {
    trimMemoLines(cell, n);
}

void TrainingPageForm::FormShow() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        const QRect area = s->geometry();
        // x and width stay the same, and the height is never below 200: a 1080-pixel screen gives
        // 980 pixels starting 20 below its top, and a 250-pixel screen gives 200.
        setGeometry(x(), area.y() + kTopGap, width(), std::max(200, area.height() - kShorterBy));
    }
    page(1)->scrollArea()->verticalScrollBar()->setValue(0);
}

void TrainingPageForm::vFunFillCalibSample() {
    vFunClearFormData();
    // Each cell is cleared before its lines are appended, and kFirstLineRow makes the line numbers
    // 1 and 2 that sampleLine expects.
    for (int row = 1; row <= training::kRows; ++row) {
        for (const QString& column : training::columns()) {
            const QString cell = training::cellName(column, row);
            clearMemo(cell);
            for (int line = kFirstLineRow; line <= training::kLineLimit; ++line)
                appendLine(cell, training::sampleLine(column, row, line));
        }
    }
}

// Both factories ask for a build in parts, the current edition here and the older one below.
std::unique_ptr<DocumentForm> makeTrainingPage(const FormInfo& info) {
    return std::make_unique<TFArkuszStr8b>(info, DocumentForm::Build::InParts);
}

std::unique_ptr<DocumentForm> makeOlderTrainingPage(const FormInfo& info) {
    return std::make_unique<TFArkuszStr8>(info, DocumentForm::Build::InParts);
}

} // namespace morv::forms
