/*
 * Each dialog call is answered from a queue the test fills, first in, first out; messages and file
 * requests are recorded before they are answered. Construction links this object in front of the
 * current one through gCurrent and m_previous and installs it with setDialogs. Destruction puts
 * the previous one back, so nested instances must end in reverse order. When a queue is empty,
 * every call except an OK-only message adds a non-fatal failure and returns a cancelling result,
 * so the test goes on instead of hanging.
 */
#include "support/scripted_dialogs.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace morv::test {
namespace {
// The innermost live instance; each new one remembers it as m_previous.
Dialogs* gCurrent = nullptr;
} // namespace

ScriptedDialogs::ScriptedDialogs() : m_previous(gCurrent) {
    gCurrent = this;
    setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    gCurrent = m_previous;
    setDialogs(m_previous);
    // An answer never taken was queued for a question that never came: the test expected a
    // dialog the program did not show. A case stopped by a failed assertion never reached its
    // questions, so it is not told again.
    if (::testing::Test::HasFatalFailure())
        return;
    // Non-fatal failures, so every queue with leftovers is reported, not just the first.
    const auto unused = [](std::size_t count, const char* what) {
        if (count > 0)
            ADD_FAILURE() << count << " " << what << " queued and never used";
    };
    unused(answers.size(), "answer(s) to a message box");
    unused(fileAnswers.size(), "answer(s) to an open or save dialog");
    unused(inputAnswers.size(), "answer(s) to an input dialog");
    unused(modalHandlers.size(), "handler(s) of a modal form");
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList texts;
    for (const ShownMessage& m : messages)
        texts << m.text;
    return texts;
}

QStringList ScriptedDialogs::messageCaptions() const {
    QStringList captions;
    for (const ShownMessage& m : messages)
        captions << m.caption;
    return captions;
}

MsgResult ScriptedDialogs::message(const QString& text, const QString& caption, MsgIcon icon,
                                   MsgButtons buttons) {
    messages.append({text, caption, icon, buttons});
    // An OK-only box needs no script and returns Ok, but if answers are queued it still consumes
    // the next one.
    if (buttons == MsgButtons::Ok && answers.empty())
        return MsgResult::Ok;
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << caption.toStdString() << ": "
                      << text.toStdString();
        // Unscripted question: a Yes/No box with no answers records a failure and returns No.
        return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    }
    const Answer a = answers.front();
    answers.pop_front();
    // An Escape answer holds no button, so escapeAnswer decides what this box's kind yields.
    return a.button.value_or(escapeAnswer(buttons));
}

std::optional<QString> ScriptedDialogs::openFile(const FileDialogRequest& request) {
    fileRequests.append(request);
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unexpected open dialog: " << request.title.toStdString();
        return std::nullopt;
    }
    // Open and save dialogs share fileAnswers, so the queued order must follow the order the
    // dialogs come in, whichever kind.
    auto r = fileAnswers.front();
    fileAnswers.pop_front();
    return r;
}

std::optional<QString> ScriptedDialogs::saveFile(const FileDialogRequest& request) {
    fileRequests.append(request);
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unexpected save dialog: " << request.title.toStdString();
        return std::nullopt;
    }
    auto r = fileAnswers.front();
    fileAnswers.pop_front();
    return r;
}

std::optional<QString> ScriptedDialogs::inputText(const QString& caption, const QString& prompt,
                                                  const QString&) {
    // Input dialogs are not recorded; the caption only labels a failure, and the prompt and
    // initial text are ignored.
    if (inputAnswers.empty()) {
        ADD_FAILURE() << "unexpected input dialog: " << caption.toStdString();
        return std::nullopt;
    }
    auto r = inputAnswers.front();
    inputAnswers.pop_front();
    return r;
}

int ScriptedDialogs::execModal(QDialog& dialog) {
    if (modalHandlers.empty()) {
        ADD_FAILURE() << "unexpected modal form: " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    // The handler is moved out and popped before it runs, so a modal form opened inside it takes
    // the next handler, not this one.
    auto handler = std::move(modalHandlers.front());
    modalHandlers.pop_front();
    return handler(dialog);
}

} // namespace morv::test
