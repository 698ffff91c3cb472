#include "forms/form_builder.h"

#include "forms/stored_widgets.h"

#include <QLabel>
#include <memory>
#include <stdexcept>

namespace morv::forms {

FormBuilder::FormBuilder(DocumentForm& form, QWidget* container)
    : m_form(form), m_container(container ? container : &form) {}

void FormBuilder::setContainer(QWidget* container) {
    m_container = container ? container : &m_form;
}

QWidget* FormBuilder::parentFor(const ControlSpec& spec) const {
    if (!spec.box.isValid())
        return m_container;
    PageCanvas* canvas = m_form.page(spec.page);
    if (!canvas)
        throw std::logic_error("control placed on a page the form has not added: " +
                               spec.name.toStdString());
    return canvas;
}

void FormBuilder::place(QWidget* widget, const ControlSpec& spec) const {
    if (spec.box.isValid())
        widget->setGeometry(m_form.page(spec.page)->mapBox(spec.box));
}

QWidget* FormBuilder::add(const ControlSpec& spec) {
    QWidget* parent = parentFor(spec);
    std::unique_ptr<QWidget> owned;
    switch (spec.kind) {
    case ControlKind::Edit: {
        auto w = std::make_unique<StoredLineEdit>(spec.limit);
        w->setText(spec.text);
        owned = std::move(w);
        break;
    }
    case ControlKind::Combo:
    case ControlKind::ListCombo: {
        const bool editable = spec.kind == ControlKind::Combo;
        auto w = std::make_unique<StoredComboBox>(editable, spec.items, spec.limit);
        if (!spec.text.isEmpty())
            w->setStoredText(spec.text);
        owned = std::move(w);
        break;
    }
    case ControlKind::Memo: {
        auto w = std::make_unique<MemoEdit>();
        w->setTabChangesFocus(true);
        owned = std::move(w);
        break;
    }
    case ControlKind::Label: {
        auto w = std::make_unique<QLabel>();
        w->setTextFormat(Qt::PlainText);
        w->setText(spec.text);
        owned = std::move(w);
        break;
    }
    }
    QWidget* widget = owned.get();
    if (spec.kind != ControlKind::Label || !spec.name.isEmpty())
        m_form.registerControl({spec.name, spec.kind, widget, spec.page, spec.box});
    widget->setParent(parent);
    owned.release(); // owned by its parent widget from here on
    place(widget, spec);
    return widget;
}

void FormBuilder::addAll(std::span<const ControlSpec> specs) {
    for (const ControlSpec& spec : specs)
        add(spec);
}

StoredLineEdit* FormBuilder::edit(const QString& name, int limit, int page, PageBox box) {
    return static_cast<StoredLineEdit*>(add({ControlKind::Edit, name, limit, {}, {}, page, box}));
}

StoredComboBox* FormBuilder::combo(const QString& name, const QStringList& items, int limit,
                                   int page, PageBox box) {
    return static_cast<StoredComboBox*>(
        add({ControlKind::Combo, name, limit, items, {}, page, box}));
}

StoredComboBox* FormBuilder::listCombo(const QString& name, const QStringList& items, int page,
                                       PageBox box) {
    return static_cast<StoredComboBox*>(
        add({ControlKind::ListCombo, name, 0, items, {}, page, box}));
}

MemoEdit* FormBuilder::memo(const QString& name, int page, PageBox box) {
    return static_cast<MemoEdit*>(add({ControlKind::Memo, name, 0, {}, {}, page, box}));
}

QLabel* FormBuilder::label(const QString& name, const QString& caption, int page, PageBox box) {
    return static_cast<QLabel*>(add({ControlKind::Label, name, 0, {}, caption, page, box}));
}

} // namespace morv::forms
