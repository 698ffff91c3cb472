#include "app/startup.h"

#include "app/after_first_paint.h"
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
#include "store/unnamed_backups.h"
#include "store/working_copy.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <algorithm>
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

LeftoverCheck* leftoverCheckOf(TFGlowna& w) {
    return w.findChild<LeftoverCheck*>(QStringLiteral("LeftoverCheck"), Qt::FindDirectChildrenOnly);
}

// What the check of the leftovers' backups found damaged since it was last asked, added to what
// start-up has to tell (the backups themselves were named already).
void takeLeftoverFindings(TFGlowna& w, LeftoverCheck& check) {
    DocumentSession& session = w.session();
    for (const LeftoverCheck::Finding& f : check.takeFindings()) {
        ErrorStream es;
        reportDamagedLeftover(es, f.backup.name, f.damage, f.backup.keptAt);
        const QString earlier = session.leftoverKept();
        session.setLeftoverKept(earlier.isEmpty() ? es.text()
                                                  : earlier + QStringLiteral("\n\n") + es.text());
    }
}

// The notice that names the backups holding work the user has not yet been told of: this
// start's and those an earlier start made and did not get to name (it was closed or killed
// first), as the record keeps them. Once it has been shown and closed they leave the record.
void showUnnamedBackups(DocumentSession& session) {
    QStringList named = unnamedBackups();
    QStringList crashed;
    QList<KeptLeftover> kept;
    if (!session.crashBackup().isEmpty() && !named.contains(session.crashBackup()))
        named.prepend(session.crashBackup()); // the record could not be read
    for (const KeptLeftover& k : session.keptLeftovers())
        if (!named.contains(k.backup))
            named << k.backup;
    for (const QString& name : named) {
        const auto keptHere =
            std::find_if(session.keptLeftovers().cbegin(), session.keptLeftovers().cend(),
                         [&](const KeptLeftover& k) { return k.backup == name; });
        if (keptHere != session.keptLeftovers().cend())
            kept << *keptHere;
        else
            crashed << name;
    }
    session.setCrashBackup(QString());
    session.setKeptLeftovers({});
    if (named.isEmpty())
        return;
    QStringList where;
    for (const QString& name : crashed)
        where << QStringLiteral("Poprzednia praca z programem nie została poprawnie zakończona.\n"
                                "Niezapisane zmiany zachowano w kopii zapasowej:\n") +
                     name;
    for (const KeptLeftover& k : kept)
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
    // Shown and closed: the next start need not name them again.
    forgetUnnamedBackups(named);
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
    // The backups that hold work the user was not told of are named once the window stands,
    // whatever SQLite's check of them will find: the names were recorded before the files left
    // their places. That check reads a whole backup for seconds on a large document: it runs on
    // a thread of its own once the window stands, and only damage it finds is told, after the
    // notice (a routine run again on the same window starts afresh).
    delete leftoverCheckOf(w);
    if (!made.toCheck.isEmpty()) {
        auto* check = new LeftoverCheck(made.toCheck, w);
        QObject::connect(check, &LeftoverCheck::found, &w, [&w, check] {
            takeLeftoverFindings(w, *check);
            if (check->noticeShown)
                showCrashBackupNotice(w);
        });
    }
    if (!backup.isEmpty() && !endedProperly && !made.workingCopyDamaged)
        w.session().setCrashBackup(backup);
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
    LeftoverCheck* check = leftoverCheckOf(w);
    // What the check finds while the notice is up follows it once it is closed.
    if (check && check->noticeShowing)
        return;
    if (check)
        check->noticeShowing = true;
    DocumentSession& session = w.session();
    showUnnamedBackups(session);
    // Then what went wrong: leftovers that could not be backed up, backups found damaged.
    for (;;) {
        if (check)
            takeLeftoverFindings(w, *check);
        if (session.leftoverKept().isEmpty())
            break;
        const QString text = session.leftoverKept();
        session.setLeftoverKept(QString());
        dialogs().message(text, QStringLiteral("Kopia zapasowa"), MsgIcon::Warning);
    }
    if (check) {
        check->noticeShowing = false;
        check->noticeShown = true;
    }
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
        // Once the window stands, so the notice has the program behind it.
        runAfterFirstPaint(main, [&main] { showCrashBackupNotice(main); });
        main.showMaximized();
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()), kApplicationTitle);
        return 1;
    }
    const int code = QApplication::exec();
    markEndedProperly(windows->FGlowna());
    return code;
}

} // namespace morv
