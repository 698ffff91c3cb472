/*
 * Builds a title page from the shared description: the blank is painted on page 1, each declared
 * field is placed on the box the layout gives for its name, the identity-filled fields are locked,
 * and the tab order follows the printed positions. The page then exchanges school data with the
 * template dialog found in the form registry, takes the student's identity and fills calibration
 * samples; the current edition also copies fields from the older page's form.
 */
#include "forms/titlepage_form.h"

#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/layout_fields.h"
#include "forms/stored_widgets.h"
#include "forms/student_fields.h"
#include "forms/template_dialog.h"
#include "layouts/blank_painter.h"
#include "layouts/layout_set.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace morv::forms {
namespace {

constexpr int kTopGap = 20;        // the page stands this far below the top of the screen
constexpr int kHeightMargin = 100; // and is this much shorter than the screen

} // namespace

TitlePageForm::TitlePageForm(const FormInfo& info, titlepage::Edition edition)
    : DocumentForm(info) {
    build(info.className, edition);
}

void TitlePageForm::build(const QString& formClass, titlepage::Edition edition) {
    const layouts::Layout& layout = formLayout(formClass);

    PageCanvas* canvas = addPage(1, layouts::kPortraitPage);
    layouts::BlankOptions options; // the blank with its dotted guide lines
    options.dottedLines = true;
    paintBlankPage(*canvas, layout, 1, options);

    FormBuilder builder(*this);
    // desc is a copy, so setting its page and box leaves the cached declaration untouched for the
    // other page.
    for (ControlDesc desc : titlepage::declaration(edition)) {
        const layouts::LayoutObject& o = layoutObject(layout, desc.name);
        desc.page = 1;
        desc.box = o.box;
        styleField(builder.add(desc), o, canvas->scale());
    }
    // The student data fills these on every load.
    for (const QString& name : titlepage::readOnlyFields()) {
        // Each read-only name is in the declaration of both editions, so the lookup finds a
        // control.
        StoredLineEdit* e = findControl(name)->edit();
        e->setEnabled(false);
        e->setReadOnly(true);
    }

    // Tab follows the page: top to bottom, left to right.
    std::vector<const FormControl*> fields;
    for (const FormControl& c : controls())
        fields.push_back(&c);
    // stable_sort keeps declaration order among fields on the same spot; fields sharing a y1 order
    // by x1, so a row of PESEL boxes tabs left to right.
    std::stable_sort(fields.begin(), fields.end(), [](const FormControl* a, const FormControl* b) {
        return std::tie(a->box.y1, a->box.x1) < std::tie(b->box.y1, b->box.x1);
    });
    for (std::size_t i = 1; i < fields.size(); ++i)
        setTabOrder(fields[i - 1]->widget, fields[i]->widget);

    m_szablon = makeButton(QStringLiteral("Wczytaj szablon arkusza"), this,
                           QStringLiteral("WczytajSzablonButton"));
    m_ok = makeButton(QStringLiteral("OK"), this, QStringLiteral("OKButton"));
    m_anuluj = makeButton(QStringLiteral("Anuluj"), this, QStringLiteral("BitBtn1"));
    connect(m_szablon, &QPushButton::clicked, this, &TitlePageForm::WczytajSzablonButtonClick);
    connect(m_ok, &QPushButton::clicked, this, &TitlePageForm::OKButtonClick);
    connect(m_anuluj, &QPushButton::clicked, this, &TitlePageForm::AnulujButtonClick);

    // The load-template button sits at index 0 and the stretch at 1, which TFArkuszStr1b relies on
    // when it inserts its button at index 1.
    m_strip = new QHBoxLayout;
    m_strip->addWidget(m_szablon);
    m_strip->addStretch(1);
    m_strip->addWidget(m_ok);
    m_strip->addWidget(m_anuluj);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addWidget(canvas->scrollArea(), 1);
    main->addLayout(m_strip);
    canvas->scrollArea()->show();

    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width fits the page picture plus a vertical scroll bar and 40 pixels; the 700-pixel
    // height is only a start, as FormShow sets the real one.
    resize(layouts::kFormPictureWidth + scrollBar + 40, 700);
}

// Uses the full screen geometry, not the work area: on a 1080-pixel screen the page stands 20
// pixels below the top and is 980 tall, never below 200. Horizontal position and width are kept.
void TitlePageForm::FormShow() {
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->geometry();
        move(x(), area.y() + kTopGap);
        resize(width(), std::max(200, area.height() - kHeightMargin));
    }
    page(1)->scrollArea()->verticalScrollBar()->setValue(0);
}

void TitlePageForm::identityStep(const StudentIdentity& identity) {
    setText(titlepage::kName, identity.name());
    const QString ending = identity.titlePageEnding();
    setText(titlepage::kBornEnding, ending);
    setText(titlepage::kAdmittedEnding, ending);
    setText(titlepage::kEnteredEnding, ending);
    setText(titlepage::kBirthDay, identity.birthDay);
    setText(titlepage::kBirthYear, identity.birthYear);
    // Skipped when the page already has a town, so a town written in another case survives every
    // load.
    if (text(titlepage::kBirthTown).isEmpty())
        setText(titlepage::kBirthTown, identity.birthTown);
    // A PESEL from a damaged or foreign file may be longer than its eleven boxes: the rest
    // is not printed.
    for (int n = 1; n <= titlepage::kPeselBoxes; ++n)
        setText(titlepage::peselBox(n), identity.pesel.mid(n - 1, 1));
}

// Gives nullptr without a registry, or when the registered DaneSzkoly form is not a TFDaneSzkoly;
// callers then do nothing.
TFDaneSzkoly* TitlePageForm::templateDialog() const {
    return registry() ? dynamic_cast<TFDaneSzkoly*>(&registry()->form(FormId::DaneSzkoly))
                      : nullptr;
}

void TitlePageForm::WczytajSzablonButtonClick() {
    TFDaneSzkoly* dialog = templateDialog();
    if (!dialog)
        return;
    // Clearing first matters because loading sets only the fields named in the stored template;
    // without it, fields absent from the template would keep older text and be copied to the page.
    dialog->vFunClearFormData();
    if (!dialog->vFunLoadTemplate())
        return; // reported by the dialog; the page keeps what it holds
    for (const titlepage::TemplatePair& pair : titlepage::schoolPairs())
        setText(pair.pageName, dialog->text(pair.templateName));
}

void TitlePageForm::vFunSchoolDataToTemplate() {
    TFDaneSzkoly* dialog = templateDialog();
    if (!dialog)
        return;
    for (const titlepage::TemplatePair& pair : titlepage::schoolPairs())
        dialog->setText(pair.templateName, text(pair.pageName));
}

// Every field is overwritten, the read-only ones too; a name without a sample is emptied.
void TitlePageForm::vFunFillCalibSample() {
    for (const FormControl& c : controls())
        setText(c.name, titlepage::sampleText(c.name));
}

TFArkuszStr1b::TFArkuszStr1b(const FormInfo& info)
    : TitlePageForm(info, titlepage::Edition::Current) {
    m_loadOld = makeButton(QStringLiteral("Wczytaj dane ze starego arkusza"), this,
                           QStringLiteral("LoadDataFromOldPageButton"));
    connect(m_loadOld, &QPushButton::clicked, this, &TFArkuszStr1b::LoadDataFromOldPageButtonClick);
    // Index 1 puts the button right after the load-template button, ahead of the stretch, so both
    // stay at the left.
    strip()->insertWidget(1, m_loadOld);
}

void TFArkuszStr1b::LoadDataFromOldPageButtonClick() {
    if (!registry())
        return;
    // Reads the older page's form as it is held at this moment, so the values are whatever was
    // last loaded into it.
    const DocumentForm& older = registry()->form(FormId::ArkuszStr1);
    for (const titlepage::CopyPair& pair : titlepage::olderPageCopies())
        setText(pair.currentName, older.text(pair.olderName));
}

TFArkuszStr1::TFArkuszStr1(const FormInfo& info) : TitlePageForm(info, titlepage::Edition::Older) {}

std::unique_ptr<DocumentForm> makeTitlePage(const FormInfo& info) {
    return std::make_unique<TFArkuszStr1b>(info);
}

std::unique_ptr<DocumentForm> makeOlderTitlePage(const FormInfo& info) {
    return std::make_unique<TFArkuszStr1>(info);
}

} // namespace morv::forms
