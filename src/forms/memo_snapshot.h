#pragma once
// The line limit of a word-wrapping memo that the user may not type past: before each key the
// memo's text and caret are noted, and a change by the user that leaves the memo with more
// lines than its limit (and more than it had) brings the noted text and caret back. Text that
// the program sets (a load, a clear, a transfer, a sample) is never turned back, however many
// lines it brings: every one of them is kept and stored.
#include <QObject>
#include <QString>

namespace morv::forms {

class MemoEdit;

// What a memo held at the last key press (or when its page was last shown).
struct MemoSnapshot {
    QString text;
    int caret = 0; // a character offset
};

class MemoSnapshotLimit final : public QObject {
    Q_OBJECT
public:
    // Watches memo (parented to it) and keeps it to `limit` lines.
    MemoSnapshotLimit(MemoEdit& memo, int limit);

    int limit() const { return m_limit; }
    const MemoSnapshot& snapshot() const { return m_snapshot; }
    // The page was shown: the noted text becomes the memo's text; the noted caret stays.
    void renewSnapshotText();
    // Runs before a key reaches the memo: notes its text and caret.
    void noteKeyPress();
    // Runs after every change of the memo's text.
    void memoChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MemoEdit& m_memo;
    int m_limit;
    MemoSnapshot m_snapshot;
    int m_lineCount = 0; // the memo's lines after its last change
};

} // namespace morv::forms
