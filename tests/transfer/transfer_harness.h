#pragma once
// The forms a transfer test works on: the program's real forms, and helpers that seed every
// stored control with a text naming it, snapshot every form and compare two snapshots.
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/memo_lines.h"
#include "transfer/certificate_transfers.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace morv::test {

using namespace morv::forms;

// One registry with the transfers installed, shared by the tests of a program.
struct TransferForms {
    FormRegistry forms;
    transfer::CertificateTransfers transfers{forms};
    TransferForms() { forms.setSheetTransfer(&transfers); }
};

inline std::unique_ptr<TransferForms>& transferFormsSlot() {
    static std::unique_ptr<TransferForms> slot;
    return slot;
}

inline TransferForms& transferForms() {
    auto& slot = transferFormsSlot();
    if (!slot)
        slot = std::make_unique<TransferForms>();
    return *slot;
}

class TransferFormsEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { transferFormsSlot().reset(); }
};
inline ::testing::Environment* const kTransferFormsEnvironment =
    ::testing::AddGlobalTestEnvironment(new TransferFormsEnvironment);

// "<instance>:<control>" → the control's text.
using Snapshot = std::map<QString, QString>;

inline QString key(const DocumentForm& form, const QString& control) {
    return form.objectName() + QLatin1Char(':') + control;
}

inline Snapshot snapshot(const FormRegistry& forms) {
    Snapshot s;
    for (const DocumentForm* f : forms.walk())
        for (const FormControl& c : f->controls())
            if (c.stored())
                s[key(*f, c.name)] = c.kind == ControlKind::Memo
                                         ? memo::lines(f->text(c.name)).join(u'\n') // logical lines
                                         : f->text(c.name);
    return s;
}

// Every stored control holds a text naming it; a memo two such lines. A fixed list keeps its
// choice (it cannot hold a free text).
inline void seedAll(FormRegistry& forms) {
    for (DocumentForm* f : forms.walk())
        for (const FormControl& c : f->controls()) {
            if (c.kind == ControlKind::Memo)
                f->setText(c.name, key(*f, c.name) + QStringLiteral(" a\n") + key(*f, c.name) +
                                       QStringLiteral(" b"));
            else if (c.kind == ControlKind::Edit || c.kind == ControlKind::Combo)
                f->setText(c.name, key(*f, c.name));
        }
}

// The entries of `after` that differ from `before` (both hold the same keys).
inline Snapshot changed(const Snapshot& before, const Snapshot& after) {
    Snapshot d;
    for (const auto& [k, v] : after)
        if (before.at(k) != v)
            d[k] = v;
    return d;
}

} // namespace morv::test
