// The real message boxes: which answer Enter gives, and the file dialogs' filter texts.
#include "platform/gui/qt_dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace morv {
namespace {

// Presses Enter in the message box as soon as it is open, and returns its answer.
MsgResult answerWithEnter(MsgButtons buttons) {
    QtDialogs dialogs;
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(qobject_cast<QMessageBox*>(box), nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    });
    return dialogs.message(QStringLiteral("Czy na pewno?"), QStringLiteral("Pytanie"),
                           MsgIcon::Warning, buttons);
}

TEST(QtDialogs, EnterNeverSaysYesToAQuestionThatDestroysData) {
    EXPECT_EQ(answerWithEnter(MsgButtons::YesNoDefaultNo), MsgResult::No);
    // The other questions keep Yes as their default.
    EXPECT_EQ(answerWithEnter(MsgButtons::YesNo), MsgResult::Yes);
}

TEST(QtDialogs, FilterTextsNameEachPatternOnce) {
    EXPECT_EQ(qtFilterFromVcl(QStringLiteral("Morvaldin(*.sqmorv)|*.sqmorv")),
              QStringLiteral("Morvaldin (*.sqmorv)"));
    EXPECT_EQ(qtFilterFromVcl(QStringLiteral("Pliki ustawień (*.sqset)|*.sqset|Wszystkie|*.*")),
              QStringLiteral("Pliki ustawień (*.sqset);;Wszystkie (*.*)"));
}

} // namespace
} // namespace morv
