/*
 * A fixed table of the 17 document kinds, with a second table giving the order in which the
 * student tree shows them. Lookups return pointers into the first table, so the pointers stay
 * valid for the whole run.
 */
#include "app/document_kinds.h"

namespace morv {
namespace {

// Each entry sits at the index equal to its kind number, so kKinds[n] is kind n. kTreeOrder relies
// on this. The certificate kinds are drawn in three pages, the grade list and the record-sheet
// pages in one.
constexpr std::array<DocumentKind, 17> kKinds = {{
    {0, u"MEN-I/27/2 świad. klasa III", "TFKlasa3", 0, 3},
    {1, u"MEN-I/27-w/2 świad. klasa III wyr.", "TFKlasa3wyr", 1, 3},
    {2, u"wywiadówka", "TFWywiadowka", 8, 1},
    {3, u"MEN-I/27a/2 świad. klasa I", "TFKlasa1a", 4, 3},
    {4, u"MEN-I/27a-w/2 świad. klasa I wyr.", "TFKlasa1awyr", 5, 3},
    {5, u"MEN-I/27a/2 świad. klasa II", "TFKlasa2a", 4, 3},
    {6, u"MEN-I/27a-w/2 świad. klasa II wyr.", "TFKlasa2awyr", 5, 3},
    {7, u"MEN-I/27a/2 świad. klasa III", "TFKlasa3a", 4, 3},
    {8, u"MEN-I/27a-w/2 świad. klasa III wyr.", "TFKlasa3awyr", 5, 3},
    {9, u"MEN-I/28a/2 świad. klasa IV", "TFKonieca", 6, 3},
    {10, u"MEN-I/28a-w/2 świad. klasa IV wyr.", "TFKoniecawyr", 7, 3},
    {11, u"MEN-I/44b/2 str. tytułowa", "TFArkuszStr1b", 41, 1},
    {12, u"MEN-I/44b/2 str. klasa 1", "TFArkuszStr2b", 42, 1},
    {13, u"MEN-I/44b/2 str. klasa 2", "TFArkuszStr3b", 42, 1},
    {14, u"MEN-I/44b/2 str. klasa 3", "TFArkuszStr4b", 42, 1},
    {15, u"MEN-I/44b/2 str. klasa 4", "TFArkuszStr5b", 43, 1},
    {16, u"MEN-I/44b/2 praktyka zawodowa", "TFArkuszStr8b", 44, 1},
}};

// The grade list stands between the certificates and the record-sheet pages.
constexpr std::array<const DocumentKind*, 15> kTreeOrder = {
    &kKinds[3],  &kKinds[4],  &kKinds[5],  &kKinds[6],  &kKinds[7],
    &kKinds[8],  &kKinds[9],  &kKinds[10], &kKinds[2],  &kKinds[11],
    &kKinds[12], &kKinds[13], &kKinds[14], &kKinds[15], &kKinds[16],
};

} // namespace

std::span<const DocumentKind> DocumentKinds() {
    return kKinds;
}

std::span<const DocumentKind* const> treeDocumentKinds() {
    return kTreeOrder;
}

// An empty label gives nullptr before the search. Otherwise the label is compared exactly with
// each kind's UTF-16 text in kind order, and the first match is returned.
const DocumentKind* findDocumentKind(const QString& label) {
    if (label.isEmpty())
        return nullptr;
    for (const DocumentKind& k : kKinds)
        if (label == kindText(k))
            return &k;
    return nullptr;
}

} // namespace morv
