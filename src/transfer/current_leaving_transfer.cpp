// The current school-leaving certificates (plain and with distinction: one mapping, two
// source forms). The class-4 page calls them for its column 1 (annual) or 2 (final) and they
// leave that page's class fields alone. Their blocks for the class pages 2–4, which no page
// calls, write the page's class text "klasa (p−1)": the certificate has no class edit.
#include "transfer/transfer_table.h"

namespace morv::transfer {

Method currentLeavingMethod(const QString& certClass) {
    return {certClass,
            {
                currentPageBlock(2, ClassFrom::Literal, QStringLiteral("klasa 1")),
                currentPageBlock(3, ClassFrom::Literal, QStringLiteral("klasa 2")),
                currentPageBlock(4, ClassFrom::Literal, QStringLiteral("klasa 3")),
                currentPageBlock(5, ClassFrom::Nothing),
            }};
}

} // namespace morv::transfer
