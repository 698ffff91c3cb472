#pragma once
// The records in which data travels between the store, the main window, the forms and the
// renderer. Display texts are cut to the field sizes of the stored formats when a record is
// built (fromStored/limited); identifiers (table names, control names) are never cut.
#include <QList>
#include <QString>

namespace morv {

inline QString cutTo(const QString& text, qsizetype max) {
    return text.size() > max ? text.left(max) : text;
}

// One stored field of a student.
struct CertDataRecord {
    static constexpr qsizetype kMaxValue = 2047;
    QString id;        // section id of the form
    QString comp_name; // control name; memo lines carry a two-digit line number
    QString value;     // at most kMaxValue characters
};
using CertDataList = QList<CertDataRecord>;

// One student of the open document file.
struct StudentListEntry {
    static constexpr qsizetype kMaxName = 99;
    QString name;       // surname, one blank, first name (at most kMaxName)
    QString table_name; // "PESEL" + number
};
using StudentList = QList<StudentListEntry>;

// A saved student's list entry as bFunGetStudentsList makes it, read back after the save, and
// the number of the file's tables then (student and foreign ones together), by which a caller
// that keeps the list can tell whether the rest of it still matches the file; -1 when the
// read-back failed (the save itself stands).
struct SavedStudentEntry {
    StudentListEntry entry;
    qsizetype tableCount = -1;
};

// One calibrated object of a document layout; boxes in page pixels, font size in points.
struct CalibEntry {
    static constexpr qsizetype kMaxFontName = 99;
    QString name;
    int x1 = 0;
    int x2 = 0;
    int y1 = 0;
    int y2 = 0;
    QString font_name;
    int font_size = 0;
    int font_align = 0; // 0 left, 1 centre, 2 right, 3 justified
    int font_style_bold = 0;
    int font_style_italic = 0;
    int font_style_underline = 0;
    int font_style_strike = 0;
};
using CalibList = QList<CalibEntry>;

// A named set of three page rectangles in millimetres with paper and orientation.
struct MarginPreset {
    static constexpr qsizetype kMaxName = 255;
    QString name;
    int Page1X1 = 0, Page1Y1 = 0, Page1X2 = 0, Page1Y2 = 0;
    int Page2X1 = 0, Page2Y1 = 0, Page2X2 = 0, Page2Y2 = 0;
    int Page3X1 = 0, Page3Y1 = 0, Page3X2 = 0, Page3Y2 = 0;
    int A4 = 1;       // 1 A4, 0 A3
    int Portrait = 1; // 1 portrait, 0 landscape
};
using MarginPresetList = QList<MarginPreset>;

// One logged error.
struct LogEntry {
    static constexpr qsizetype kMaxDatetime = 19;
    static constexpr qsizetype kMaxFun = 49;
    static constexpr qsizetype kMaxInfo = 1023;
    QString datetime;
    QString fun;
    QString info;
};
using LogList = QList<LogEntry>;

} // namespace morv
