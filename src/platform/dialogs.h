#pragma once
// Every message box, file dialog, input dialog and modal form goes through this interface.
// Production shows real Qt dialogs (platform/gui); tests install a scripted implementation
// that answers from a queue and records what was shown, so no test ever blocks on a modal.
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;

namespace morv {

enum class MsgIcon { None, Information, Warning, Error, Question };
// YesNoDefaultNo: Yes and No with No as the default button, for questions whose Yes destroys
// data (deleting, overwriting, restoring), so that Enter never destroys.
// YesNoEscapeCancels: Yes and No, Yes the default, but Escape (or closing the box) answers
// Cancel, for the offer to save before a command closes the document: No there discards work,
// so only a deliberate No may do so, and Escape stops the command that asked.
// YesNoCancel: Cancel is the default button and answers Escape, for questions whose Yes writes
// and whose No drops changes: Enter does neither.
enum class MsgButtons { Ok, YesNo, YesNoCancel, OkCancel, YesNoDefaultNo, YesNoEscapeCancels };
enum class MsgResult { Ok, Cancel, Yes, No };

// What Escape (or closing the box by its title bar) answers a box of the given buttons.
constexpr MsgResult escapeAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
        return MsgResult::No;
    case MsgButtons::YesNoCancel:
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoEscapeCancels:
        return MsgResult::Cancel;
    case MsgButtons::Ok:
        break;
    }
    return MsgResult::Ok;
}

struct FileDialogRequest {
    QString title;
    QString filter;     // in the "Name(*.ext)|*.ext" form of the original dialogs
    QString directory;  // initial folder, may be empty
    QString fileName;   // initial file name, may be empty
    QString defaultExt; // appended when the chosen name has no extension (save only)
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MsgResult message(const QString& text, const QString& caption, MsgIcon icon,
                              MsgButtons buttons = MsgButtons::Ok) = 0;
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                             const QString& initial) = 0;
    // Runs a modal form and returns its QDialog result code.
    virtual int execModal(QDialog& dialog) = 0;
};

// The program's dialogs. Set once at start-up (or by a test fixture); never null after that.
Dialogs& dialogs();
void setDialogs(Dialogs* dialogs);

// Short forms of the message kinds the program uses.
inline void showError(const QString& text, const QString& caption = QStringLiteral("Błąd")) {
    dialogs().message(text, caption, MsgIcon::Error);
}
inline void showWarning(const QString& text, const QString& caption) {
    dialogs().message(text, caption, MsgIcon::Warning);
}
inline bool askYesNo(const QString& text, const QString& caption,
                     MsgIcon icon = MsgIcon::Question) {
    return dialogs().message(text, caption, icon, MsgButtons::YesNo) == MsgResult::Yes;
}
// A question whose Yes deletes, overwrites or restores something: No is the default button.
inline bool askYesNoDefaultNo(const QString& text, const QString& caption,
                              MsgIcon icon = MsgIcon::Question) {
    return dialogs().message(text, caption, icon, MsgButtons::YesNoDefaultNo) == MsgResult::Yes;
}

} // namespace morv
