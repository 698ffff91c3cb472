#pragma once
// Dialogs for tests: answers come from queues filled by the test, everything shown is
// recorded. An unexpected question fails the test instead of blocking, and so does an answer
// still queued when the dialogs go (the question it was meant for never came).
#include "platform/dialogs.h"

#include <QList>
#include <deque>
#include <functional>
#include <optional>

namespace morv::test {

struct ShownMessage {
    QString text;
    QString caption;
    MsgIcon icon;
    MsgButtons buttons;
};

// One answer to a message box: a button, or Escape, which gets what the box's kind gives it.
struct Answer {
    Answer(MsgResult pressed) : button(pressed) {} // implicit: a button is an answer
    static Answer escape() { return Answer(); }
    std::optional<MsgResult> button; // empty: Escape

private:
    Answer() = default;
};

class ScriptedDialogs final : public Dialogs {
public:
    ScriptedDialogs();           // installs itself
    ~ScriptedDialogs() override; // uninstalls itself

    // Answers, taken in order. A message with only an OK button needs no answer.
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> fileAnswers; // open and save dialogs
    std::deque<std::optional<QString>> inputAnswers;
    // Called for each modal form instead of exec(); returns its result code.
    std::deque<std::function<int(QDialog&)>> modalHandlers;

    QList<ShownMessage> messages;
    QList<FileDialogRequest> fileRequests;
    // The texts and the captions of the messages shown, in order.
    QStringList messageTexts() const;
    QStringList messageCaptions() const;

    MsgResult message(const QString& text, const QString& caption, MsgIcon icon,
                      MsgButtons buttons) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    int execModal(QDialog& dialog) override;

private:
    Dialogs* m_previous;
};

} // namespace morv::test
