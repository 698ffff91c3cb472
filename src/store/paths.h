#pragma once
// The program folder, the per-user folder and the name of every file of the program in
// them, plus the small file operations the other routines call.
#include "store/error_stream.h"

#include <QString>

namespace morv {

inline const QString kSharedDirName = QStringLiteral("Kweron-Morvaldin");
inline const QString kTmpFileName = QStringLiteral("data_tmp.tmp");
inline const QString kSettingsFileName = QStringLiteral("ustawienia.sqset");
inline const QString kCalibFileName = QStringLiteral("morv_kalibracja.sqset");
// Where an import keeps the calibration it replaced, beside it in the per-user folder.
inline const QString kCalibKeptFileName = QStringLiteral("morv_kalibracja_przed_importem.sqset");
inline const QString kTemplateFileName = QStringLiteral("szablony.sqset");
inline const QString kLogFileName = QStringLiteral("logs.sqdb");
inline const QString kBackupDirName = QStringLiteral("backup");
inline const QString kGraphicsDirName = QStringLiteral("grafika");
inline const QString kUpdateDirName = QStringLiteral("aktualizacja");
inline const QString kUpdateListName = QStringLiteral("update.sqset");
inline const QString kManualFileName = QStringLiteral("instrukcja.html");

// The user name as it names the per-user folder: Polish letters become ASCII ("Ż" -> "z").
QString transliterateUserName(const QString& name);

QString strFunGetMainDirPath(ErrorStream& es);
QString strFunGetProgramDirPath(ErrorStream& es);
QString strFunGetTmpFilePath(ErrorStream& es);
QString strFunGetSettingsFilePath(ErrorStream& es, bool inProgramDir);
QString strFunGetCalibFilePath(ErrorStream& es, bool inProgramDir);
QString strFunGetTemplateFilePath(ErrorStream& es);
QString strFunGetBackupDirPath(ErrorStream& es); // ends with "/"

bool bFunCreateDir(ErrorStream& es, const QString& path);
bool bFunCopyFile(ErrorStream& es, const QString& source, const QString& target, bool failIfExists);
bool bFunDeleteTmpFile(ErrorStream& es);
bool bFunClearFileAttributes(ErrorStream& es, const QString& path);
// Same as above, also giving the system's error code of a failure.
bool bFunClearFileAttributes(ErrorStream& es, const QString& path, int& errorCode);
void vFunReplaceAll(ErrorStream& es, QString& text, const QString& searched,
                    const QString& replacement);

namespace detail {
// Resolves the per-user folder; failures are written to es only when report is set.
// The error log uses the quiet form so that a failure while logging is never logged.
QString resolveMainDir(ErrorStream* es, bool report);
} // namespace detail

} // namespace morv
