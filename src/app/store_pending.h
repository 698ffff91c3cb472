#pragma once
// TEMPORARY until the store branch is merged: stand-ins with the store's routine names.
#include "store/error_stream.h"
#include <QString>

namespace morv {
inline bool bFunSqlGetSettingsValue(ErrorStream&, const QString&, int&) {
    return false;
}
inline bool bFunSqlSettingWriteValue(ErrorStream&, const QString&, int) {
    return false;
}
inline void vFunMakeBackup(ErrorStream&) {}
inline bool bFunImportDataFromFile(ErrorStream&, const QString&, const QString&) {
    return false;
}
} // namespace morv
