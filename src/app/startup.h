#pragma once
// Start-up: the single-instance rule, the windows of the program, the main window's start-up
// routine and the document named on the command line.
#include <QString>

namespace morv {

class TFGlowna;

// The main window's start-up routine, run once after every window exists. On failure it has
// shown its message, set bCloseNoAsk and closed the window; the program then ends.
void vFunStartupInit(TFGlowna& window);

// When the last run did not end properly and start-up kept its working copy as a backup,
// tells once which backup holds the work and how to open it. A leftover that could not be
// backed up is named once as well, with the reason and where it was kept. Called once the
// window stands; the backup's check, when it ends later, tells its verdict then.
void showCrashBackupNotice(TFGlowna& window);
// Notes beside a working copy that stays that this run ended properly: the next start has
// nothing to report about it. Not while it holds a leftover that start-up could not back up
// and the user has not saved: the next start names the backup that leftover goes to.
void markEndedProperly(const TFGlowna& window);

// Sets the main window's caption from the version constants.
void vFunSetMainCaption(TFGlowna& window);

// Opens the document named on the command line (taken whole; five characters or fewer are
// ignored, a name that is no existing file leaves the document path empty).
void openCommandLineDocument(TFGlowna& window, const QString& argument);

// The whole program: returns the process exit code.
int runProgram(int argc, char** argv);

} // namespace morv
