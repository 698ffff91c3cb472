#include "forms/gradelist_form.h"

#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/gradelist_description.h"
#include "forms/layout_fields.h"
#include "forms/stored_widgets.h"
#include "forms/student_fields.h"
#include "forms/template_dialog.h"
#include "layouts/blank_painter.h"
#include "layouts/layout_set.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

namespace morv::forms {
namespace {

constexpr int kStripHeight = 44;  // the button strip with the form's margins
constexpr int kScreenMargin = 60; // the form is at least this much lower than the screen
constexpr int kLeaderGap = 6;     // page pixels between a subject's name and its leader

// The page as the screen shows it under the fields: the printed dotted lines, and a dotted
// leader from each subject's name to its grade, which only the screen shows.
layouts::Layout screenLayout(const layouts::Layout& printed) {
    layouts::Layout screen = printed;
    for (const gradelist::Leader& l : gradelist::leaders()) {
        const layouts::LayoutObject& name = layoutObject(printed, l.label);
        const layouts::LayoutObject& grade = layoutObject(printed, l.grade);
        const QFontMetrics fm(layouts::pageFont(name.fontName, name.fontSize, name.style));
        layouts::LayoutObject leader;
        leader.kind = layouts::LayoutObject::Kind::Dots;
        leader.box = {name.box.x1 + fm.horizontalAdvance(l.caption) + kLeaderGap, name.box.y1,
                      grade.box.x1 - kLeaderGap, name.box.y2 - 3};
        if (leader.box.x2 > leader.box.x1)
            screen.objects.append(leader);
    }
    return screen;
}

} // namespace

TFWywiadowka::TFWywiadowka(const FormInfo& info, Build build) : DocumentForm(info) {
    buildFrame(info.className);
    endConstruction(build);
}

void TFWywiadowka::buildFrame(const QString& formClass) {
    const layouts::Layout& layout = formLayout(formClass);

    PageCanvas* canvas = addPage(1, layouts::kPortraitPage);
    // Painted when the page is first seen: the form is created at start-up and often never
    // shown.
    canvas->setPainter([screen = screenLayout(layout),
                        picture = QPixmap()](QPainter& painter, const QRect& area) mutable {
        if (picture.size() != area.size()) {
            layouts::BlankOptions options;
            options.dottedLines = true;
            picture = QPixmap::fromImage(layouts::blankImage(screen, 1, area.size(), options));
        }
        painter.drawPixmap(area.topLeft(), picture);
    });

    addPartsOver(gradelist::declaration(), [this, &layout, canvas](ControlDesc desc) {
        const layouts::LayoutObject& o = layoutObject(layout, desc.name);
        desc.page = 1;
        desc.box = o.box;
        QWidget* w = FormBuilder(*this).add(desc);
        if (auto* label = qobject_cast<QLabel*>(w))
            styleLabel(label, o, canvas->scale());
        else
            styleField(w, o, canvas->scale());
    });
    addPart([this] { buildStrip(); });
}

void TFWywiadowka::buildStrip() {
    PageCanvas* canvas = page(1);
    // The name comes from the student-data dialog on every load.
    if (auto* name = findControl(gradelist::kNameField)->edit()) {
        name->setEnabled(false);
        name->setReadOnly(true);
    }

    // Tab follows the page: top to bottom, left to right.
    std::vector<const FormControl*> fields;
    for (const FormControl& c : controls()) {
        if (c.stored())
            fields.push_back(&c);
    }
    std::stable_sort(fields.begin(), fields.end(), [](const FormControl* a, const FormControl* b) {
        return std::tie(a->box.y1, a->box.x1) < std::tie(b->box.y1, b->box.x1);
    });
    for (std::size_t i = 1; i < fields.size(); ++i)
        setTabOrder(fields[i - 1]->widget, fields[i]->widget);

    m_szablon = makeButton(QStringLiteral("Wczytaj dane z szablonu"), this);
    m_szablon->setObjectName(QStringLiteral("SzablonButton"));
    m_ok = makeButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_anuluj = makeButton(QStringLiteral("Anuluj"), this);
    m_anuluj->setObjectName(QStringLiteral("AnulujButton"));
    connect(m_szablon, &QPushButton::clicked, this, &TFWywiadowka::SzablonButtonClick);
    connect(m_ok, &QPushButton::clicked, this, &TFWywiadowka::OKButtonClick);
    connect(m_anuluj, &QPushButton::clicked, this, &TFWywiadowka::AnulujButtonClick);

    auto* strip = new QHBoxLayout;
    strip->addWidget(m_szablon);
    strip->addStretch(1);
    strip->addWidget(m_ok);
    strip->addWidget(m_anuluj);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addWidget(canvas->scrollArea(), 1);
    main->addLayout(strip);
    canvas->scrollArea()->show();

    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    setFixedSize(layouts::kFormPictureWidth + scrollBar + 40, 700);
}

void TFWywiadowka::fitToScreen() {
    // The whole page when the screen is high enough, else as much as fits; the user scrolls.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const int wanted = page(1)->height() + 2 * page(1)->scrollArea()->frameWidth() + kStripHeight;
    setFixedHeight(std::max(200, std::min(wanted, area.height() - kScreenMargin)));
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void TFWywiadowka::showEvent(QShowEvent* event) {
    DocumentForm::showEvent(event);
    if (!event->spontaneous())
        fitToScreen();
}

void TFWywiadowka::identityStep(const StudentIdentity& identity) {
    setText(gradelist::kNameField, identity.name());
}

TFDaneSzkoly* TFWywiadowka::templateDialog() const {
    return registry() ? dynamic_cast<TFDaneSzkoly*>(&registry()->form(FormId::DaneSzkoly))
                      : nullptr;
}

void TFWywiadowka::SzablonButtonClick() {
    TFDaneSzkoly* dialog = templateDialog();
    if (!dialog)
        return;
    if (!dialog->vFunLoadTemplate())
        return; // reported by the dialog; the form keeps what it holds
    for (const gradelist::TemplatePair& pair : gradelist::templatePairs())
        setText(pair.formName, dialog->text(pair.templateName));
}

void TFWywiadowka::vFunFillCalibSample() {
    for (const FormControl& c : controls()) {
        if (c.stored())
            setText(c.name, gradelist::sampleText(c.name));
    }
}

std::unique_ptr<DocumentForm> makeGradeList(const FormInfo& info) {
    return std::make_unique<TFWywiadowka>(info, DocumentForm::Build::InParts);
}

} // namespace morv::forms
