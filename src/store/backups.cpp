#include "store/backups.h"

#include "platform/file_ops.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <tuple>

namespace morv {
namespace {

const QString kExtension = QStringLiteral(".sqmorv");
// Enough for the backups of one second even with the clock set back again and again.
constexpr int kNamesPerSecond = 99;

// wanted, then "<stem>_2.sqmorv" … "<stem>_99.sqmorv".
QString candidateName(const QString& wanted, int i) {
    if (i == 1)
        return wanted;
    const QString stem = wanted.endsWith(kExtension) ? wanted.chopped(kExtension.size()) : wanted;
    return stem + QStringLiteral("_%1").arg(i) + kExtension;
}

} // namespace

QString backupFileName(const QDateTime& local) {
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%d-%02d-%02d_%02d%02d%02d%s", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second(), ".sqmorv");
}

bool isBackupName(const QString& name) {
    static const QRegularExpression form(
        QStringLiteral("^\\d{4,}-\\d{2}-\\d{2}_\\d{6}(_\\d+)?\\.sqmorv$"));
    return form.match(name).hasMatch();
}

QStringList backupFolderEntries(const QString& backupDir) {
    // System keeps broken links and other special entries: each one counts as an entry.
    return QDir(backupDir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

QString putIntoBackupFolder(const QString& file, const QString& backupDir, const QString& wanted,
                            int& code) {
    code = EEXIST;
    for (int i = 1; i <= kNamesPerSecond; ++i) {
        const QString name = candidateName(wanted, i);
        const QString target = backupDir + name;
        if (fileops::pathExists(target))
            continue;
        code = fileops::moveFileNoReplace(file, target);
        // The backup folder on another file system (mounted apart): a copy, made atomically,
        // and never over a file of that name.
        if (code == EXDEV)
            code = fileops::copyFile(file, target, true);
        if (code == 0)
            return name;
        if (code != EEXIST) // a name taken meanwhile: the next one
            return {};
    }
    return {};
}

void vFunDeleteOldBackups(const QString& backupDir, const QStringList& entries,
                          const QString& justMade, const BackupRun& run) {
    const QByteArray startedAt = QFile::encodeName(run.startedAt);
    // (rank, the run's own, name): sorted greatest first, in plain byte order of the names
    // (QByteArray compares unsigned bytes), except that a backup of another run named after the
    // start of this one ranks as made at the start, below this run's timed backups.
    using Ranked = std::tuple<QByteArray, bool, QByteArray>;
    QList<Ranked> ranked;
    ranked.reserve(entries.size());
    qsizetype places = kBackupsKept;
    for (const QString& e : entries) {
        if (e == justMade || run.startup.contains(e)) {
            --places;
            continue;
        }
        const QByteArray name = QFile::encodeName(e);
        const bool own = run.timed.contains(e);
        QByteArray rank = name;
        if (!startedAt.isEmpty()) {
            if (own)
                rank = std::max(name, startedAt);
            else if (isBackupName(e) && name > startedAt)
                rank = startedAt;
        }
        ranked.append({rank, own, name});
    }
    std::sort(ranked.begin(), ranked.end(), std::greater<>());
    for (qsizetype i = std::max<qsizetype>(places, 0); i < ranked.size(); ++i)
        fileops::removeFile(backupDir + QFile::decodeName(std::get<2>(ranked[i])));
}

void pruneBackupFolder(const QString& backupDir, const QString& justMade, const BackupRun& run) {
    const QStringList entries = backupFolderEntries(backupDir);
    if (entries.size() > kBackupsKept)
        vFunDeleteOldBackups(backupDir, entries, justMade, run);
}

} // namespace morv
