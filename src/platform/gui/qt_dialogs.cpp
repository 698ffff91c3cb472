/*
 * Implements the program's dialog interface with Qt widgets, each parented to the window active at
 * the time of the call. message maps the program's icon and button sets onto Qt's, chooses the
 * default and escape buttons for each set, runs the box modally and maps the pressed standard
 * button back to a MsgResult. A box closed without a button gets escapeAnswer for its set. The
 * file dialogs convert the pipe-separated filter through qtFilterFromVcl and return nothing when
 * cancelled.
 */
#include "platform/gui/qt_dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>

#include <memory>

namespace morv {
namespace {

// MsgIcon::None, and any value the switch does not list, gives a box without an icon.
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

// The three Yes/No sets get the same two buttons; message tells them apart by their default and
// escape buttons.
QMessageBox::StandardButtons toQt(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
    case MsgButtons::YesNoEscapeCancels:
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

// A box whose Escape and whose closing by the title bar press none of its buttons. A plain box
// of Yes and No takes No for Escape, which would answer a question nobody read.
class EscapeCancelsBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // reject() records no clicked button, so message falls through to escapeAnswer instead of
    // taking No.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    // The message box's own handling would count closing as its escape button, No.
    void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }
};

// For example, directory "/home/u" and fileName "a.sqmorv" give "/home/u/a.sqmorv". When one part
// is empty, the other is used alone.
QString initialPath(const FileDialogRequest& r) {
    if (r.fileName.isEmpty())
        return r.directory;
    if (r.directory.isEmpty())
        return r.fileName;
    return r.directory + QLatin1Char('/') + r.fileName;
}

} // namespace

// Reads name and pattern in pairs: "Wszystkie|*.*" becomes "Wszystkie (*.*)". A trailing name
// without a pattern is dropped, and the pairs are joined with Qt's ";;".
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
    QWidget* const parent = QApplication::activeWindow();
    // One owner for either class, so a single path configures, runs and destroys the box.
    std::unique_ptr<QMessageBox> made;
    if (buttons == MsgButtons::YesNoEscapeCancels)
        made = std::make_unique<EscapeCancelsBox>(toQt(icon), caption, text, toQt(buttons), parent);
    else
        made = std::make_unique<QMessageBox>(toQt(icon), caption, text, toQt(buttons), parent);
    QMessageBox& box = *made;
    // Plain text, so a file name or message containing markup is shown as written rather than
    // taken for rich text.
    box.setTextFormat(Qt::PlainText);
    // With YesNoDefaultNo, both Enter and Escape answer No. YesNoEscapeCancels sets no escape
    // button, so Escape reaches escapeAnswer.
    if (buttons == MsgButtons::YesNoDefaultNo) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else if (buttons == MsgButtons::YesNoEscapeCancels) {
        box.setDefaultButton(QMessageBox::Yes);
    } else if (buttons == MsgButtons::YesNoCancel) {
        box.setDefaultButton(QMessageBox::Cancel);
    }
    box.exec();
    // A box closed without a button has no clicked button, and that maps to NoButton, which lands
    // in the default case.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    default:
        break;
    }
    // Closed without a button (Escape where the box has no escape button of its own).
    return escapeAnswer(buttons);
}

std::optional<QString> QtDialogs::openFile(const FileDialogRequest& r) {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title,
                                                      initialPath(r), qtFilterFromVcl(r.filter));
    // getOpenFileName gives an empty string when the user cancels.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::saveFile(const FileDialogRequest& r) {
    // Built as an object so that the default suffix can be set. With defaultExt "sqmorv", a typed
    // "raport" becomes "raport.sqmorv".
    QFileDialog dlg(QApplication::activeWindow(), r.title, r.directory, qtFilterFromVcl(r.filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // The callers ask their own overwrite questions with the program's texts.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.fileName.isEmpty())
        dlg.selectFile(r.fileName);
    if (!r.defaultExt.isEmpty())
        dlg.setDefaultSuffix(r.defaultExt);
    // Cancelling, or accepting with no file selected, gives nothing; otherwise the first selected
    // path is returned.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first();
}

std::optional<QString> QtDialogs::inputText(const QString& caption, const QString& prompt,
                                            const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               QLineEdit::Normal, initial, &ok);
    // ok is false only on cancel, so an accepted empty text still returns an empty string,
    // distinct from nothing.
    if (!ok)
        return std::nullopt;
    return text;
}

int QtDialogs::execModal(QDialog& dialog) {
    return dialog.exec();
}

} // namespace morv
