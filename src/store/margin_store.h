#pragma once
// Margin presets: table `margin` of "ustawienia.sqset", one row per named set of three page
// rectangles (millimetres) with paper size and orientation.
#include "store/error_stream.h"
#include "store/records.h"

namespace morv {

// Replaces the list's contents with every preset in stored order. A missing file leaves the
// list as it was; a failure while reading keeps the presets read so far.
bool bFunMarginReadData(ErrorStream& es, const QString& settingsPath, MarginPresetList& list);

// Adds one row (a preset of the same name is not looked for).
bool bFunMarginWriteNewSettings(ErrorStream& es, const QString& settingsPath,
                                const MarginPreset& preset);

// Deletes every preset of that name; fails when there was none.
bool bFunMarginDeleteSettings(ErrorStream& es, const QString& settingsPath, const QString& name);

// Makes the per-user presets a copy of the installed ones, in one transaction.
bool bFunMarginRestoreOriginal(ErrorStream& es, const QString& installedPath,
                               const QString& userPath);

} // namespace morv
