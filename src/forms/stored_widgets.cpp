#include "forms/stored_widgets.h"

#include "forms/memo_lines.h"
#include "forms/typing_rules.h"

#include <QCompleter>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <algorithm>

namespace morv::forms {

StoredLineEdit::StoredLineEdit(int limit, QWidget* parent) : QLineEdit(parent) {
    setValidator(new TypingValidator(this, limit));
}

int StoredLineEdit::typingLimit() const {
    return static_cast<const TypingValidator*>(validator())->limit();
}

StoredComboBox::StoredComboBox(bool editable, const QStringList& items, int limit, QWidget* parent)
    : QComboBox(parent), m_limit(limit) {
    // Focus by click or tab only: a wheel turn must not pick a value on its way past.
    setFocusPolicy(Qt::StrongFocus);
    // Given its line edit, the combo is editable as by setEditable, which also builds the list's
    // pop-up at once: a good part of creating a form of several hundred combos that are never
    // opened. The pop-up is built when the list is first opened.
    if (editable)
        setLineEdit(new QLineEdit(this));
    addItems(items);
    if (editable) {
        setInsertPolicy(QComboBox::NoInsert);
        lineEdit()->setValidator(new TypingValidator(lineEdit(), limit));
        // Enter must not turn a typed text into an item's spelling of other letter case.
        if (completer())
            completer()->setCaseSensitivity(Qt::CaseSensitive);
    }
    setCurrentIndex(-1);
}

int StoredComboBox::typingLimit() const {
    if (auto* v =
            lineEdit() ? qobject_cast<const TypingValidator*>(lineEdit()->validator()) : nullptr)
        return v->limit();
    return 0;
}

void StoredComboBox::setStoredText(const QString& text) {
    if (isEditable()) {
        if (currentIndex() != -1)
            setCurrentIndex(-1);
        if (currentText() != text)
            setEditText(text);
    } else {
        setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

void StoredComboBox::replaceItems(const QStringList& items) {
    const QString shown = currentText();
    clear();
    addItems(items);
    setStoredText(shown);
}

void StoredComboBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore(); // goes on to the scrolled page
        return;
    }
    QComboBox::wheelEvent(event);
}

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

QString MemoEdit::text() const {
    // The raw text keeps every character as typed (the plain-text form turns a no-break
    // space into a blank); blocks are separated by paragraph separators.
    QString raw = document()->toRawText();
    for (QChar& ch : raw) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = QLatin1Char('\n');
    }
    return raw;
}

QStringList MemoEdit::lines() const {
    if (!wraps())
        return memo::lines(text());
    // Laying the text out again is most of a save's reading of the forms; the lines depend only
    // on the text, the font and the width, so those of the text last laid out are kept.
    QString raw = text();
    if (!m_wrappedValid || raw != m_wrappedText) {
        m_wrappedLines = memo::wrappedLines(raw, m_wrapFont, m_wrapWidth);
        m_wrappedText = std::move(raw);
        m_wrappedValid = true;
    }
    return m_wrappedLines;
}

void MemoEdit::setTextByCode(const QString& text) {
    ++m_byCode;
    setPlainText(text);
    --m_byCode;
}

void MemoEdit::setLines(const QStringList& lines) {
    setTextByCode(memo::textOf(lines));
}

void MemoEdit::appendLine(const QString& line) {
    setTextByCode(memo::appended(text(), line));
}

void MemoEdit::clearLines() {
    setTextByCode(QString());
}

void MemoEdit::restoreText(const QString& text, int caret) {
    setTextByCode(text);
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(caret, 0, int(document()->characterCount()) - 1));
    setTextCursor(cursor);
}

void MemoEdit::setWrapping(const QFont& font, int width) {
    m_wrapFont = font;
    m_wrapWidth = std::max(1, width);
    m_wrappedValid = false;
    setFont(font);
    document()->setDefaultFont(font);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    document()->setDefaultTextOption(memo::wrapOption());
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    resize(m_wrapWidth, height());
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Shift or Ctrl with Enter would put a line separator inside a line; every Enter
        // starts a new line.
        if (event->modifiers() & ~Qt::KeypadModifier) {
            QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QPlainTextEdit::keyPressEvent(&plain);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).unicode() >= 0x20 && !isTypeable(typed)) {
        event->accept(); // refused
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!isTypeable(event->commitString())) {
        QInputMethodEvent cleared(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&cleared);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool MemoEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString check = text;
    check.remove(QLatin1Char('\n'));
    if (!isTypeable(check))
        return; // refused whole, as a character the file cannot hold would be lost
    insertPlainText(text);
}

} // namespace morv::forms
