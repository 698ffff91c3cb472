// Walks through a first session with the program's real windows, as a new user would: a
// student, a filled class-year certificate, its preview, a record-sheet class-4 page with a
// transferred line too wide for its box, the school-data template, the print dialog and the
// calibration editor beside the main window; each window is saved as a PNG into the folder given
// as the argument.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/qt_translation.h"
#include "app/student_tree_widget.h"
#include "forms/classpage_form.h"
#include "forms/document_form.h"
#include "forms/student_dialog.h"
#include "platform/dialogs.h"
#include "print/print_dialog.h"
#include "store/installed_files.h"
#include "store/paths.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

#include <cstdio>
#include <deque>
#include <functional>

namespace {

using namespace morv;

// Answers the program's questions from a queue; each modal window is handed to the next
// step of the walk instead of waiting for a user.
class WalkDialogs final : public Dialogs {
public:
    std::deque<MsgResult> answers;
    std::function<int(QDialog&)> nextModal;

    MsgResult message(const QString& text, const QString& caption, MsgIcon,
                      MsgButtons buttons) override {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
        if (buttons == MsgButtons::Ok)
            return MsgResult::Ok;
        if (answers.empty())
            return MsgResult::No;
        const MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    int execModal(QDialog& dialog) override {
        auto step = std::exchange(nextModal, nullptr);
        return step ? step(dialog) : QDialog::Rejected;
    }
};

bool save(QWidget& window, const QString& dir, const char* name) {
    window.show();
    QApplication::processEvents();
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qUtf8Printable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installQtPolishTranslation(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: morv_screenshots <output folder>\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    WalkDialogs dialogs;
    setDialogs(&dialogs);
    ErrorStream es;
    if (!bFunCheckDirFiles(es)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(es.text()));
        return 1;
    }
    bool ok = true;
    {
        ProgramWindows windows;
        TFGlowna& main = windows.FGlowna();
        main.bCloseNoAsk = true;
        main.renderService().vFunGraphicCreatePages(main.ErrorStream);
        main.showMaximized();
        // The student tree, found by its name as any other window's widget.
        QTreeWidget* const tree = main.findChild<QTreeWidget*>(QStringLiteral("TreeView"));

        dialogs.nextModal = [](QDialog& d) {
            auto& student = dynamic_cast<forms::TFDaneUcznia&>(d);
            student.setText(QStringLiteral("Nazwisko_DATA_EDIT"), QStringLiteral("Wiśniewska"));
            student.setText(QStringLiteral("Imie_DATA_EDIT"), QStringLiteral("Zofia"));
            student.setText(QStringLiteral("Plec_DATA_COMBOBOX"), QStringLiteral("kobieta"));
            student.setText(QStringLiteral("NrPesel_DATA_EDIT"), QStringLiteral("08231412345"));
            student.OKButtonClick();
            return student.result();
        };
        main.DodajUczniaToolButtonClick();
        QTreeWidgetItem* student = tree->topLevelItem(0);
        if (!student)
            return 1;
        tree->setCurrentItem(student->child(0));
        main.TreeViewClick();

        dialogs.answers.push_back(MsgResult::No); // no school-data template now
        dialogs.nextModal = [&](QDialog& d) {
            auto& form = dynamic_cast<forms::DocumentForm&>(d);
            form.setText(QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"),
                         QStringLiteral("pierwszej"));
            form.setText(QStringLiteral("ZMIENNA_JPolskiOcn_STR2_DATA_COMBOBOX"),
                         QStringLiteral("bardzo dobry"));
            form.setText(QStringLiteral("ZMIENNA_Szczegolne1_STR3_DATA_EDIT"),
                         QStringLiteral("laureatka konkursu ortograficznego"));
            ok = save(form, out, "certificate_form.png") && ok;
            form.OKButtonClick();
            return form.result();
        };
        main.EdytujSwiadectwoToolButtonClick();
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        main.TreeViewClick();
        ok = save(main, out, "main_window.png") && ok;

        // The record sheet's class-4 page after a transfer from the school-leaving certificate:
        // its achievement line is too wide for the memo line it lands in, and the preview
        // outlines it.
        const auto selectDocument = [&main, tree](const QString& label) {
            QTreeWidgetItem* node = tree->topLevelItem(0);
            for (int c = 0; node && c < node->childCount(); ++c)
                if (node->child(c)->text(0) == label)
                    tree->setCurrentItem(node->child(c));
            main.TreeViewClick();
        };
        selectDocument(QStringLiteral("MEN-I/28a/2 świad. klasa IV"));
        dialogs.answers.push_back(MsgResult::No); // no school-data template now
        dialogs.nextModal = [](QDialog& d) {
            auto& form = dynamic_cast<forms::DocumentForm&>(d);
            form.setText(QStringLiteral("ZMIENNA_Szczegolne1_STR3_DATA_EDIT"),
                         QStringLiteral("Laureatka Ogólnopolskiej Olimpiady Wiedzy o Prawach "
                                        "Człowieka, etap centralny, 2013 r"));
            form.OKButtonClick();
            return form.result();
        };
        main.EdytujSwiadectwoToolButtonClick();
        const QString classFour = QStringLiteral("MEN-I/44b/2 str. klasa 4");
        selectDocument(classFour);
        dialogs.answers.push_back(MsgResult::No);
        dialogs.nextModal = [](QDialog& d) {
            auto& page = dynamic_cast<forms::ClassPageForm&>(d);
            page.certificateChoice()->setCurrentIndex(0);
            page.columnChoice()->setCurrentIndex(0);
            page.loadButton()->click();
            page.OKButtonClick();
            return page.result();
        };
        main.EdytujSwiadectwoToolButtonClick();
        selectDocument(classFour);
        // Scrolled to the achievements' rows.
        main.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"))
            ->verticalScrollBar()
            ->setValue(500);
        ok = save(main, out, "class4_overflow_preview.png") && ok;

        dialogs.nextModal = [&](QDialog& d) {
            ok = save(d, out, "template_dialog.png") && ok;
            d.hide();
            return int(QDialog::Rejected);
        };
        main.Szablondanychszkoy1Click();

        dialogs.nextModal = [&](QDialog& d) {
            ok = save(d, out, "print_dialog.png") && ok;
            d.hide();
            return int(QDialog::Rejected);
        };
        main.DrukujToolButtonClick();

        // The calibration editor as the menu opens it, at the screen's left edge over the main
        // window, whose preview shows the chosen object outlined in red: one picture of the
        // screen with both windows where they stand.
        dialogs.nextModal = [&](QDialog& d) {
            d.show();
            QApplication::processEvents();
            QImage screen(main.screen()->geometry().size(), QImage::Format_RGB32);
            screen.fill(Qt::darkGray);
            QPainter painter(&screen);
            painter.drawPixmap(main.geometry().topLeft(), main.grab());
            painter.drawPixmap(d.geometry().topLeft(), d.grab());
            painter.end();
            const QString path = out + QStringLiteral("/calibration_editor.png");
            const bool saved = screen.save(path);
            std::printf("%s %s\n", saved ? "wrote" : "FAILED", qUtf8Printable(path));
            ok = saved && ok;
            d.hide();
            return int(QDialog::Rejected);
        };
        for (QAction* action : main.menuBar()->findChildren<QAction*>(
                 QStringLiteral("Formatowaniewiadectwapodstawowe1")))
            action->trigger();
    }
    // Two installed pictures worth a look beside the windows: the mark of the seal's place
    // and the shared background of the upright record-sheet pages.
    const QString installed = strFunGetProgramDirPath(es);
    const struct {
        const char* file;
        const char* png;
    } pictures[] = {{"grafika/m_p.jpg", "seal_mark.png"},
                    {"grafika/arkusz_pionowa_prw.bmp", "record_sheet_background.png"}};
    for (const auto& p : pictures) {
        const QString path = out + QLatin1Char('/') + QLatin1String(p.png);
        const bool saved = QImage(installed + QLatin1Char('/') + QLatin1String(p.file)).save(path);
        std::printf("%s %s\n", saved ? "wrote" : "FAILED", qUtf8Printable(path));
        ok = saved && ok;
    }
    setDialogs(nullptr);
    return ok ? 0 : 1;
}
