#pragma once
// The hard line limit of a memo whose lines are printed into a box of so many rows: the memo
// never holds more lines than the box has, however its text comes in (typed, pasted, appended
// while a student is loaded, set by a transfer or a sample fill).
namespace morv::forms {

class MemoEdit;

// Keeps the first `n` lines of the memo and drops the rest; the caret goes to the end.
void trimMemoLines(MemoEdit& memo, int n);

// Binds the limit to the memo: after every change of its text a memo of more than `n` lines
// keeps its first `n`, and Enter starts no new line in a memo that holds `n` lines.
void bindLineLimit(MemoEdit& memo, int n);

} // namespace morv::forms
