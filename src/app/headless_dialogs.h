#pragma once
// Dialogs for a display nobody can answer (the offscreen and minimal platforms): every message
// is written to standard error and answered as if closed (No, Cancel); no file is chosen and no
// form is accepted. So the program never waits forever where no one can click.
#include "platform/dialogs.h"

namespace morv {

class HeadlessDialogs final : public Dialogs {
public:
    MsgResult message(const QString& text, const QString& caption, MsgIcon icon,
                      MsgButtons buttons) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    int execModal(QDialog& dialog) override;
};

// True on a platform without a user at the screen.
bool isHeadlessPlatform();

} // namespace morv
