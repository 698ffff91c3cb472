#pragma once
// The installed data: every file the program folder holds besides the executable.
#include "layouts/layout.h"
#include "store/records.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace morv::sql {
class Db;
}

namespace morv::datagen {

// One row of `dir_files`: a folder to create or a file to copy into the per-user folder.
struct DirFileRow {
    QString value;
    bool isDir;
};

// The rows of `dir_files` in their stored order (every folder before the files inside it).
QList<DirFileRow> dirFileRows();

// Creates and fills the tables `city`, `province` and `margin` of the settings file.
void writeSettingsLists(sql::Db& db);

// Writes the installed "ustawienia.sqset" (dir_files, settings defaults, lists, presets).
bool writeSettingsFile(const QString& path, QString& error);

// Writes the installed "morv_kalibracja.sqset": one table per built-in layout and one per
// dotless twin and one per column of a page printed column by column, in the order of the
// layouts.
bool writeCalibrationFile(const QString& path, QString& error);
// Creates one calibration table with the columns the program reads and writes its rows.
void writeCalibrationTable(sql::Db& db, const QString& table, const CalibList& rows);

// A blank-form preview background: its path in the program folder and what it shows.
struct PreviewBitmap {
    QString path;   // relative, e.g. "grafika/sw_str1_prw.bmp"
    QString layout; // calibration table of the layout drawn; empty: a neutral page (paper, frame)
    int page;
    layouts::Orientation orientation = layouts::Orientation::Portrait; // of a neutral page
};
QList<PreviewBitmap> previewBitmaps();
bool writePreviewBitmap(const PreviewBitmap& bitmap, const QString& path, QString& error);

// The emblem "grafika/orzel.emf" (an enhanced metafile) and the seal "grafika/m_p.jpg".
QByteArray emblemEmf();
QByteArray sealJpeg();

// The manual in HTML: its source in the repository and the copy the program folder gets, in
// which the source's line kManualCalibrationMarker becomes manualCalibrationTables().
QString manualSourcePath();
inline const QString kManualCalibrationMarker = QStringLiteral("<!-- tabele kalibracji -->");
// Which calibration table, and which table without dots, prints each document of the student
// tree, and the file's other tables, in HTML, made from the document catalogue.
QString manualCalibrationTables();
bool writeManual(const QString& path, QString& error);

// Writes every installed file into outDir, each through a temporary file and a rename.
bool generateAll(const QString& outDir, QString& error);

} // namespace morv::datagen
