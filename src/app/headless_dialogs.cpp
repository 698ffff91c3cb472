/*
 * Answers the dialog interface where no user can respond. A message goes to standard error as
 * "caption: text" and gets the answer escapeAnswer picks for its buttons. File, text and modal
 * requests return at once with nothing chosen or with Rejected.
 */
#include "app/headless_dialogs.h"

#include <QDialog>
#include <QGuiApplication>

#include <cstdio>

namespace morv {

MsgResult HeadlessDialogs::message(const QString& text, const QString& caption, MsgIcon,
                                   MsgButtons buttons) {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
    std::fflush(stderr);
    return escapeAnswer(buttons);
}

std::optional<QString> HeadlessDialogs::openFile(const FileDialogRequest&) {
    return std::nullopt;
}

std::optional<QString> HeadlessDialogs::saveFile(const FileDialogRequest&) {
    return std::nullopt;
}

std::optional<QString> HeadlessDialogs::inputText(const QString&, const QString&, const QString&) {
    return std::nullopt;
}

int HeadlessDialogs::execModal(QDialog&) {
    return QDialog::Rejected;
}

bool isHeadlessPlatform() {
    const QString name = QGuiApplication::platformName();
    // Qt's offscreen and minimal platforms draw to no screen a user could see.
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

} // namespace morv
