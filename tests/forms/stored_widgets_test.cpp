// How the stored controls take typing, Enter, the mouse wheel and memo lines.
#include "forms/document_form.h"
#include "forms/form_builder.h"
#include "forms/memo_lines.h"
#include "forms/stored_widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace morv::forms {
namespace {

// Sends each character as a key press with key code 0 and only the character as its text, with no
// release, so the widget sees typed text and no key action.
void type(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// Sends a bare key code with no text, so only the key's own action applies, as with Backspace,
// Return or keypad Enter.
void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w, &press);
}

// With a limit of 3 the fourth typed character is refused, while setText from code may exceed the
// limit; once over it, typing is still refused but deleting is taken.
TEST(TypingLimit, BindsTypingButNeverTextSetByCode) {
    StoredLineEdit e(3);
    type(&e, QStringLiteral("abcd"));
    EXPECT_EQ(e.text(), "abc");
    e.setText(QStringLiteral("a longer text set by code"));
    EXPECT_EQ(e.text(), "a longer text set by code");
    // Moves the caret to the end without selecting, so the typed character would be appended.
    e.end(false);
    type(&e, QStringLiteral("x"));
    EXPECT_EQ(e.text(), "a longer text set by code"); // still no typing past the limit
    key(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text(), "a longer text set by cod"); // deleting works
}

// A character with no Windows-1250 byte is dropped and the characters around it are kept; the
// editable combo's line edit follows the same rule.
TEST(TypingLimit, RefusesCharactersTheFileCannotHold) {
    StoredLineEdit e;
    type(&e, QStringLiteral("Łódź €→ ä"));
    EXPECT_EQ(e.text(), QStringLiteral("Łódź € ä")); // the arrow has no Windows-1250 byte
    StoredComboBox c(true, {}, 0);
    type(c.lineEdit(), QStringLiteral("ś→"));
    EXPECT_EQ(c.currentText(), QStringLiteral("ś"));
}

// Enter in the editable combo adds no item, and the typed capital letter is kept rather than
// replaced by the matching item.
TEST(Combo, EnterAddsNoItemAndTypedTextKeepsItsLetterCase) {
    StoredComboBox c(true, {QStringLiteral("bardzo dobry"), QStringLiteral("dobry")}, 31);
    type(c.lineEdit(), QStringLiteral("Bardzo dobry"));
    key(c.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(c.count(), 2);
    EXPECT_EQ(c.currentText(), "Bardzo dobry");
    // In this editable combo, storing text equal to an item selects no item, and swapping the
    // items leaves the shown text.
    c.setStoredText(QStringLiteral("dobry"));
    EXPECT_EQ(c.currentIndex(), -1);
    c.replaceItems({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(c.currentText(), "dobry"); // the text shown stays
}

// The fixed list starts with no choice; only an exact, case-sensitive match selects an item, else
// the index is -1.
TEST(Combo, FixedListChoosesOnlyAnExactItem) {
    StoredComboBox c(false, {QStringLiteral("kobieta"), QStringLiteral("mężczyzna")});
    EXPECT_EQ(c.currentText(), "");
    c.setStoredText(QStringLiteral("mężczyzna"));
    EXPECT_EQ(c.currentIndex(), 1);
    c.setStoredText(QStringLiteral("Mężczyzna"));
    EXPECT_EQ(c.currentIndex(), -1);
}

// An editable combo builds its list only when it is first opened: opened, the list shows the
// items, and choosing one puts its text into the field.
TEST(Combo, AnEditableComboOpensItsListAndTakesTheChosenItem) {
    // A parent window is shown so that the popup has somewhere to appear.
    QWidget window;
    auto* c =
        new StoredComboBox(true, {QStringLiteral("celujący"), QStringLiteral("dobry")}, 0, &window);
    window.show();
    EXPECT_TRUE(c->isEditable());
    c->showPopup();
    ASSERT_TRUE(c->view()->isVisible());
    EXPECT_EQ(c->view()->model()->rowCount(), 2);
    const QModelIndex second = c->view()->model()->index(1, 0);
    c->view()->setCurrentIndex(second);
    // Return on the list view takes its current item and closes the popup.
    key(c->view(), Qt::Key_Return);
    EXPECT_FALSE(c->view()->isVisible());
    EXPECT_EQ(c->currentText(), QStringLiteral("dobry"));
    EXPECT_EQ(c->lineEdit()->text(), QStringLiteral("dobry"));
}

// A wheel turn over the unfocused combo changes nothing and stays unaccepted, so the event can
// pass on to the parent.
TEST(Combo, TheWheelOverAnUnfocusedComboLeavesItsValue) {
    StoredComboBox c(true, {QStringLiteral("wzorowe"), QStringLiteral("bardzo dobre")});
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&c, &wheel);
    EXPECT_EQ(c.currentText(), "");
    EXPECT_FALSE(wheel.isAccepted());
    EXPECT_EQ(c.focusPolicy(), Qt::StrongFocus);
}

// Neither Return nor keypad Enter in the edit may click the plain button, and no button on the
// form is default or autoDefault.
TEST(Form, EnterClicksNoButton) {
    DocumentForm form(QStringLiteral("X"), QString());
    auto* layout = new QVBoxLayout(&form);
    FormBuilder b(form);
    QWidget* edit = b.edit(QStringLiteral("ZMIENNA_A_DATA_EDIT"));
    layout->addWidget(edit);
    auto* plain = new QPushButton(QStringLiteral("Załaduj szablon danych szkoły"), &form);
    layout->addWidget(plain);
    layout->addWidget(DocumentForm::makeButton(QStringLiteral("OK"), &form));
    int clicks = 0;
    QObject::connect(plain, &QPushButton::clicked, [&] { ++clicks; });
    form.show();
    edit->setFocus();
    key(edit, Qt::Key_Return);
    key(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 0);
    for (QPushButton* p : form.findChildren<QPushButton*>())
        EXPECT_FALSE(p->autoDefault() || p->isDefault()) << p->text().toStdString();
    form.hide();
}

struct LinesCase {
    QString text;
    QStringList lines;
};

// A final line break adds no line, but a second one adds an empty last line; each case must also
// survive the round trip through textOf.
TEST(MemoLines, CountLinesAsTheOriginalControlsDid) {
    const LinesCase cases[] = {
        {"", {}},           {"a", {"a"}}, {"a\n", {"a"}}, {"a\n\n", {"a", ""}},
        {"\nb", {"", "b"}}, {"\n", {""}},
    };
    for (const LinesCase& c : cases) {
        EXPECT_EQ(memo::lines(c.text), c.lines) << c.text.toStdString();
        EXPECT_EQ(memo::lines(memo::textOf(c.lines)), c.lines);
    }
    // Appending puts the new text on a line of its own.
    EXPECT_EQ(memo::lines(memo::appended(QStringLiteral("a"), QStringLiteral("b"))),
              QStringList({"a", "b"}));
}

// A leading empty line and a no-break space are kept as they are.
TEST(MemoEdit, KeepsLeadingEmptyLinesAndEveryCharacter) {
    MemoEdit m;
    m.appendLine(QString());
    m.appendLine(QStringLiteral("b\u00a0c")); // a no-break space stays one
    EXPECT_EQ(m.lines(), QStringList({"", QStringLiteral("b\u00a0c")}));
    m.clearLines();
    EXPECT_TRUE(m.lines().isEmpty());
    type(&m, QStringLiteral("x"));
    // Shift+Return must not insert a line separator, and the arrow typed next is refused, so the
    // memo holds just the lines x and y.
    key(&m, Qt::Key_Return, Qt::ShiftModifier); // no line separator inside a line
    type(&m, QStringLiteral("y→"));
    EXPECT_EQ(m.lines(), QStringList({"x", "y"}));
    m.moveCursor(QTextCursor::End);
    // A pasted CR LF and a lone CR each start a new line.
    QApplication::clipboard()->setText(QStringLiteral("\r\nz\rw"));
    m.paste();
    EXPECT_EQ(m.lines(), QStringList({"x", "y", "z", "w"}));
}

} // namespace
} // namespace morv::forms
