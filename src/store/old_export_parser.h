#pragma once
// The old line-based text export ("*.morv", Windows-1250) read into the rows the import
// writes: a pure function of the file's bytes, so it can be fuzzed and tested without files.
#include "store/records.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace morv {

// Larger files are refused before they are read whole.
inline constexpr qint64 kMaxOldExportBytes = qint64(512) * 1024 * 1024;
// No line of a real export comes near this (a field holds at most 2047 characters).
inline constexpr qsizetype kMaxOldExportLine = 65536;

struct OldExportStudent {
    int headerLine = 0;    // 1-based line of the student's header
    QString tableName;     // "PESEL" + the last NrPesel_DATA_EDIT value
    CertDataList identity; // rows under "DANE UCZNIA", memo runs joined by "\n"
    CertDataList blocks;   // rows under their block ids, memo lines numbered
};

struct OldExportParse {
    QList<OldExportStudent> students;
    QString error; // a Polish sentence naming what is wrong; empty when the file was read
    bool ok() const { return error.isEmpty(); }
};

OldExportParse parseOldExport(const QByteArray& bytes);

} // namespace morv
