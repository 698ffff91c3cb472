#pragma once
// The engine of the transfers: a block of a transfer table becomes the list of writes it
// makes for one column and names flag, and the writes run against a certificate form and a
// record-sheet page form. Texts pass whole: no trimming, no check against a combo's items, an
// empty source empties its target.
#include "transfer/transfer_table.h"

#include <QString>
#include <vector>

namespace morv::forms {
class DocumentForm;
}

namespace morv::transfer {

struct Write {
    enum class Op {
        Set,          // the target gets the text
        ClearMemo,    // the target memo loses every line
        AppendFilled, // a text of at least one character becomes the memo's last line
    };
    Op op;
    QString target; // the page's control
    QString source; // the certificate control read; empty: the literal is written
    QString literal;
    bool language = false; // the source is a language name: "język " + the name
};

// The block of `method` that serves (page, column); null when none does.
const Block* blockFor(const Method& method, int page, int column);

// The writes of `block` for `column` (not read on a page of one column), in their order.
std::vector<Write> planBlock(const Block& block, int column, bool names);

// "język %s": the word, one blank and the language name, cut so the whole holds at most 99
// characters (the room the printed row name has).
QString composedLanguageName(const QString& language);
inline constexpr int kRowNameRoom = 99;

// Reads the certificate, writes the page. A control missing on either form is skipped and
// reported as a warning (the tables are checked against the forms by the tests).
void runWrites(const std::vector<Write>& writes, const forms::DocumentForm& certificate,
               forms::DocumentForm& page);

} // namespace morv::transfer
