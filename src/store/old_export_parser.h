#pragma once
// The old line-based text export ("*.morv", Windows-1250) read into the rows the import
// writes: a pure function of the file's bytes, so it can be fuzzed and tested without files.
#include "store/records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace morv {

// Larger files are refused before they are read. Every stored field of a student is a line of
// the export, filled or not, so a student takes 100 to 200 KB and this holds a few thousand.
// The file is read in pieces and never held whole; one student's rows are held at a time.
inline constexpr qint64 kMaxOldExportBytes = qint64(512) * 1024 * 1024;
// No line of a real export comes near this (a field holds at most 2047 characters).
inline constexpr qsizetype kMaxOldExportLine = 65536;
// Nor does a student come near this many entries (all forms together hold a few thousand).
inline constexpr qsizetype kMaxOldExportStudentRows = 100000;

// A row as the export's Windows-1250 bytes, which are also the bytes stored: the import
// writes them as they are instead of decoding each field and encoding it back.
struct OldExportRow {
    QByteArray id;
    QByteArray comp_name;
    QByteArray value;
};
using OldExportRows = QList<OldExportRow>;

struct OldExportStudent {
    int headerLine = 0;    // 1-based line of the student's header
    QString tableName;     // "PESEL" + the last NrPesel_DATA_EDIT value
    CertDataList identity; // rows under "DANE UCZNIA", memo runs joined by "\n"
    CertDataList blocks;   // rows under their block ids, memo lines numbered
    // The same rows as bytes, filled instead of identity and blocks when asked for.
    OldExportRows identityBytes;
    OldExportRows blocksBytes;
};

// What a reading keeps of each student's rows: none (it only checks the text), the rows as
// texts, or the rows as the bytes to store.
enum class OldExportKeep { None, Text, Bytes };

struct OldExportParse {
    QList<OldExportStudent> students;
    QString error; // a Polish sentence naming what is wrong; empty when the file was read
    bool ok() const { return error.isEmpty(); }
};

// Where the export's bytes come from: fills the buffer with up to max bytes and returns how
// many, 0 at the end of the file, or a negative number when reading failed (the source keeps
// the reason).
using ByteReader = std::function<qint64(char* buffer, qint64 max)>;

// Reads the export student by student and hands each to onStudent as soon as it is read, so
// only one student's rows are held at a time; onStudent returning false stops the reading.
// Returns the fault that stopped it (a Polish sentence), empty when the text was read.
// checkEncoding also refuses a text written in UTF-8; that is known only at the end of the
// text, after students may have been handed over, so a reading that acts on the students
// goes after one that only checks. OldExportKeep::None only checks the text, faster: the
// students handed over hold their header line alone.
QString readOldExport(const ByteReader& read,
                      const std::function<bool(OldExportStudent&)>& onStudent,
                      bool checkEncoding = true, OldExportKeep keep = OldExportKeep::Text);

// The same over bytes in memory; a text in UTF-8 is refused before any student is handed over.
QString readOldExport(const QByteArray& bytes,
                      const std::function<bool(OldExportStudent&)>& onStudent);

// The whole export at once (every student), or the fault and no student.
OldExportParse parseOldExport(const QByteArray& bytes);

} // namespace morv
