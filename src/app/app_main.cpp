#include "app/app_main.h"

#include "app/version.h"
#include "platform/gui/qt_dialogs.h"
#include "store/error_stream.h"
#include "store/installed_files.h"

#include <QApplication>
#include <QMainWindow>

namespace morv {
namespace {

// Prepares the per-user folder from the installed files and applies a pending update.
// A failure has been shown when this returns false; the program then ends.
bool provisionUserFolder(ErrorStream& es) {
    if (!bFunCheckDirFiles(es)) {
        showError(QStringLiteral("Błąd podczas próby sprawdzenia wymaganych plików / "
                                 "katalogów.\n\n") +
                  es.text());
        return false;
    }
    if (!bFunUpdateFiles(es)) {
        showError(es.text());
        return false;
    }
    return true;
}

} // namespace

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvaldin"));
    QApplication::setApplicationDisplayName(kApplicationTitle);
    QtDialogs qtDialogs;
    setDialogs(&qtDialogs);
    struct DialogsReset {
        ~DialogsReset() { setDialogs(nullptr); }
    } dialogsReset;

    QMainWindow window;
    ErrorStream errorStream;
    if (!provisionUserFolder(errorStream))
        return 1;

    window.setWindowTitle(strFunMainCaption());
    window.showMaximized();
    return app.exec();
}

} // namespace morv
