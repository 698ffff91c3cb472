#pragma once
// The installed data: every file the program folder holds besides the executable.
#include <QString>
#include <QList>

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

// The manual in HTML: its source in the repository and the copy the program folder gets.
QString manualSourcePath();
bool writeManual(const QString& path, QString& error);

// Writes every installed file into outDir, each through a temporary file and a rename.
bool generateAll(const QString& outDir, QString& error);

} // namespace morv::datagen
