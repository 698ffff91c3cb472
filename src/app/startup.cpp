#include "app/startup.h"

#include "app/first_paint_exit.h"
#include "app/headless_dialogs.h"
#include "app/leftover_check.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/qt_translation.h"
#include "app/single_instance.h"
#include "app/update/update_service.h"
#include "app/version.h"
#include "platform/dialogs.h"
#include "platform/file_ops.h"
#include "platform/gui/qt_dialogs.h"
#include "store/installed_files.h"
#include "store/leftover_backup.h"
#include "store/paths.h"
#include "store/settings_store.h"
#include "store/working_copy.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <exception>
#include <memory>

namespace morv {
namespace {

// Shows an exception raised by a command in the standard box; the message loop goes on.
class MorvApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            showError(QString::fromLocal8Bit(e.what()), kApplicationTitle);
        } catch (...) {
            showError(QStringLiteral("Nieznany wyjątek"), kApplicationTitle);
        }
        return false;
    }
};

// The verdict of the check of the leftover's backup, once it has ended: a sound backup of a run
// that did not end is named as holding the work, a damaged one only as such.
void takeLeftoverVerdict(TFGlowna& w, LeftoverCheck& check) {
    const std::optional<QString> damage = check.takeVerdict();
    if (!damage)
        return;
    DocumentSession& session = w.session();
    if (damage->isEmpty()) {
        if (check.namesWork())
            session.setCrashBackup(check.backupName());
        return;
    }
    ErrorStream es;
    reportDamagedLeftover(es, check.backupName(), *damage);
    const QString earlier = session.leftoverKept();
    session.setLeftoverKept(earlier.isEmpty() ? es.text()
                                              : earlier + QStringLiteral("\n\n") + es.text());
}

void startupFailed(TFGlowna& w) {
    w.bCloseNoAsk = true;
    w.close();
}

} // namespace

void vFunSetMainCaption(TFGlowna& window) {
    window.setWindowTitle(mainCaption());
}

void vFunStartupInit(TFGlowna& w) {
    if (!bFunCheckDirFiles(w.ErrorStream)) {
        showError(QStringLiteral("Błąd podczas próby sprawdzenia wymaganych plików / "
                                 "katalogów.\n\n") +
                  w.ErrorStream.text());
        startupFailed(w);
        return;
    }
    if (!bFunUpdateFiles(w.ErrorStream)) {
        showError(w.ErrorStream.text());
        startupFailed(w);
        return;
    }
    vFunSetMainCaption(w);

    int importAlert = 0;
    if (bFunSqlGetSettingsValue(w.ErrorStream, kSettingImportAlert, importAlert) &&
        importAlert != 0) {
        dialogs().message(QStringLiteral("UWAGA !!!\n\nNastąpiła zmiana w plikach przechowujących "
                                         "dane. Stare pliki można wczytać poprzez funkcję import "
                                         "w menu plik."),
                          QString(), MsgIcon::Warning);
        bFunSqlSettingWriteValue(w.ErrorStream, kSettingImportAlert, 0);
    }

    // A changed box stores the value just read and redraws nothing, as no node is selected
    // yet; a setting that cannot be read leaves its box as the window was built.
    const std::pair<void (TFGlowna::*)(bool), const QString*> options[] = {
        {&TFGlowna::setStrikeEmptyFields, &kSettingStrikeEmptyFields},
        {&TFGlowna::setPrintWithoutDots, &kSettingPrintWithoutDots},
        {&TFGlowna::setClipText, &kSettingClipText},
    };
    for (const auto& [set, key] : options) {
        int value = 0;
        if (bFunSqlGetSettingsValue(w.ErrorStream, *key, value))
            (w.*set)(value != 0);
    }

    w.renderService().vFunGraphicCreatePages(w.ErrorStream);
    w.bCloseNoAsk = false;
    w.session().setModified(false);
    w.vFunUpdateTreeMenu();

    // A working copy left by an earlier run may hold changes that were never saved (a crash,
    // or an exit after a failed save): it goes into the backups before it is deleted.
    // A run that ended properly left its end marker beside the working copy; without it the
    // user is told which backup holds the work.
    const QString workingCopy = WorkingCopy::path(w.ErrorStream);
    const bool endedProperly = WorkingCopy::endedProperly(workingCopy);
    ErrorStream recovery;
    const LeftoverBackups made = backupLeftoverWorkingCopy(recovery, WorkingCopyCheck::Later);
    const QString& backup = made.workingCopy;
    // A file SQLite finds damaged is named only as such (in the warning), never as the work.
    // SQLite's check of the whole backup reads it for seconds on a large document: it runs on a
    // thread of its own once the window stands, and its verdict names the backup when it ends
    // (a routine run again on the same window starts afresh).
    delete w.findChild<LeftoverCheck*>(QStringLiteral("LeftoverCheck"), Qt::FindDirectChildrenOnly);
    if (!made.toCheck.isEmpty()) {
        auto* check = new LeftoverCheck(made.toCheck, backup, !endedProperly, w);
        QObject::connect(check, &LeftoverCheck::finished, &w, [&w, check] {
            takeLeftoverVerdict(w, *check);
            if (check->noticeShown)
                showCrashBackupNotice(w);
        });
    } else if (!backup.isEmpty() && !endedProperly && !made.workingCopyDamaged) {
        w.session().setCrashBackup(backup);
    }
    // The user was told where those were kept, and is told where they are now.
    w.session().setKeptLeftovers(made.kept);
    // What start-up rescued stays through every pruning of this run.
    w.timedBackup().keepThroughRun(made.made());
    // A leftover that could not be backed up was kept aside and the user is told where; one
    // that could not even be moved aside stays in place, and no command deletes or replaces it
    // before the user has saved it.
    w.session().setLeftoverKept(recovery.text());
    const bool leftoverStays = backup.isEmpty() && fileops::fileExists(workingCopy);
    w.session().workingCopy().setHoldsUnbackedLeftover(leftoverStays);
    // Its students are shown, as a document without a file: what Zapisz jako would keep.
    if (leftoverStays)
        w.bFunReloadStudentList();
    else
        bFunDeleteTmpFile(w.ErrorStream);
    if (endedProperly)
        WorkingCopy::removeEndMarker(workingCopy);
    removeStaleTemporaryCopies(w.ErrorStream);

    // Silent; start-up does not wait for it.
    w.updateService().startVersionCheck(true);
}

void showCrashBackupNotice(TFGlowna& w) {
    if (auto* check = w.findChild<LeftoverCheck*>(QStringLiteral("LeftoverCheck"),
                                                  Qt::FindDirectChildrenOnly)) {
        check->noticeShown = true;
        takeLeftoverVerdict(w, *check);
    }
    DocumentSession& session = w.session();
    if (!session.leftoverKept().isEmpty()) {
        dialogs().message(session.leftoverKept(), QStringLiteral("Kopia zapasowa"),
                          MsgIcon::Warning);
        session.setLeftoverKept(QString());
    }
    if (session.crashBackup().isEmpty() && session.keptLeftovers().isEmpty())
        return;
    QStringList where;
    if (!session.crashBackup().isEmpty())
        where << QStringLiteral("Poprzednia praca z programem nie została poprawnie zakończona.\n"
                                "Niezapisane zmiany zachowano w kopii zapasowej:\n") +
                     session.crashBackup();
    for (const KeptLeftover& k : session.keptLeftovers())
        where << QStringLiteral("Niezapisane zmiany z pliku zachowanego przy wcześniejszym "
                                "uruchomieniu programu:\n") +
                     k.keptAt + QStringLiteral("\nzapisano w kopii zapasowej:\n") + k.backup;
    dialogs().message(
        where.join(QStringLiteral("\n\n")) +
            QStringLiteral("\n\nAby je odczytać:\n"
                           "1. Wybierz w menu: Plik → Otwórz plik kopii zapasowej, zaznacz tę "
                           "kopię na liście, naciśnij \"Wczytaj z wybranego pliku\" i zapisz ją "
                           "pod nową nazwą.\n"
                           "2. Otwórz zapisany plik poleceniem: Plik → Otwórz plik."),
        QStringLiteral("Kopia zapasowa"), MsgIcon::Information);
    session.setCrashBackup(QString());
    session.setKeptLeftovers({});
}

void markEndedProperly(const TFGlowna& w) {
    w.session().workingCopy().markEndedProperly();
}

void openCommandLineDocument(TFGlowna& w, const QString& argument) {
    if (argument.size() <= 5)
        return;
    // Nothing by that name is ignored; anything else is opened, so that a folder, a device or
    // a FIFO named there is refused with its reason.
    if (!QFileInfo::exists(argument)) {
        w.session().setPath(QString());
        return;
    }
    w.session().setPath(w.bFunWczytajPlikSwiadectw(argument) ? argument : QString());
}

int runProgram(int argc, char** argv) {
    MorvApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvaldin"));
    installQtPolishTranslation(app);
    // Ties the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("morvaldin"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("morvaldin")));
    // No application display name: the window system would append it to every caption.
    std::unique_ptr<Dialogs> programDialogs;
    if (isHeadlessPlatform())
        programDialogs = std::make_unique<HeadlessDialogs>();
    else
        programDialogs = std::make_unique<QtDialogs>();
    setDialogs(programDialogs.get());
    struct DialogsReset {
        ~DialogsReset() { setDialogs(nullptr); }
    } dialogsReset;

    SingleInstance instance;
    if (instance.bFunIsAlreadyRunning())
        return 0;

    std::unique_ptr<ProgramWindows> windows;
    try {
        windows = std::make_unique<ProgramWindows>();
        TFGlowna& main = windows->FGlowna();
        vFunStartupInit(main);
        if (main.bCloseNoAsk)
            return 1;
        const QStringList args = QCoreApplication::arguments();
        if (args.size() > 1)
            openCommandLineDocument(main, args.at(1));
        armFirstPaintExit(main);
        main.showMaximized();
        // Once the window stands, so the notice has the program behind it.
        QTimer::singleShot(0, &main, [&main] { showCrashBackupNotice(main); });
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()), kApplicationTitle);
        return 1;
    }
    const int code = QApplication::exec();
    markEndedProperly(windows->FGlowna());
    return code;
}

} // namespace morv
