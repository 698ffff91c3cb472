#pragma once
// What the user reads when a copy finds no room on its disk: every command that copies a file
// (open, save, save as, a backup saved as a document, the calibration export and import) says
// it in these words, never with the bare error code alone.
#include <QString>

namespace morv {

// Whether the error code of a copy says that its disk had no room (ENOSPC, or EDQUOT: the
// user's quota is used up).
bool isNoSpace(int code);

// "Brak miejsca na dysku." with what the copy that failed last on this thread needed and what
// was free, and what to do.
QString noSpaceText();

// The error code as the copy commands show it: the number and, for a copy that found no room,
// a line break and noSpaceText().
QString copyErrorCode(int code);

} // namespace morv
