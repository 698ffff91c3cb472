#include "forms/memo_snapshot.h"

#include "forms/stored_widgets.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace morv::forms {
namespace {

// The keys that change a memo: characters, Enter, Backspace, Delete and the editing shortcuts.
bool editsText(const QKeyEvent& key) {
    if (!key.text().isEmpty())
        return true;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    for (QKeySequence::StandardKey k :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(k))
            return true;
    return false;
}

} // namespace

MemoSnapshotLimit::MemoSnapshotLimit(MemoEdit& memo, int limit)
    : QObject(&memo), m_memo(memo), m_limit(limit) {
    memo.installEventFilter(this);
    connect(&memo, &QPlainTextEdit::textChanged, this, &MemoSnapshotLimit::memoChanged);
    m_lineCount = int(memo.lines().size());
}

void MemoSnapshotLimit::renewSnapshotText() {
    m_snapshot.text = m_memo.text();
}

void MemoSnapshotLimit::noteKeyPress() {
    m_snapshot = {m_memo.text(), m_memo.textCursor().position()};
}

void MemoSnapshotLimit::memoChanged() {
    const int before = m_lineCount;
    m_lineCount = int(m_memo.lines().size());
    if (m_memo.changingByCode())
        return;
    // A memo that a load left over its limit can still be corrected: only a change that adds
    // a line past the limit is turned back.
    if (m_lineCount > m_limit && m_lineCount > before) {
        m_memo.restoreText(m_snapshot.text, m_snapshot.caret);
        m_lineCount = int(m_memo.lines().size());
    }
}

bool MemoSnapshotLimit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_memo) {
        if (event->type() == QEvent::KeyPress && editsText(*static_cast<QKeyEvent*>(event)))
            noteKeyPress();
        else if (event->type() == QEvent::InputMethod &&
                 !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
            noteKeyPress();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace morv::forms
