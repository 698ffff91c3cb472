#pragma once
// The production dialogs: real Qt message boxes, file and input dialogs.
#include "platform/dialogs.h"

namespace morv {

class QtDialogs final : public Dialogs {
public:
    MsgResult message(const QString& text, const QString& caption, MsgIcon icon,
                      MsgButtons buttons) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    int execModal(QDialog& dialog) override;
};

// "Morvaldin(*.sqmorv)|*.sqmorv" -> "Morvaldin (*.sqmorv)": a name that already shows its
// pattern is not given it a second time.
QString qtFilterFromVcl(const QString& filter);

} // namespace morv
