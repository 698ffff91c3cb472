#include "store/backups.h"

#include "platform/file_ops.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <tuple>

namespace morv {
namespace {

const QString kExtension = QStringLiteral(".sqmorv");
// Enough for the names taken meanwhile by another writer of the folder.
constexpr int kNamesTried = 99;

// A backup's name taken apart: the time it names and its number within that second (1 for the
// name without "_<n>").
struct BackupName {
    QByteArray time;
    qulonglong number = 1;
};

std::optional<BackupName> parseBackupName(const QString& name) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4,}-\\d{2}-\\d{2}_\\d{6})(?:_(\\d+))?\\.sqmorv$"));
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    BackupName parsed{QFile::encodeName(m.captured(1)), 1};
    if (m.hasCaptured(2)) {
        bool ok = false;
        parsed.number = m.captured(2).toULongLong(&ok);
        if (!ok)
            parsed.number = std::numeric_limits<qulonglong>::max();
    }
    return parsed;
}

// The name of wanted's second with number i: "<time>.sqmorv" for 1, else "<time>_<i>.sqmorv"
// (a name that is no backup's stands for itself, and its stem for the time).
QString candidateName(const QString& wanted, qulonglong i) {
    const std::optional<BackupName> parsed = parseBackupName(wanted);
    if (i == 1)
        return parsed ? QFile::decodeName(parsed->time) + kExtension : wanted;
    const QString stem = parsed                        ? QFile::decodeName(parsed->time)
                         : wanted.endsWith(kExtension) ? wanted.chopped(kExtension.size())
                                                       : wanted;
    return stem + QStringLiteral("_%1").arg(i) + kExtension;
}

// The first number above every backup of wanted's second in the folder: a new backup ranks
// above the others of its second, even when a smaller number was freed by pruning.
qulonglong nextNumber(const QString& backupDir, const QString& wanted) {
    const std::optional<BackupName> own = parseBackupName(wanted);
    if (!own)
        return 1;
    qulonglong highest = 0;
    for (const QString& entry : backupFolderEntries(backupDir))
        if (const std::optional<BackupName> other = parseBackupName(entry);
            other && other->time == own->time)
            highest = std::max(highest, other->number);
    return highest == std::numeric_limits<qulonglong>::max() ? highest : highest + 1;
}

} // namespace

QString backupFileName(const QDateTime& local) {
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%d-%02d-%02d_%02d%02d%02d%s", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second(), ".sqmorv");
}

bool isBackupName(const QString& name) {
    return parseBackupName(name).has_value();
}

QStringList backupFolderEntries(const QString& backupDir) {
    // System keeps broken links and other special entries: each one counts as an entry.
    return QDir(backupDir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

QString putIntoBackupFolder(const QString& file, const QString& backupDir, const QString& wanted,
                            int& code, const std::function<int(const QString& name)>& recordName) {
    code = EEXIST;
    const qulonglong first = nextNumber(backupDir, wanted);
    for (qulonglong i = first; i - first < kNamesTried && i != 0; ++i) {
        const QString name = candidateName(wanted, i);
        const QString target = backupDir + name;
        if (fileops::pathExists(target))
            continue;
        if (recordName) {
            if (const int rc = recordName(name)) {
                code = rc;
                return {};
            }
        }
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
    const std::optional<BackupName> started = parseBackupName(run.startedAt);
    const QByteArray startedAt = started ? started->time : QByteArray();
    // Now is the time the backup just made is named by (the start's time when there is none):
    // a backup named after it was made with the clock set ahead and is no real one.
    QByteArray now = startedAt;
    if (const std::optional<BackupName> made = parseBackupName(justMade))
        now = made->time;
    // (real, rank, the run's own, time, order, name): sorted greatest first. Names that are no
    // backup's rank by their plain bytes (QByteArray compares unsigned bytes), backups by their
    // time and then their number, this run's timed backups in the order the run made them,
    // at the run's start and above other backups named by it or later, and backups named
    // after now below every real one. Backups of other runs that share the rank of the run's
    // start (the clock was behind when it started) still rank among themselves by their time
    // before their number, so a newer one is never pruned before an older one.
    using Ranked = std::tuple<bool, QByteArray, bool, QByteArray, qulonglong, QByteArray>;
    QList<Ranked> ranked;
    ranked.reserve(entries.size());
    qsizetype places = kBackupsKept;
    for (const QString& e : entries) {
        if (e == justMade || run.startup.contains(e)) {
            --places;
            continue;
        }
        const QByteArray name = QFile::encodeName(e);
        const std::optional<BackupName> backup = parseBackupName(e);
        if (!backup) {
            ranked.append({true, name, false, {}, 0, name});
            continue;
        }
        const qsizetype own = run.timed.indexOf(e);
        if (own >= 0) {
            ranked.append({true,
                           startedAt.isEmpty() ? backup->time : startedAt,
                           true,
                           {},
                           qulonglong(own),
                           name});
            continue;
        }
        if (!now.isEmpty() && backup->time > now) {
            ranked.append({false, backup->time, false, {}, backup->number, name});
            continue;
        }
        const QByteArray rank =
            startedAt.isEmpty() ? backup->time : std::min(backup->time, startedAt);
        ranked.append({true, rank, false, backup->time, backup->number, name});
    }
    std::sort(ranked.begin(), ranked.end(), std::greater<>());
    for (qsizetype i = std::max<qsizetype>(places, 0); i < ranked.size(); ++i)
        fileops::removeFile(backupDir + QFile::decodeName(std::get<5>(ranked[i])));
}

void pruneBackupFolder(const QString& backupDir, const QString& justMade, const BackupRun& run) {
    const QStringList entries = backupFolderEntries(backupDir);
    if (entries.size() > kBackupsKept)
        vFunDeleteOldBackups(backupDir, entries, justMade, run);
}

} // namespace morv
