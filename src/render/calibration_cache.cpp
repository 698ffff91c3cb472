#include "render/calibration_cache.h"

#include "store/calib_store.h"

#include <QFile>

#include <sys/stat.h>

namespace morv::render {

std::optional<CalibrationCache::FileStamp> CalibrationCache::stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool CalibrationCache::load(ErrorStream& es, const QString& calibPath, const QString& table,
                            CalibList& list) {
    const std::optional<FileStamp> stamp = stampOf(calibPath);
    if (!stamp || calibPath != m_path || *stamp != m_stamp) {
        m_tables.clear();
        m_path.clear();
    }
    if (const auto it = m_tables.constFind(table); it != m_tables.cend()) {
        list = *it;
        return true;
    }
    if (!bFunCalibLoadData(es, calibPath, table, list))
        return false;
    // Remembered under the state the file had before the read: a change while reading makes
    // the next load read again.
    if (stamp) {
        m_path = calibPath;
        m_stamp = *stamp;
        m_tables.insert(table, list);
    }
    return true;
}

void CalibrationCache::forget() {
    m_tables.clear();
    m_path.clear();
}

} // namespace morv::render
