#pragma once
// The towns and provinces remembered by the student-data dialog: tables `city` and
// `province` (one column `name`) of the per-user "ustawienia.sqset".
#include "store/error_stream.h"

#include <QStringList>

namespace morv {

// Replace the pick list by every name in ascending byte order. A failure before the rows are
// read leaves the list as it was.
bool bFunStudentDataLoadCityList(ErrorStream& es, QStringList& pickList);
bool bFunStudentDataLoadProvinceList(ErrorStream& es, QStringList& pickList);

// Store the name unless a row holds exactly it already.
bool bFunStudentDataAddCity(ErrorStream& es, const QString& name);
bool bFunStudentDataAddProvince(ErrorStream& es, const QString& name);

} // namespace morv
