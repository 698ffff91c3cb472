/*
 * Turns control descriptions into widgets on a form. add() first picks the parent: the builder's
 * container for a control without a valid box, or the canvas of the control's page when it has
 * one. It then creates the widget for the kind, registers it with the form under its name,
 * reparents it and places it on its page. The typed helpers each fill one description and cast
 * add()'s result to the class that add() creates for that kind.
 */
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

QWidget* FormBuilder::parentFor(const ControlDesc& desc) const {
    // This check throws before any widget exists, so a control on a page the form never added
    // leaves nothing behind.
    if (!desc.box.isValid())
        return m_container;
    PageCanvas* canvas = m_form.page(desc.page);
    if (!canvas)
        throw std::logic_error("control placed on a page the form has not added: " +
                               desc.name.toStdString());
    return canvas;
}

void FormBuilder::place(QWidget* widget, const ControlDesc& desc) const {
    if (desc.box.isValid())
        widget->setGeometry(m_form.page(desc.page)->mapBox(desc.box));
}

QWidget* FormBuilder::add(const ControlDesc& desc) {
    QWidget* parent = parentFor(desc);
    std::unique_ptr<QWidget> owned;
    switch (desc.kind) {
    case ControlKind::Edit: {
        auto w = std::make_unique<StoredLineEdit>(desc.limit);
        w->setText(desc.text);
        owned = std::move(w);
        break;
    }
    case ControlKind::Combo:
    case ControlKind::ListCombo: {
        const bool editable = desc.kind == ControlKind::Combo;
        auto w = std::make_unique<StoredComboBox>(editable, desc.items, desc.limit);
        // An empty start text leaves the combo as its constructor made it.
        if (!desc.text.isEmpty())
            w->setStoredText(desc.text);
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
        w->setText(desc.text);
        owned = std::move(w);
        break;
    }
    }
    QWidget* widget = owned.get();
    // Only an unnamed label skips registration, so it can never be found or drawn by name.
    if (desc.kind != ControlKind::Label || !desc.name.isEmpty())
        m_form.registerControl({desc.name, desc.kind, widget, desc.page, desc.box});
    widget->setParent(parent);
    owned.release(); // owned by its parent widget from here on
    place(widget, desc);
    return widget;
}

void FormBuilder::addAll(std::span<const ControlDesc> descs) {
    for (const ControlDesc& desc : descs)
        add(desc);
}

StoredLineEdit* FormBuilder::edit(const QString& name, int limit, int page, layouts::Box box) {
    return static_cast<StoredLineEdit*>(add({ControlKind::Edit, name, limit, {}, {}, page, box}));
}

StoredComboBox* FormBuilder::combo(const QString& name, const QStringList& items, int limit,
                                   int page, layouts::Box box) {
    return static_cast<StoredComboBox*>(
        add({ControlKind::Combo, name, limit, items, {}, page, box}));
}

StoredComboBox* FormBuilder::listCombo(const QString& name, const QStringList& items, int page,
                                       layouts::Box box) {
    // A fixed list gets limit 0, meaning it has no typing limit of its own.
    return static_cast<StoredComboBox*>(
        add({ControlKind::ListCombo, name, 0, items, {}, page, box}));
}

MemoEdit* FormBuilder::memo(const QString& name, int page, layouts::Box box) {
    return static_cast<MemoEdit*>(add({ControlKind::Memo, name, 0, {}, {}, page, box}));
}

QLabel* FormBuilder::label(const QString& name, const QString& caption, int page,
                           layouts::Box box) {
    return static_cast<QLabel*>(add({ControlKind::Label, name, 0, {}, caption, page, box}));
}

} // namespace morv::forms
