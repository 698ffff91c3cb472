#pragma once
// Builds a form's named controls from description rows. The order of the calls is the form's
// declaration order, which every walk keeps, so a form's description table lists its controls
// exactly in that order: one call (or one row) per declared control.
#include "forms/document_form.h"

#include <QString>
#include <QStringList>
#include <span>

class QLabel;

namespace morv::forms {

class MemoEdit;
class StoredComboBox;
class StoredLineEdit;

struct ControlDesc {
    ControlKind kind;
    QString name{};      // empty only for a label that nothing draws by name
    int limit = 0;       // typing limit of an edit or combo (0: none of its own)
    QStringList items{}; // the items of a combo
    QString text{};      // a label's caption; the text an edit or combo starts with
    int page = 0;        // printed page of the control (0: none)
    layouts::Box box{};  // in page pixels; places the control on its page's canvas
};

class FormBuilder {
public:
    // Controls without a box are created inside `container` (the form itself when null) and
    // laid out by the form.
    explicit FormBuilder(DocumentForm& form, QWidget* container = nullptr);

    void setContainer(QWidget* container);

    // Each throws std::logic_error when the name is taken (letter case ignored), does not
    // match the kind, or the box lies on a page the form has not added.
    QWidget* add(const ControlDesc& desc);
    void addAll(std::span<const ControlDesc> descs);

    StoredLineEdit* edit(const QString& name, int limit = 0, int page = 0, layouts::Box box = {});
    StoredComboBox* combo(const QString& name, const QStringList& items, int limit = 0,
                          int page = 0, layouts::Box box = {});
    StoredComboBox* listCombo(const QString& name, const QStringList& items, int page = 0,
                              layouts::Box box = {});
    MemoEdit* memo(const QString& name, int page = 0, layouts::Box box = {});
    QLabel* label(const QString& name, const QString& caption, int page = 0, layouts::Box box = {});

private:
    QWidget* parentFor(const ControlDesc& desc) const;
    void place(QWidget* widget, const ControlDesc& desc) const;

    DocumentForm& m_form;
    QWidget* m_container;
};

} // namespace morv::forms
