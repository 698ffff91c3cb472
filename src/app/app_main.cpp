#include "app/app_main.h"

#include "app/version.h"
#include "platform/gui/qt_dialogs.h"

#include <QApplication>
#include <QMainWindow>

namespace morv {

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvaldin"));
    QApplication::setApplicationDisplayName(kApplicationTitle);
    QtDialogs qtDialogs;
    setDialogs(&qtDialogs);

    QMainWindow window;
    window.setWindowTitle(strFunMainCaption());
    window.showMaximized();
    const int rc = app.exec();
    setDialogs(nullptr);
    return rc;
}

} // namespace morv
