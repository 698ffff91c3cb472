#pragma once
// Start-up provisioning of the per-user folder from the installed files.
#include "store/error_stream.h"

namespace morv {

// Creates the folders and copies the missing files listed in `dir_files` of the installed
// settings file; an existing per-user copy is never replaced. Fails, saying which folder and
// why, when the per-user folder cannot be written.
bool bFunCheckDirFiles(ErrorStream& es);

// Applies the installer's update list "update.sqset": every listed file that the program
// folder holds is copied over the per-user copy. The program folder is normally read-only
// here, so each user applies a given update once (a hash of the list and of the listed files
// is remembered in the per-user folder) and the list is deleted only where its folder is
// writable.
bool bFunUpdateFiles(ErrorStream& es);

} // namespace morv
