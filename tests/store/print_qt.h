#pragma once
// Readable QString values in failure messages of the store's tests.
#include "support/qt_printers.h"
