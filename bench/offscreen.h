#pragma once
// Benchmarks draw offscreen unless QT_QPA_PLATFORM names another platform (to watch one run).
#include <QByteArray>
#include <QtGlobal>

namespace morv::bench {

inline void drawOffscreenUnlessTold() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace morv::bench
