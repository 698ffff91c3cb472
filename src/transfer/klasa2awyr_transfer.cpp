// The class-2 certificate with distinction. Its page-3 block is the one the class-2 page
// calls, with the certificate's own class text. It also serves pages 2 and 4 and both columns
// of page 5, which no page calls: a page of one column p gets "klasa (p−1)" (the certificate's
// class edit belongs to class 2, and a fixed "klasa 1" would be wrong on every page but 2), and
// the class-4 page keeps its class fields, as the school-leaving transfer leaves them.
#include "transfer/transfer_table.h"

namespace morv::transfer {

Method klasa2awyrMethod() {
    return {QStringLiteral("TFKlasa2awyr"),
            {
                currentPageBlock(2, ClassFrom::Literal, QStringLiteral("klasa 1")),
                currentPageBlock(3, ClassFrom::Certificate),
                currentPageBlock(4, ClassFrom::Literal, QStringLiteral("klasa 3")),
                currentPageBlock(5, ClassFrom::Nothing),
            }};
}

} // namespace morv::transfer
