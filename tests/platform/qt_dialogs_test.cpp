// The real message boxes: which answer Enter gives, and the file dialogs' filter texts.
#include "platform/gui/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace morv {
namespace {

// Acts on the message box as soon as it is open (a key, or closing it by its title bar), and
// returns its answer. A box the act left open fails the test and is answered by its first
// button, so that the test never blocks.
MsgResult answerWith(MsgButtons buttons, const std::function<void(QMessageBox&)>& act) {
    QtDialogs dialogs;
    QTimer::singleShot(0, [&act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
        if (box->isVisible()) {
            ADD_FAILURE() << "the box is still open";
            box->buttons().first()->click();
        }
    });
    return dialogs.message(QStringLiteral("Czy na pewno?"), QStringLiteral("Pytanie"),
                           MsgIcon::Warning, buttons);
}

void press(QMessageBox& box, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&box, &event);
}

MsgResult answerWithEnter(MsgButtons buttons) {
    return answerWith(buttons, [](QMessageBox& box) { press(box, Qt::Key_Return); });
}

TEST(QtDialogs, EnterNeverSaysYesToAQuestionThatDestroysData) {
    EXPECT_EQ(answerWithEnter(MsgButtons::YesNoDefaultNo), MsgResult::No);
    // Yes writes, No drops: Enter does neither.
    EXPECT_EQ(answerWithEnter(MsgButtons::YesNoCancel), MsgResult::Cancel);
    // The other questions keep Yes as their default.
    EXPECT_EQ(answerWithEnter(MsgButtons::YesNo), MsgResult::Yes);
    EXPECT_EQ(answerWithEnter(MsgButtons::YesNoEscapeCancels), MsgResult::Yes);
}

// Escape and closing the box answer what the dialogs layer promises for each kind; the offer to
// save answers Cancel, never No, which would discard the changes.
TEST(QtDialogs, EscapeAndClosingAnswerWhatEachKindPromises) {
    const struct {
        const char* name;
        MsgButtons buttons;
        MsgResult escaped;
    } cases[] = {
        {"offer to save", MsgButtons::YesNoEscapeCancels, MsgResult::Cancel},
        {"yes no", MsgButtons::YesNo, MsgResult::No},
        {"yes no, no the default", MsgButtons::YesNoDefaultNo, MsgResult::No},
        {"yes no cancel", MsgButtons::YesNoCancel, MsgResult::Cancel},
        {"ok cancel", MsgButtons::OkCancel, MsgResult::Cancel},
        {"ok", MsgButtons::Ok, MsgResult::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(escapeAnswer(c.buttons), c.escaped);
        EXPECT_EQ(answerWith(c.buttons, [](QMessageBox& box) { press(box, Qt::Key_Escape); }),
                  c.escaped);
        EXPECT_EQ(answerWith(c.buttons, [](QMessageBox& box) { box.close(); }), c.escaped);
    }
}

TEST(QtDialogs, FilterTextsNameEachPatternOnce) {
    EXPECT_EQ(qtFilterFromVcl(QStringLiteral("Morvaldin(*.sqmorv)|*.sqmorv")),
              QStringLiteral("Morvaldin (*.sqmorv)"));
    EXPECT_EQ(qtFilterFromVcl(QStringLiteral("Pliki ustawień (*.sqset)|*.sqset|Wszystkie|*.*")),
              QStringLiteral("Pliki ustawień (*.sqset);;Wszystkie (*.*)"));
}

} // namespace
} // namespace morv
