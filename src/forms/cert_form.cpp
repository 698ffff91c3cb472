/*
 * Builds and runs the certificate form for one cert::Variant. buildFrame adds three portrait pages
 * whose blank picture is painted only when first needed, then queues the variables in declaration
 * order, then the fixed texts, then buildStrip, which sets the Tab order and adds the button
 * strip. The variant held in m_variant drives every later step, from the fields created to the
 * school fields exchanged with the TFDaneSzkoly dialog found through the registry. Extended-scope
 * remarks are given their blank at three moments: after clearing, after loading and before OK.
 * FormShow stretches the window to the screen's height and centres it.
 */
#include "forms/cert_form.h"

#include "forms/cert_samples.h"
#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/layout_fields.h"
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

// Subtracted from the screen height in FormShow: on a 1080-pixel screen the form is 1030 pixels
// high, and centring leaves 25 pixels above and below it.
constexpr int kFormHeightMargin = 50; // the form is this much lower than the screen

} // namespace

// The picture width plus room for a vertical scroll bar and a 40-pixel margin, so the page is not
// clipped when its scroll area shows a bar; reading the style's metric makes the width follow the
// platform's bar size.
int certificateFormWidth() {
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return layouts::kFormPictureWidth + scrollBar + 40;
}

CertificateForm::CertificateForm(const FormInfo& info, const cert::Variant& variant, Build build)
    : DocumentForm(info), m_variant(variant) {
    // The frame only adds the tabs and queues the parts; endConstruction receives the build mode
    // the constructor was given.
    buildFrame();
    endConstruction(build);
}

void CertificateForm::buildFrame() {
    const layouts::Layout& layout = formLayout(m_variant.className);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    for (int p = 1; p <= 3; ++p) {
        // Each page gets a portrait canvas whose scroll area becomes one tab, so tab index p - 1
        // shows page p.
        PageCanvas* canvas = addPage(p, layouts::kPortraitPage);
        // The picture of the blank is painted when the page is first seen: most forms are
        // never shown, and every form is created at start-up.
        canvas->setPainter([&layout, p, picture = QPixmap()](QPainter& painter,
                                                             const QRect& area) mutable {
            // The pixmap is captured by value and lives in the painter; it starts empty, so the
            // first paint always builds it, and after that it is rebuilt only when the painted
            // area's size changes.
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
    addPartsOver(cert::declarationOrder(m_variant), [this, &layout](const QString& shortName) {
        const cert::Field* f = cert::findField(shortName);
        // A short name in the declaration order without a description stops construction with an
        // exception, since the field would have no kind, limit or page.
        if (!f)
            throw std::logic_error("undescribed certificate variable " + shortName.toStdString());
        const QString name = f->controlName();
        ControlDesc spec{f->combo ? ControlKind::Combo : ControlKind::Edit,
                         name,
                         f->limit,
                         cert::scaleItems(f->scale),
                         f->designText,
                         f->page(),
                         layoutObject(layout, name).box};
        QWidget* w = FormBuilder(*this).add(spec);
        // The disabled and readOnly flags are applied after creation; read-only reaches only line
        // edits, so a combo ignores it.
        w->setEnabled(!f->disabled);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(f->readOnly);
        // Font and geometry follow the layout object of the same name, scaled by the canvas of the
        // field's own page.
        styleField(w, *layout.find(name), page(f->page())->scale());
    });
    addPartsOver(cert::labels(m_variant), [this, &layout](const cert::Label& l) {
        auto* label =
            static_cast<QLabel*>(FormBuilder(*this).add({ControlKind::Label,
                                                         l.name,
                                                         0,
                                                         {},
                                                         l.text,
                                                         l.page(),
                                                         layoutObject(layout, l.name).box}));
        styleLabel(label, *layout.find(l.name), page(l.page())->scale());
    });
    // The strip is queued last because its Tab order walks controls(), which holds the fields only
    // once their parts have been built.
    addPart([this] { buildStrip(); });
}

void CertificateForm::buildStrip() {
    // The stored order is not the order of the page: Tab follows the page, top to bottom and
    // left to right.
    std::vector<const FormControl*> fields;
    // Only stored controls enter the Tab chain; the fixed-text labels never do.
    for (const FormControl& c : controls()) {
        if (c.stored())
            fields.push_back(&c);
    }
    // Sorted by page, then top edge, then left edge: on page 1 a field at y 100, x 300 comes
    // before one at y 100, x 500, and both come before any page-2 field. stable_sort keeps
    // declaration order for equal corners.
    std::stable_sort(fields.begin(), fields.end(), [](const FormControl* a, const FormControl* b) {
        return std::tie(a->page, a->box.y1, a->box.x1) < std::tie(b->page, b->box.y1, b->box.x1);
    });
    // Chaining each neighbour pair makes Tab walk the sorted list; with fewer than two fields
    // nothing is chained.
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

    // The width is fixed to fit the picture; 700 is only a starting height until FormShow fits it
    // to the screen.
    setFixedWidth(certificateFormWidth());
    resize(certificateFormWidth(), 700);
}

void CertificateForm::vFunClearFormData() {
    // The base empties the variables first, so the blanks added next are not cleared again.
    DocumentForm::vFunClearFormData();
    vFunBlankEmptyZakRoz();
}

void CertificateForm::vFunFillCalibSample() {
    for (const FormControl& c : controls()) {
        if (c.stored())
            setText(c.name, cert::sampleText(c.name));
    }
}

void CertificateForm::vFunBlankEmptyZakRoz() {
    for (const FormControl& c : controls()) {
        // Only edits are checked. A single blank already counts as non-empty, so repeated calls
        // change nothing.
        if (c.edit() && c.name.contains(cert::kExtendedScopeMarker) && c.edit()->text().isEmpty())
            c.edit()->setText(QStringLiteral(" "));
    }
}

void CertificateForm::identityStep(const StudentIdentity& identity) {
    // Overwrites the five identity fields with the dialog's values, whatever the stored rows held.
    setText(cert::kNameField, identity.name());
    setText(cert::kBirthDateField, identity.birthDate());
    setText(cert::kBirthTownField, identity.birthTown);
    setText(cert::kPeselField, identity.pesel);
    setText(cert::kNumberField, identity.certificateNumber);
    for (const QString& ending : cert::endingFields())
        setText(ending, identity.certificateEnding()); // a form without the field skips it
}

TFDaneSzkoly* CertificateForm::templateDialog() const {
    // Without a registry, or when the registered DaneSzkoly form is not a TFDaneSzkoly, the cast
    // yields null and both template actions do nothing.
    return registry() ? dynamic_cast<TFDaneSzkoly*>(&registry()->form(FormId::DaneSzkoly))
                      : nullptr;
}

void CertificateForm::vFunSchoolDataToTemplate() {
    TFDaneSzkoly* dialog = templateDialog();
    if (!dialog)
        return;
    // Only the variant's pairs are copied, so the dialog's other fields keep their text.
    for (const cert::TemplatePair& pair : cert::templatePairs(m_variant))
        dialog->setText(pair.templateName, text(pair.certificateName));
}

void CertificateForm::LoadSchoolDataButtonClick() {
    TFDaneSzkoly* dialog = templateDialog();
    if (!dialog)
        return;
    // Clearing first means a field absent from the template ends up empty instead of keeping the
    // value of an earlier load.
    dialog->vFunClearFormData();
    if (!dialog->vFunLoadTemplate())
        return; // reported by the dialog; the form keeps what it holds
    // The reverse of vFunSchoolDataToTemplate, run only after the template has loaded.
    for (const cert::TemplatePair& pair : cert::templatePairs(m_variant))
        setText(pair.certificateName, dialog->text(pair.templateName));
}

void CertificateForm::OKButtonClick() {
    // The blanks are set before the base OK, so they are what the base handler takes from the
    // form.
    vFunBlankEmptyZakRoz();
    DocumentForm::OKButtonClick();
}

void CertificateForm::FormShow() {
    // Falls back to the primary screen while the form is not yet on one; with no screen at all the
    // size stays as it is.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->geometry();
    // Only the height follows the screen; the width remains certificateFormWidth(), and the move
    // centres the window on both axes.
    resize(width(), area.height() - kFormHeightMargin);
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

} // namespace morv::forms
