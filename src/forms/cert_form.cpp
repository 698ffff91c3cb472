#include "forms/cert_form.h"

#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/stored_widgets.h"
#include "forms/student_fields.h"
#include "forms/template_dialog.h"
#include "layouts/blank_painter.h"
#include "layouts/layout_set.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

namespace morv::forms {
namespace {

constexpr int kFormHeightMargin = 50; // the form is this much lower than the screen

const layouts::Layout& layoutOf(const cert::Variant& variant) {
    const layouts::LayoutSet& set = layouts::builtinLayouts();
    const layouts::Layout* layout = set.ok() ? set.find(variant.layoutTable) : nullptr;
    if (!layout)
        throw std::logic_error("no layout " + variant.layoutTable.toStdString() + ": " +
                               set.error().toStdString());
    return *layout;
}

PageBox boxOf(const layouts::Layout& layout, const QString& name) {
    const layouts::LayoutObject* o = layout.find(name);
    if (!o)
        throw std::logic_error("no box in layout " + layout.table.toStdString() + " for " +
                               name.toStdString());
    return {o->box.x1, o->box.y1, o->box.x2, o->box.y2};
}

Qt::Alignment alignmentOf(int align) {
    switch (align) {
    case layouts::AlignCentre:
        return Qt::AlignHCenter;
    case layouts::AlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// The printed font of an object, scaled onto the form's picture.
QFont screenFont(const layouts::LayoutObject& o, double scale) {
    QFont font = layouts::pageFont(o.fontName, o.fontSize, o.style);
    font.setPixelSize(std::max(7, int(std::lround(font.pixelSize() * scale))));
    return font;
}

// Fields look like filled-in lines of the blank: no frame, a faint tint that shows where to
// type, the printed font and alignment. (A palette, not a style sheet: a style sheet over some
// two thousand controls would slow the start-up down noticeably.)
QPalette fieldPalette(const QPalette& base) {
    QPalette pal = base;
    pal.setColor(QPalette::Base, QColor(255, 252, 214, 170));
    pal.setColor(QPalette::Button, QColor(255, 252, 214));
    pal.setColor(QPalette::Text, QColor(16, 16, 16));
    pal.setColor(QPalette::ButtonText, QColor(16, 16, 16));
    pal.setColor(QPalette::Disabled, QPalette::Base, QColor(225, 230, 226, 150));
    pal.setColor(QPalette::Disabled, QPalette::Button, QColor(225, 230, 226));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(32, 32, 32));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(32, 32, 32));
    return pal;
}

void styleField(QWidget* w, const layouts::LayoutObject& o, double scale) {
    w->setFont(screenFont(o, scale));
    w->setPalette(fieldPalette(w->palette()));
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setAlignment(alignmentOf(o.align) | Qt::AlignVCenter);
        e->setTextMargins(0, 0, 0, 0);
        e->setFrame(false);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setFrame(false);
        if (QLineEdit* e = c->lineEdit())
            e->setAlignment(alignmentOf(o.align) | Qt::AlignVCenter);
    }
}

void styleLabel(QLabel* label, const layouts::LayoutObject& o, double scale) {
    label->setFont(screenFont(o, scale));
    label->setAlignment(alignmentOf(o.align) | Qt::AlignVCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(30, 30, 30));
    label->setPalette(pal);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Printed texts are never cut: a text wider than its box spills out as its alignment says.
    QRect g = label->geometry();
    const int need = QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2;
    if (need > g.width()) {
        const int extra = need - g.width();
        if (o.align == layouts::AlignCentre)
            g.adjust(-extra / 2, 0, extra - extra / 2, 0);
        else if (o.align == layouts::AlignRight)
            g.adjust(-extra, 0, 0, 0);
        else
            g.adjust(0, 0, extra, 0);
        label->setGeometry(g);
    }
    label->lower();
}

} // namespace

int certificateFormWidth() {
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return kFormPictureWidth + scrollBar + 40;
}

CertificateForm::CertificateForm(const FormInfo& info, const cert::Variant& variant)
    : DocumentForm(info), m_variant(variant) {
    build();
}

void CertificateForm::build() {
    const layouts::Layout& layout = layoutOf(m_variant);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    for (int p = 1; p <= 3; ++p) {
        PageCanvas* canvas = addPage(p, kPortraitPage);
        // The picture of the blank is painted when the page is first seen: most forms are
        // never shown, and every form is created at start-up.
        canvas->setPainter([&layout, p, picture = QPixmap()](QPainter& painter,
                                                             const QRect& area) mutable {
            if (picture.size() != area.size()) {
                layouts::BlankOptions options;
                options.dottedLines = true; // the guide lines under the fields
                picture = QPixmap::fromImage(layouts::blankImage(layout, p, area.size(), options));
            }
            painter.drawPixmap(area.topLeft(), picture);
        });
        m_tabs->addTab(canvas->scrollArea(), QStringLiteral("Strona %1").arg(p));
        canvas->scrollArea()->show();
    }

    // The variables in declaration order, then the fixed texts.
    FormBuilder builder(*this);
    for (const QString& shortName : cert::declarationOrder(m_variant)) {
        const cert::Field* f = cert::findField(shortName);
        if (!f)
            throw std::logic_error("undescribed certificate variable " + shortName.toStdString());
        const QString name = f->controlName();
        ControlDesc spec{f->combo ? ControlKind::Combo : ControlKind::Edit,
                         name,
                         f->limit,
                         cert::scaleItems(f->scale),
                         f->designText,
                         f->page(),
                         boxOf(layout, name)};
        QWidget* w = builder.add(spec);
        w->setEnabled(!f->disabled);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(f->readOnly);
        styleField(w, *layout.find(name), page(f->page())->scale());
    }
    for (const cert::Label& l : cert::labels(m_variant)) {
        auto* label = static_cast<QLabel*>(builder.add(
            {ControlKind::Label, l.name, 0, {}, l.text, l.page(), boxOf(layout, l.name)}));
        styleLabel(label, *layout.find(l.name), page(l.page())->scale());
    }

    // The stored order is not the order of the page: Tab follows the page, top to bottom and
    // left to right.
    std::vector<const FormControl*> fields;
    for (const FormControl& c : controls()) {
        if (c.stored())
            fields.push_back(&c);
    }
    std::stable_sort(fields.begin(), fields.end(), [](const FormControl* a, const FormControl* b) {
        return std::tie(a->page, a->box.y1, a->box.x1) < std::tie(b->page, b->box.y1, b->box.x1);
    });
    for (std::size_t i = 1; i < fields.size(); ++i)
        setTabOrder(fields[i - 1]->widget, fields[i]->widget);

    m_loadSchoolData = makeButton(QStringLiteral("Załaduj szablon danych szkoły"), this,
                                  QStringLiteral("LoadSchoolDataButton"));
    m_ok = makeButton(QStringLiteral("OK"), this, QStringLiteral("OKButton"));
    m_cancel = makeButton(QStringLiteral("Anuluj"), this, QStringLiteral("CancelButton"));
    connect(m_loadSchoolData, &QPushButton::clicked, this,
            &CertificateForm::LoadSchoolDataButtonClick);
    connect(m_ok, &QPushButton::clicked, this, &CertificateForm::OKButtonClick);
    connect(m_cancel, &QPushButton::clicked, this, &CertificateForm::CancelButtonClick);

    auto* strip = new QHBoxLayout;
    strip->addWidget(m_loadSchoolData);
    strip->addStretch(1);
    strip->addWidget(m_ok);
    strip->addWidget(m_cancel);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addWidget(m_tabs, 1);
    main->addLayout(strip);

    setFixedWidth(certificateFormWidth());
    resize(certificateFormWidth(), 700);
}

void CertificateForm::vFunClearFormData() {
    DocumentForm::vFunClearFormData();
    vFunBlankEmptyZakRoz();
}

void CertificateForm::vFunLoadFormData(const CertDataList& rows) {
    DocumentForm::vFunLoadFormData(rows);
    vFunBlankEmptyZakRoz();
}

void CertificateForm::vFunBlankEmptyZakRoz() {
    for (const FormControl& c : controls()) {
        if (c.edit() && c.name.contains(cert::kExtendedScopeMarker) && c.edit()->text().isEmpty())
            c.edit()->setText(QStringLiteral(" "));
    }
}

void CertificateForm::identityStep(const StudentIdentity& identity) {
    setText(cert::kNameField, identity.name());
    setText(cert::kBirthDateField, identity.birthDate());
    setText(cert::kBirthTownField, identity.birthTown);
    setText(cert::kPeselField, identity.pesel);
    setText(cert::kNumberField, identity.certificateNumber);
    for (const QString& ending : cert::endingFields())
        setText(ending, identity.certificateEnding()); // a form without the field skips it
}

TFDaneSzkoly* CertificateForm::templateDialog() const {
    return registry() ? dynamic_cast<TFDaneSzkoly*>(&registry()->form(FormId::DaneSzkoly))
                      : nullptr;
}

void CertificateForm::vFunSchoolDataToTemplate() {
    TFDaneSzkoly* dialog = templateDialog();
    if (!dialog)
        return;
    for (const cert::TemplatePair& pair : cert::templatePairs(m_variant))
        dialog->setText(pair.templateName, text(pair.certificateName));
}

void CertificateForm::LoadSchoolDataButtonClick() {
    TFDaneSzkoly* dialog = templateDialog();
    if (!dialog)
        return;
    dialog->vFunClearFormData();
    if (!dialog->vFunLoadTemplate())
        return; // reported by the dialog; the form keeps what it holds
    for (const cert::TemplatePair& pair : cert::templatePairs(m_variant))
        setText(pair.certificateName, dialog->text(pair.templateName));
}

void CertificateForm::OKButtonClick() {
    vFunBlankEmptyZakRoz();
    DocumentForm::OKButtonClick();
}

void CertificateForm::FormShow() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->geometry();
    resize(width(), area.height() - kFormHeightMargin);
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

} // namespace morv::forms
