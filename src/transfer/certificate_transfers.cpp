/*
 * Copies a certificate's results into a record-sheet page. The certificate class picks the
 * transfer method and the source form, and the page and column pick one block. That block's
 * planned writes then run from the certificate form into the block's target form, and any lookup
 * that fails returns before a form is touched.
 */
#include "transfer/certificate_transfers.h"

#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "transfer/transfer_plan.h"

namespace morv::transfer {

CertificateTransfers::CertificateTransfers(forms::FormRegistry& forms) : m_forms(forms) {}

void CertificateTransfers::vFunCopyCertToSheet(const QString& certClass, int page, int column,
                                               bool names) {
    const Method* method = findMethod(certClass);
    const forms::FormInfo* source = forms::findFormInfo(certClass);
    if (!method || !source)
        return;
    const Block* block = blockFor(*method, page, column);
    if (!block)
        return;
    runWrites(planBlock(*block, column, names), m_forms.form(source->id),
              m_forms.form(block->target));
}

} // namespace morv::transfer
