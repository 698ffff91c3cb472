#pragma once
// The certificate → record-sheet transfers the program installs in its form registry: the
// record-sheet pages' "Wczytaj dane z wybranego świadectwa" buttons reach them through
// FormRegistry::sheetTransfer().
#include "forms/sheet_transfer.h"

namespace morv::forms {
class FormRegistry;
}

namespace morv::transfer {

class CertificateTransfers final : public forms::SheetTransfer {
public:
    // Reads and writes the forms of `forms`, which must outlive this object.
    explicit CertificateTransfers(forms::FormRegistry& forms);

    // The transfer of certificate class certClass ("TFKlasa1a" …): the block serving (page,
    // column) copies the certificate's results into its page form. A class without a transfer,
    // or a page and column that no block serves, changes nothing. Nothing is stored.
    void vFunCopyCertToSheet(const QString& certClass, int page, int column, bool names) override;

private:
    forms::FormRegistry& m_forms;
};

} // namespace morv::transfer
