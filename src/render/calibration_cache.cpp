#include "render/calibration_cache.h"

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

CalibConnection* CalibrationCache::connectionFor(const QString& calibPath) {
    if (m_keptPath.isEmpty() || calibPath != m_keptPath)
        return nullptr;
    const std::optional<FileStamp> now = stampOf(calibPath);
    if (!now) {
        m_kept.close(); // gone: the one-shot routines report it
        return nullptr;
    }
    if (m_kept.isOpen() && now->sameFile(m_keptFile))
        return &m_kept;
    // Opened now, or again after the file was replaced (a restore renames a copy over it).
    ErrorStream ignored;
    if (!m_kept.open(ignored, calibPath, QStringLiteral("CalibrationCache")))
        return nullptr; // the one-shot routines give their own failure
    m_keptFile = *now;
    return &m_kept;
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
    CalibConnection* kept = connectionFor(calibPath);
    if (!(kept ? kept->load(es, table, list) : bFunCalibLoadData(es, calibPath, table, list)))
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

bool CalibrationCache::update(ErrorStream& es, const QString& calibPath, const QString& table,
                              const CalibEntry& entry) {
    // The kept tables are current only if the file is still as they were read from it.
    const std::optional<FileStamp> before = stampOf(calibPath);
    const bool current = before && calibPath == m_path && *before == m_stamp;
    CalibConnection* kept = connectionFor(calibPath);
    int changed = -1; // unknown through the one-shot routine
    const bool written = kept ? kept->update(es, table, entry, &changed)
                              : bFunSqlCalibUpdateValue(es, calibPath, table, entry);
    const std::optional<FileStamp> after = stampOf(calibPath);
    const auto rows = m_tables.find(table);
    qsizetype named = 0;
    if (rows != m_tables.end())
        for (const CalibEntry& row : std::as_const(*rows))
            named += row.name == entry.name ? 1 : 0;
    // The kept rows take the values only when the file changed in exactly those rows (a
    // column compared without letter case would have matched others too).
    if (!written || !current || !after || (rows != m_tables.end() && changed != named)) {
        forget();
        return written;
    }
    m_stamp = *after;
    if (rows != m_tables.end())
        for (CalibEntry& row : *rows)
            if (row.name == entry.name) {
                row = entry;
                row.font_name = cutTo(entry.font_name, CalibEntry::kMaxFontName);
            }
    return true;
}

void CalibrationCache::forget() {
    m_tables.clear();
    m_path.clear();
}

void CalibrationCache::keepOpen(const QString& calibPath) {
    if (calibPath != m_keptPath)
        m_kept.close();
    m_keptPath = calibPath;
}

void CalibrationCache::release() {
    m_kept.close();
    m_keptPath.clear();
}

} // namespace morv::render
