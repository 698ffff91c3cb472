#pragma once
// The version check: its worker body asks the update server for the version record and
// produces one result; the main thread then tells the user as the result asks.
#include "app/update/update_settings.h"
#include "app/update/update_version.h"

namespace morv {

class TFAktualizacja;
class TFGlowna;

enum class CheckOutcome {
    NoConnection, // no answer (no connection, a broken-off answer or no answer in time)
    Refused,      // an answer that is not the version record (another status, another size)
    RecordRead,
};

struct VersionCheckResult {
    bool silent = true;
    CheckOutcome outcome = CheckOutcome::NoConnection;
    VersionNumber server; // 0.0.0 unless read
};

// The worker body: runs on its own thread and touches nothing but its arguments.
VersionCheckResult vFunVersionCheckThread(bool silent, const UpdateSettings& settings);

// The main thread's handling of a posted result: the messages, the question, the dialog's
// labels and the update timer.
void versionCheckDone(TFGlowna& main, TFAktualizacja& dialog, const VersionCheckResult& result);

// The box that asks for the document to be saved before an update.
void showSaveBeforeUpdate();

} // namespace morv
