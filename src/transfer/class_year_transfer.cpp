// The class-year certificates of classes 1–3 into the class page of their own year: class 1
// into page 2 (2b), class 2 into page 3 (3b), class 3 into page 4 (4b), with the certificate's
// own class text. The column is not read; any other page does nothing. The class-2 certificate
// with distinction has a transfer of its own (klasa2awyr_transfer.cpp).
#include "transfer/transfer_table.h"

#include <stdexcept>

namespace morv::transfer {

namespace {

struct ClassYear {
    const char* certClass;
    int page;
};

const ClassYear kClassYears[] = {
    {"TFKlasa1a", 2}, {"TFKlasa1awyr", 2}, {"TFKlasa2a", 3}, {"TFKlasa3a", 4}, {"TFKlasa3awyr", 4},
};

} // namespace

Method classYearMethod(const QString& certClass) {
    for (const ClassYear& c : kClassYears) {
        if (certClass == QLatin1String(c.certClass))
            return {certClass, {currentPageBlock(c.page, ClassFrom::Certificate)}};
    }
    throw std::logic_error("no class-year transfer for this certificate");
}

} // namespace morv::transfer
