#pragma once
// The calibration rows the renderer draws with, kept between renders: every click on a
// document would otherwise open the calibration file and read its table again. A table is read
// again when the file on disk is another one or has changed (file number, size, modification
// time), and after forget(), which whoever writes the file calls: the calibration editor's
// step writes one row in place, which leaves the size as it was and, within one tick of the
// file system's clock, the time too.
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
    // Forgets every table: the file has been written.
    void forget();

private:
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> stampOf(const QString& path);

    QString m_path;
    FileStamp m_stamp;
    QHash<QString, CalibList> m_tables;
};

} // namespace morv::render
