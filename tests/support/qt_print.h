#pragma once
// Readable GoogleTest output for Qt strings (the shared printers of the test support).
#include "support/qt_printers.h"
