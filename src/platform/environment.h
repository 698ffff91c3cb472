#pragma once
// Where the program lives on this machine: the shared data root under which every user
// has a folder, the read-only program folder with the installed files, and the user name.
#include <QString>

namespace morv::env {

// The common application-data folder: $MORVALDIN_DATA_ROOT when set (it must be an existing
// absolute folder), else the generic writable data location of the desktop (~/.local/share),
// created when missing. Empty when it cannot be resolved; errorCode then holds the reason as
// an errno value.
QString commonDataDir(int& errorCode);

// The folder of the installed, read-only files: $MORVALDIN_PROGRAM_DIR when set, else
// <exe dir>/../share/morvaldin when it exists, else the executable's folder.
QString programDir();

// The login name of the effective user (empty when it cannot be read).
QString userName();

} // namespace morv::env
