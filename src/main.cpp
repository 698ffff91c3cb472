/*
 * Program entry: passes the arguments to runApplication and returns its exit code.
 */
#include "app/app_main.h"

int main(int argc, char** argv) {
    return morv::runApplication(argc, argv);
}
