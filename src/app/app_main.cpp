/*
 * Entry point that hands over to runProgram and returns its exit code.
 */
#include "app/app_main.h"

#include "app/startup.h"

namespace morv {

int runApplication(int argc, char** argv) {
    return runProgram(argc, argv);
}

} // namespace morv
