#pragma once
// The main of a benchmark that measures new processes of itself: offscreen Qt, then either
// "--child <n>" (one process's measurement, on n students) or the measurement of all: the
// documents are generated first (when not in the cache), so that no child waits for that.
#include "offscreen.h"
#include "open_document.h"

#include <QApplication>

#include <cstring>
#include <functional>

namespace morv::bench {

inline int childProcessMain(int argc, char** argv, const std::function<int(int)>& child,
                            const std::function<void()>& all) {
    drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--child") == 0)
            return child(std::atoi(argv[i + 1]));
    realisticDocument(sizes().first(), sizes());
    all();
    return 0;
}

} // namespace morv::bench
