/*
 * Turns one block into an ordered list of writes and runs them. planBlock puts the class field
 * first, then each row's name (only with the names flag) and grade, and the achievements memo
 * last. runWrites takes each text from a literal or a certificate control and composes language
 * names. It then applies Set, ClearMemo or AppendFilled to the page form, warning and going on
 * when either form lacks a control.
 */
#include "transfer/transfer_plan.h"

#include "forms/document_form.h"

#include <QtGlobal>

namespace morv::transfer {

namespace {

const QString kPrefix = QStringLiteral("ZMIENNA_");
const QString kEditSuffix = QStringLiteral("_DATA_EDIT");
const QString kMemoSuffix = QStringLiteral("_DATA_MEMO");
// The certificate's own class edit, read when a block takes its class from the certificate.
const QString kCertClass = QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT");
// %1 is the achievements line, 1 to 3.
const QString kAchievementsSource = QStringLiteral("ZMIENNA_Szczegolne%1_STR3_DATA_EDIT");

// The column part of a target name: the column digit on a page of several columns; on a page
// of one column nothing after a row number and "1" after a head field.
QString columnPart(const Block& block, int column, int number) {
    // On the two-column page 5b, column 2 and row 16 give "ZMIENNA_EduOcn162_DATA_COMBOBOX". On a
    // one-column page, row 16 gives "ZMIENNA_EduOcn16_DATA_COMBOBOX" and the behaviour head field
    // gives "ZMIENNA_ZachowanieOcn1_DATA_COMBOBOX".
    if (block.columns > 0)
        return QString::number(column);
    return number > 0 ? QString() : QStringLiteral("1");
}

QString numbered(int number) {
    return number > 0 ? QString::number(number) : QString();
}

void addName(std::vector<Write>& out, const Row& row) {
    // The name target has no column part: a row's name edit serves every column of the page.
    Write w{Write::Op::Set, kPrefix + row.nameStem + numbered(row.number) + kEditSuffix, {}, {}};
    switch (row.nameFrom) {
    case NameFrom::None:
        return;
    case NameFrom::Literal:
        w.literal = row.name;
        break;
    case NameFrom::Language:
        w.language = true;
        w.source = row.name;
        break;
    case NameFrom::Certificate:
        w.source = row.name;
        break;
    }
    out.push_back(std::move(w));
}

void addClass(std::vector<Write>& out, const Block& block, int column) {
    const QString target =
        kPrefix + QStringLiteral("Klasa") + columnPart(block, column, 0) + kEditSuffix;
    // ClassFrom::Nothing adds no write, so the page keeps its class text.
    if (block.classFrom == ClassFrom::Certificate)
        out.push_back({Write::Op::Set, target, kCertClass, {}});
    else if (block.classFrom == ClassFrom::Literal)
        out.push_back({Write::Op::Set, target, {}, block.classText});
}

void addAchievements(std::vector<Write>& out, const Block& block, int column) {
    const QString memo =
        kPrefix + QStringLiteral("Szczegolne") + columnPart(block, column, 0) + kMemoSuffix;
    // Clearing first makes a repeated transfer replace the memo's lines instead of adding to them.
    // Empty certificate lines are dropped later, in runWrites.
    out.push_back({Write::Op::ClearMemo, memo, {}, {}});
    for (int line = 1; line <= 3; ++line)
        out.push_back({Write::Op::AppendFilled, memo, kAchievementsSource.arg(line), {}});
}

} // namespace

const Block* blockFor(const Method& method, int page, int column) {
    for (const Block& b : method.blocks) {
        if (b.page != page)
            continue;
        // A one-column block serves any column; otherwise only 1 … columns are served, so column 3
        // on page 5 finds no block.
        if (b.columns == 0 || (column >= 1 && column <= b.columns))
            return &b;
    }
    return nullptr;
}

std::vector<Write> planBlock(const Block& block, int column, bool names) {
    std::vector<Write> out;
    addClass(out, block, column);
    for (const Row& row : block.rows->rows) {
        if (names)
            addName(out, row);
        // The grade is written whether or not names are, and an empty certificate text empties its
        // target.
        out.push_back({Write::Op::Set,
                       kPrefix + row.gradeStem + numbered(row.number) +
                           columnPart(block, column, row.number) + block.rows->gradeSuffix,
                       row.gradeSource,
                       {}});
    }
    if (block.achievements)
        addAchievements(out, block, column);
    return out;
}

QString composedLanguageName(const QString& language) {
    const QString word = QStringLiteral("język ");
    // The word takes 6 characters, so at most 93 characters of the language name are kept and the
    // result holds at most 99. An empty name still gives "język ", which is written.
    return word + language.left(kRowNameRoom - word.size());
}

void runWrites(const std::vector<Write>& writes, const forms::DocumentForm& certificate,
               forms::DocumentForm& page) {
    for (const Write& w : writes) {
        QString text = w.literal;
        if (!w.source.isEmpty()) {
            // A missing source skips the whole write, so its target keeps its old text rather than
            // being emptied.
            if (!certificate.hasControl(w.source)) {
                qWarning("transfer: %s has no control %s", qPrintable(certificate.objectName()),
                         qPrintable(w.source));
                continue;
            }
            text = certificate.text(w.source);
        }
        // Composed after the certificate read, so the cut applies to the language text as read.
        if (w.language)
            text = composedLanguageName(text);
        bool done = true;
        switch (w.op) {
        case Write::Op::Set:
            done = page.setText(w.target, text);
            break;
        case Write::Op::ClearMemo:
            done = page.clearMemo(w.target);
            break;
        case Write::Op::AppendFilled:
            // An empty line appends nothing and counts as done, so it raises no warning.
            if (!text.isEmpty())
                done = page.appendLine(w.target, text);
            break;
        }
        // A false result from a page method is reported as a missing control, and the remaining
        // writes still run.
        if (!done)
            qWarning("transfer: %s has no control %s", qPrintable(page.objectName()),
                     qPrintable(w.target));
    }
}

} // namespace morv::transfer
