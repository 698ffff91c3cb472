/*
 * Holds the installed Dialogs in a file-local pointer; dialogs() aborts with a stderr message
 * until setDialogs stores one.
 */
#include "platform/dialogs.h"

#include <cstdio>
#include <cstdlib>

namespace morv {
namespace {
Dialogs* gDialogs = nullptr;
} // namespace

Dialogs& dialogs() {
    if (!gDialogs) {
        std::fputs("morvaldin: no dialogs installed\n", stderr);
        std::abort();
    }
    return *gDialogs;
}

void setDialogs(Dialogs* d) {
    gDialogs = d;
}

} // namespace morv
