#pragma once
// Named user options and one-time flags: table `settings` (name, text_value, int_value) of the
// per-user "ustawienia.sqset". The file and its rows are installed; nothing here creates it.
#include "store/error_stream.h"

#include <QString>

namespace morv {

// The keys the program uses; all are number settings.
inline const QString kSettingStrikeEmptyFields = QStringLiteral("strike_empty_fields");
inline const QString kSettingPrintWithoutDots = QStringLiteral("print_without_dots");
// "Ogranicz pola tekstowe": texts are kept inside their boxes. Stored files know it by this key.
inline const QString kSettingClipText = QStringLiteral("word_wrap");
inline const QString kSettingImportAlert = QStringLiteral("import_alert");
inline const QString kSettingCreateSchoolDataTemplate =
    QStringLiteral("create_school_data_template");

// Sets the value in every row of the key, or adds a row for it. False (without a text) when
// not even the added row could be written.
bool bFunSqlSettingWriteValue(ErrorStream& es, const QString& key, const QString& value);
bool bFunSqlSettingWriteValue(ErrorStream& es, const QString& key, int value);

// Reads the first row of the key; a missing row or NULL gives "" or 0. A failed read leaves
// the out value as it was.
bool bFunSqlGetSettingsValue(ErrorStream& es, const QString& key, QString& value);
bool bFunSqlGetSettingsValue(ErrorStream& es, const QString& key, int& value);

} // namespace morv
