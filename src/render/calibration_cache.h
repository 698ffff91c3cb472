#pragma once
// The calibration rows the renderer draws with, kept between renders: every click on a
// document would otherwise open the calibration file and read its table again. A table is read
// again when the file on disk is another one or has changed (file number, size, modification
// time), and after forget(), which whoever replaces the file calls.
//
// While the calibration editor is open (keepOpen() … release()) the file stays open on one
// connection, and a row it writes through update() is put into the kept table as well: an
// arrow-key step then neither opens the file nor reads the layout again.
#include "store/calib_store.h"
#include "store/error_stream.h"
#include "store/records.h"

#include <QHash>
#include <QString>

#include <optional>

namespace morv::render {

class CalibrationCache {
public:
    // As bFunCalibLoadData: the table's rows in stored order into list, or false with the
    // reason in the stream (a missing file or table is never remembered).
    bool load(ErrorStream& es, const QString& calibPath, const QString& table, CalibList& list);
    // As bFunSqlCalibUpdateValue; the kept rows of the table take the written values.
    bool update(ErrorStream& es, const QString& calibPath, const QString& table,
                const CalibEntry& entry);
    // Forgets every table: the file has been written or replaced.
    void forget();

    // Keeps one connection to the file at calibPath from its next use until release(); a file
    // replaced meanwhile (another file number) is opened anew.
    void keepOpen(const QString& calibPath);
    void release();

private:
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
        bool sameFile(const FileStamp& o) const { return device == o.device && inode == o.inode; }
    };
    static std::optional<FileStamp> stampOf(const QString& path);
    // The kept connection when calibPath is the kept file and it can be opened; none otherwise.
    CalibConnection* connectionFor(const QString& calibPath);

    QString m_path;
    FileStamp m_stamp;
    QHash<QString, CalibList> m_tables;

    QString m_keptPath; // empty when no connection is to be kept
    FileStamp m_keptFile;
    CalibConnection m_kept;
};

} // namespace morv::render
