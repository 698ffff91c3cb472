#pragma once
// Dialogs for tests: answers come from queues filled by the test, everything shown is
// recorded. An unexpected question fails the test instead of blocking.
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

class ScriptedDialogs final : public Dialogs {
public:
    ScriptedDialogs();           // installs itself
    ~ScriptedDialogs() override; // uninstalls itself

    // Answers, taken in order. A message with only an OK button needs no answer.
    std::deque<MsgResult> answers;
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
