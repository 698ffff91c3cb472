#include "forms/memo_line_limit.h"

#include "forms/stored_widgets.h"

#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

namespace morv::forms {
namespace {

// Refuses Enter in a full memo; every other key passes.
class FullMemoEnterFilter final : public QObject {
public:
    FullMemoEnterFilter(MemoEdit& memo, int n) : QObject(&memo), m_memo(memo), m_limit(n) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_memo && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_memo.lines().size() >= m_limit)
                return true;
        }
        return false;
    }

private:
    MemoEdit& m_memo;
    int m_limit;
};

} // namespace

void trimMemoLines(MemoEdit& memo, int n) {
    const QStringList lines = memo.lines();
    if (lines.size() <= n)
        return;
    memo.setLines(lines.mid(0, std::max(0, n)));
    memo.moveCursor(QTextCursor::End);
}

void bindLineLimit(MemoEdit& memo, int n) {
    memo.installEventFilter(new FullMemoEnterFilter(memo, n));
    // Setting the kept lines changes the text once more; that change finds n lines and stops.
    QObject::connect(&memo, &QPlainTextEdit::textChanged, &memo, [&memo, n] {
        if (memo.lines().size() > n)
            trimMemoLines(memo, n);
    });
}

} // namespace morv::forms
