#include "platform/gui/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace morv {
namespace {

QMessageBox::Icon toQt(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QString initialPath(const FileDialogRequest& r) {
    if (r.fileName.isEmpty())
        return r.directory;
    if (r.directory.isEmpty())
        return r.fileName;
    return r.directory + QLatin1Char('/') + r.fileName;
}

} // namespace

QString qtFilterFromVcl(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = parts[i + 1];
        QString name = parts[i];
        const QString shown = QLatin1Char('(') + pattern + QLatin1Char(')');
        if (name.endsWith(shown))
            name = name.chopped(shown.size()).trimmed();
        out << name + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

MsgResult QtDialogs::message(const QString& text, const QString& caption, MsgIcon icon,
                             MsgButtons buttons) {
    QMessageBox box(toQt(icon), caption, text, toQt(buttons), QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (buttons == MsgButtons::YesNoDefaultNo) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    default:
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoDefaultNo
                   ? MsgResult::No
                   : MsgResult::Ok;
    }
}

std::optional<QString> QtDialogs::openFile(const FileDialogRequest& r) {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title,
                                                      initialPath(r), qtFilterFromVcl(r.filter));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::saveFile(const FileDialogRequest& r) {
    QFileDialog dlg(QApplication::activeWindow(), r.title, r.directory, qtFilterFromVcl(r.filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // The callers ask their own overwrite questions with the program's texts.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.fileName.isEmpty())
        dlg.selectFile(r.fileName);
    if (!r.defaultExt.isEmpty())
        dlg.setDefaultSuffix(r.defaultExt);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first();
}

std::optional<QString> QtDialogs::inputText(const QString& caption, const QString& prompt,
                                            const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

int QtDialogs::execModal(QDialog& dialog) {
    return dialog.exec();
}

} // namespace morv
