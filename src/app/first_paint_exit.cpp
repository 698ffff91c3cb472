#include "app/first_paint_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <sys/resource.h>

namespace morv {
namespace {

class FirstPaintExit final : public QObject {
public:
    explicit FirstPaintExit(QWidget& window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->window() == &m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            // After the rest of this frame, which is painted in the same pass.
            QTimer::singleShot(0, this, [] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("painted %.1f\n", double(usage.ru_maxrss) / 1024.0);
                std::fflush(stdout);
                QCoreApplication::exit(0); // windows are not asked to close
            });
        }
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

void armFirstPaintExit(QWidget& mainWindow) {
    if (qEnvironmentVariableIsEmpty("MORVALDIN_EXIT_AFTER_FIRST_PAINT"))
        return;
    QCoreApplication::instance()->installEventFilter(new FirstPaintExit(mainWindow));
}

} // namespace morv
