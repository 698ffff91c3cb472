/*
 * When MORVALDIN_EXIT_AFTER_FIRST_PAINT is set, hooks the main window's first paint so that it
 * prints the process's peak resident memory and then ends the event loop. It ends either right
 * away or once standard input becomes readable.
 */
#include "app/first_paint_exit.h"

#include "app/after_first_paint.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace morv {

void armFirstPaintExit(QWidget& mainWindow) {
    const QByteArray when = qgetenv("MORVALDIN_EXIT_AFTER_FIRST_PAINT");
    if (when.isEmpty())
        return;
    // Any non-empty value other than "input" quits right after the print.
    const bool onInput = when == "input";
    runAfterFirstPaint(mainWindow, [&mainWindow, onInput] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB; for example, 204800
        // prints "painted 200.0".
        std::printf("painted %.1f\n", double(usage.ru_maxrss) / 1024.0);
        // Flushed so that a reader on a pipe gets the line before the program ends.
        std::fflush(stdout);
        if (!onInput) {
            QCoreApplication::exit(0); // windows are not asked to close
            return;
        }
        // Ends when standard input has something to read (or is closed).
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &mainWindow);
        QObject::connect(input, &QSocketNotifier::activated, &mainWindow, [input] {
            // Disabled first, because a stdin that stays readable, such as one at end of file,
            // would otherwise fire the notifier again before the loop exits.
            input->setEnabled(false);
            QCoreApplication::exit(0);
        });
    });
}

} // namespace morv
