#pragma once
// The widgets of stored controls. They behave as the original controls did where Qt differs:
// limits bind typing only, editable combos never add typed text to their items, the mouse
// wheel over a combo without focus scrolls the page instead of changing the value, and a memo
// holds lines with the original line model.
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

namespace morv::forms {

class StoredLineEdit final : public QLineEdit {
    Q_OBJECT
public:
    // limit 0: no limit of its own (typing still stops at the capacity of a stored value).
    explicit StoredLineEdit(int limit = 0, QWidget* parent = nullptr);
    int typingLimit() const;
};

class StoredComboBox final : public QComboBox {
    Q_OBJECT
public:
    // editable: any text may be typed and the items only suggest; otherwise a fixed list.
    StoredComboBox(bool editable, const QStringList& items, int limit = 0,
                   QWidget* parent = nullptr);

    int typingLimit() const;
    // The whole text: an editable combo shows it as typed (no item is chosen); a fixed list
    // chooses the item of exactly this text, or none.
    void setStoredText(const QString& text);
    // Replaces the items and keeps the text shown (no item becomes current).
    void replaceItems(const QStringList& items);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    int m_limit = 0;
};

class MemoEdit final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget* parent = nullptr);

    QString text() const; // line breaks as '\n'
    // The memo's lines: its own lines, or on a word-wrapping memo the lines it displays.
    QStringList lines() const;
    void setLines(const QStringList& lines);
    void appendLine(const QString& line);
    void clearLines();

    // Makes the memo wrap words at `width` pixels in `font` and count what it displays as its
    // lines. The memo takes that font and shows exactly that width (no frame, margin or
    // scroll bar), so the lines it shows are the lines it counts, shown or not.
    void setWrapping(const QFont& font, int width);
    bool wraps() const { return m_wrapWidth > 0; }
    int wrapWidth() const { return m_wrapWidth; }

    // True while the program itself sets the text (load, clear, transfer, sample, restore);
    // a change seen at any other time is the user's.
    bool changingByCode() const { return m_byCode > 0; }
    // Sets the text whole and puts the caret at `caret`, kept within the text.
    void restoreText(const QString& text, int caret);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void setTextByCode(const QString& text);

    int m_byCode = 0;
    int m_wrapWidth = 0;
    QFont m_wrapFont;
    // The wrapped lines of the text last laid out (valid until the font or width changes).
    mutable bool m_wrappedValid = false;
    mutable QString m_wrappedText;
    mutable QStringList m_wrappedLines;
};

} // namespace morv::forms
