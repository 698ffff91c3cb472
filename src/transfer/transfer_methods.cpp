/*
 * Collects every certificate family's method into one list, built on first use and searched by
 * class. It also builds the class-page blocks of the current record sheet that several families
 * share.
 */
#include "transfer/transfer_table.h"

#include <stdexcept>

namespace morv::transfer {

Block currentPageBlock(int page, ClassFrom classFrom, const QString& classText) {
    using forms::FormId;
    const RowTable* rows = &currentClassRows();
    switch (page) {
    case 2:
        // Columns 0 means the page has one column, so any column argument is served.
        return {FormId::ArkuszStr2b, 2, 0, classFrom, classText, rows, true};
    case 3:
        return {FormId::ArkuszStr3b, 3, 0, classFrom, classText, rows, true};
    case 4:
        return {FormId::ArkuszStr4b, 4, 0, classFrom, classText, rows, true};
    case 5:
        // The class-4 page has two columns, so this block serves columns 1 and 2 only.
        return {FormId::ArkuszStr5b, 5, 2, classFrom, classText, rows, true};
    default:
        throw std::logic_error("the current record sheet has no class page of this number");
    }
}

const std::vector<Method>& transferMethods() {
    // findMethod returns pointers into this vector. It is filled once and never changed, so those
    // pointers stay valid.
    static const std::vector<Method> methods = [] {
        std::vector<Method> all;
        for (const char* c :
             {"TFKlasa1a", "TFKlasa1awyr", "TFKlasa2a", "TFKlasa3a", "TFKlasa3awyr"})
            all.push_back(classYearMethod(QLatin1String(c)));
        all.push_back(klasa2awyrMethod());
        for (const char* c : {"TFKonieca", "TFKoniecawyr"})
            all.push_back(currentLeavingMethod(QLatin1String(c)));
        for (const char* c : {"TFKoniec", "TFKoniecwyr"})
            all.push_back(olderLeavingMethod(QLatin1String(c)));
        return all;
    }();
    return methods;
}

const Method* findMethod(const QString& certClass) {
    for (const Method& m : transferMethods()) {
        // The classes in the list are all distinct, so the first match is the only one.
        if (m.certClass == certClass)
            return &m;
    }
    return nullptr;
}

} // namespace morv::transfer
