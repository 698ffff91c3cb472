#include "app/first_paint_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace morv {
namespace {

class FirstPaintExit final : public QObject {
public:
    FirstPaintExit(QWidget& window, bool onInput)
        : QObject(&window), m_window(window), m_onInput(onInput) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->window() == &m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            // After the rest of this frame, which is painted in the same pass.
            QTimer::singleShot(0, this, [this] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("painted %.1f\n", double(usage.ru_maxrss) / 1024.0);
                std::fflush(stdout);
                if (!m_onInput) {
                    QCoreApplication::exit(0); // windows are not asked to close
                    return;
                }
                // Ends when standard input has something to read (or is closed).
                auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
                connect(input, &QSocketNotifier::activated, this, [input] {
                    input->setEnabled(false);
                    QCoreApplication::exit(0);
                });
            });
        }
        return false;
    }

private:
    QWidget& m_window;
    const bool m_onInput;
};

} // namespace

void armFirstPaintExit(QWidget& mainWindow) {
    const QByteArray when = qgetenv("MORVALDIN_EXIT_AFTER_FIRST_PAINT");
    if (when.isEmpty())
        return;
    QCoreApplication::instance()->installEventFilter(
        new FirstPaintExit(mainWindow, when == "input"));
}

} // namespace morv
