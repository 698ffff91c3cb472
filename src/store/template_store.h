#pragma once
// The school-data template file "szablony.sqset" (its path routine, strFunGetTemplateFilePath,
// lives with the other paths): tables of (id, comp_name, value) rows, `school_data` the one used.
#include "store/error_stream.h"
#include "store/records.h"

namespace morv {

inline const QString kSchoolDataTable = QStringLiteral("school_data");
inline const QString kSchoolDataSection = QStringLiteral("DANE SZKOLY");

// Replaces the table by a new one holding the records in order, in one transaction: a
// failure leaves the stored template as it was.
bool bFunSqlTemplateWriteData(ErrorStream& es, const QString& templatePath, const QString& table,
                              const CertDataList& records);

// Replaces the list's contents with the table's rows in stored order; a missing table gives
// an empty list. A missing file leaves the list as it was.
bool bFunSqlTemplateReadData(ErrorStream& es, const QString& templatePath, const QString& table,
                             CertDataList& records);

} // namespace morv
