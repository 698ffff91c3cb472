#pragma once
// The forms a transfer test works on: the program's real forms, with small stand-ins for the
// record-sheet pages that the forms library does not provide yet (built from the pages' control
// lists), and helpers that seed every stored control with a text naming it, snapshot every
// form and compare two snapshots.
#include "forms/document_form.h"
#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/memo_lines.h"
#include "transfer/certificate_transfers.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace morv::test {

using namespace morv::forms;

// The stored controls of a record-sheet page, as its description lists them.
struct PageControls {
    QStringList edits, combos, memos;
};

inline QStringList numberedNames(const QString& pattern, int first, int last) {
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << pattern.arg(i);
    return out;
}

inline QStringList perColumn(const QString& pattern, int columns) {
    return numberedNames(pattern, 1, columns);
}

// Rows × columns: pattern takes the row, then the column digit.
inline QStringList grid(const QString& pattern, int firstRow, int lastRow, int columns) {
    QStringList out;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = 1; c <= columns; ++c)
            out << pattern.arg(r).arg(c);
    return out;
}

inline PageControls currentClassPage(int columns) {
    PageControls p;
    const QString col = columns == 1 ? QString() : QStringLiteral("%2");
    for (const char* head :
         {"Klasa%1", "Rok%1", "NrDziennika%1", "GodzOpuszczoneOgolem%1", "OpuszczoneNieusp%1"})
        p.edits << perColumn(QStringLiteral("ZMIENNA_%1_DATA_EDIT").arg(QLatin1String(head)),
                             columns);
    p.edits << numberedNames(QStringLiteral("ZMIENNA_EduOpis%1_DATA_EDIT"), 1, 33)
            << numberedNames(QStringLiteral("ZMIENNA_PrzedUzupOpis%1_DATA_EDIT"), 1, 2)
            << numberedNames(QStringLiteral("ZMIENNA_DodEduOpis%1_DATA_EDIT"), 1, 2);
    p.combos << perColumn(QStringLiteral("ZMIENNA_ZachowanieOcn%1_DATA_COMBOBOX"), columns)
             << perColumn(QStringLiteral("ZMIENNA_ReligiaOcn%1_DATA_COMBOBOX"), columns);
    for (const char* stem : {"EduOcn", "PrzedUzupOcn", "DodEduOcn"}) {
        const int rows = QLatin1String(stem) == QLatin1String("EduOcn") ? 33 : 2;
        if (columns == 1)
            p.combos << numberedNames(QStringLiteral("ZMIENNA_%1%2_DATA_COMBOBOX")
                                          .arg(QLatin1String(stem), QStringLiteral("%1")),
                                      1, rows);
        else
            p.combos << grid(
                QStringLiteral("ZMIENNA_%1%2%3_DATA_COMBOBOX")
                    .arg(QLatin1String(stem), QStringLiteral("%1"), QStringLiteral("%2")),
                1, rows, columns);
    }
    for (const char* memo :
         {"Szczegolne%1", "InfoOEgzaminach%1", "DataUchwaly%1", "InfoOEgazminach%1"})
        p.memos << perColumn(QStringLiteral("ZMIENNA_%1_DATA_MEMO").arg(QLatin1String(memo)),
                             columns);
    return p;
}

inline PageControls olderGradePage(bool headings) {
    PageControls p;
    for (const char* head :
         {"RokSzkolny%1", "Klasa%1", "NrDziennika%1", "Zachowanie%1", "Religia%1"})
        p.edits << perColumn(QStringLiteral("ZMIENNA_%1_DATA_EDIT").arg(QLatin1String(head)), 4);
    if (headings)
        p.edits << perColumn(QStringLiteral("ZMIENNA_WynKlasyfikacji%1_DATA_EDIT"), 4);
    p.edits << numberedNames(QStringLiteral("ZMIENNA_EduOpis%1_DATA_EDIT"), 1, 28)
            << grid(QStringLiteral("ZMIENNA_EduOcn%1%2_DATA_EDIT"), 1, 28, 4);
    return p;
}

inline PageControls olderContinuationPage() {
    PageControls p;
    p.edits << numberedNames(QStringLiteral("ZMIENNA_EduOpis%1_DATA_EDIT"), 29, 39)
            << grid(QStringLiteral("ZMIENNA_EduOcn%1%2_DATA_EDIT"), 29, 39, 4)
            << numberedNames(QStringLiteral("ZMIENNA_DodEduOpis%1_DATA_EDIT"), 1, 3)
            << grid(QStringLiteral("ZMIENNA_DodEduOcn%1%2_DATA_EDIT"), 1, 3, 4)
            << perColumn(QStringLiteral("ZMIENNA_OpuszczoneOgolem%1_DATA_EDIT"), 4)
            << perColumn(QStringLiteral("ZMIENNA_OpuszczoneNieusp%1_DATA_EDIT"), 4);
    for (const char* memo : {"Szczegolne%1", "Egzaminy%1", "Uchwala%1"})
        p.memos << perColumn(QStringLiteral("ZMIENNA_%1_DATA_MEMO").arg(QLatin1String(memo)), 4);
    return p;
}

// The record-sheet pages the transfers write, with their control lists.
inline const std::map<QString, PageControls>& sheetPages() {
    static const std::map<QString, PageControls> pages{
        {QStringLiteral("TFArkuszStr2b"), currentClassPage(1)},
        {QStringLiteral("TFArkuszStr3b"), currentClassPage(1)},
        {QStringLiteral("TFArkuszStr4b"), currentClassPage(1)},
        {QStringLiteral("TFArkuszStr5b"), currentClassPage(2)},
        {QStringLiteral("TFArkuszStr2"), olderGradePage(false)},
        {QStringLiteral("TFArkuszStr4"), olderGradePage(true)},
        {QStringLiteral("TFArkuszStr6"), olderGradePage(true)},
        {QStringLiteral("TFArkuszStr3"), olderContinuationPage()},
        {QStringLiteral("TFArkuszStr5"), olderContinuationPage()},
        {QStringLiteral("TFArkuszStr7"), olderContinuationPage()},
    };
    return pages;
}

class StandInPage final : public DocumentForm {
public:
    StandInPage(const FormInfo& info, const PageControls& controls) : DocumentForm(info) {
        FormBuilder b(*this);
        for (const QString& n : controls.edits)
            b.edit(n);
        for (const QString& n : controls.combos)
            b.combo(n, {QStringLiteral("celujący"), QStringLiteral("dobry")}, 40);
        for (const QString& n : controls.memos)
            b.memo(n);
    }
};

// Stand-ins for the pages that the forms library does not build.
inline FormFactories standInPages() {
    FormFactories out;
    for (const auto& [cls, controls] : sheetPages()) {
        if (formCatalogue().count(cls))
            continue;
        const PageControls* c = &controls;
        out[cls] = [c](const FormInfo& info) { return std::make_unique<StandInPage>(info, *c); };
    }
    return out;
}

// One registry with the transfers installed, shared by the tests of a program.
struct TransferForms {
    FormRegistry forms{standInPages()};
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
