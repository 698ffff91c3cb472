#pragma once
// The widgets of stored controls. They behave as the original controls did where Qt differs:
// limits bind typing only, editable combos never add typed text to their items, the mouse
// wheel over a combo without focus scrolls the page instead of changing the value, and a memo
// holds lines with the original line model.
#include <QComboBox>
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
    QStringList lines() const;
    void setLines(const QStringList& lines);
    void appendLine(const QString& line);
    void clearLines();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace morv::forms
