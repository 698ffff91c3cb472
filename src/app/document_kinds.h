#pragma once
// The documents the program keeps for every student: the text that names each one in the
// student tree and in the edit and print commands, the form that holds its values, the
// layout (render type) it is drawn with and its number of printed pages.
#include <QString>

#include <array>
#include <span>

namespace morv {

struct DocumentKind {
    int kind;
    const char16_t* text;
    const char* formClass; // "TFKlasa1a" …
    int renderType;
    int pages;
};

// All 17 kinds, in kind order (0 and 1 are matched by the commands but never shown in the tree).
std::span<const DocumentKind> DocumentKinds();

// The kinds shown under every student, in their tree order (15 of them); the tree adds one
// more child with the empty text after them.
std::span<const DocumentKind* const> treeDocumentKinds();

// The kind whose text equals label exactly, or nullptr.
const DocumentKind* findDocumentKind(const QString& label);

inline QString kindText(const DocumentKind& k) {
    return QString::fromUtf16(k.text);
}

} // namespace morv
