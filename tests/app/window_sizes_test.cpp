// Every window the program creates, on the small screen of a school office: 1366 x 768. Each
// must fit the work area with room for its title bar, and every button outside a scrolling
// area must lie on the screen. The windows are found by walking the program's top-level
// windows, so a window added later is checked without touching this test.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "store/installed_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace morv::test {
namespace {

constexpr QSize kScreen(1366, 768);
constexpr int kTitleBar = 30; // the window manager's title bar above each window

// Runs before the test program's QApplication: the offscreen platform gets one screen of the
// small size.
const bool kSmallScreen = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return false;
    const QString path =
        QDir::tempPath() +
        QStringLiteral("/morv-screen-%1.json").arg(QCoreApplication::applicationPid());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral(R"({"screens": [{"name": "biuro", "x": 0, "y": 0, "width": %1,
        "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(kScreen.width())
                .arg(kScreen.height())
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    // The platform reads the file once, when the application starts; it goes with the program.
    static const QByteArray screenFile = QFile::encodeName(path);
    std::atexit([] { ::unlink(screenFile.constData()); });
    return true;
}();

bool insideScrollingArea(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

TEST(WindowSizes, EveryWindowFitsA1366x768WorkArea) {
    ASSERT_TRUE(kSmallScreen);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area.size(), kScreen);

    TempEnv env{true};
    ScriptedDialogs dialogs;
    ErrorStream es;
    ASSERT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
    ProgramWindows windows;
    windows.FGlowna().bCloseNoAsk = true;
    // The data forms too, which the program creates once its main window stands.
    windows.forms().walk();
    windows.forms().form(forms::FormId::DaneSzkoly);

    QStringList checked;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(w) ||
            !(qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w)))
            continue;
        const std::string name = nameOf(w).toStdString();
        if (qobject_cast<QMainWindow*>(w))
            w->showMaximized();
        else
            w->show();
        QApplication::processEvents();
        // What it can shrink to, and where it stands as shown.
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(least.width(), area.width()) << name;
        EXPECT_LE(least.height() + kTitleBar, area.height()) << name;
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << name;
        // A maximized main window holds its title bar inside the work area; the others stand
        // below their own.
        if (!qobject_cast<QMainWindow*>(w)) {
            EXPECT_LE(frame.height() + kTitleBar, area.height()) << name;
        }
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(w) || insideScrollingArea(b))
                continue;
            const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_TRUE(area.contains(onScreen))
                << name << " " << nameOf(b).toStdString() << " " << b->text().toStdString();
        }
        w->hide();
        checked << nameOf(w);
    }
    // The walk reached the windows of every kind: main window, forms, dialogs.
    for (const char* expected : {"FGlowna", "FDaneSzkoly", "FDaneUcznia", "FDrukuj", "FLogi"})
        EXPECT_TRUE(checked.contains(QLatin1String(expected))) << expected;
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
} // namespace morv::test
