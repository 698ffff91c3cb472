#include "store/installed_files.h"

#include "platform/file_ops.h"
#include "store/paths.h"
#include "store/sqlite_db.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

namespace morv {
namespace {

const QString kAppliedMarker = QStringLiteral(".update-applied");

void addFile(QCryptographicHash& hash, const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        hash.addData(&f);
}

// Identifies one update: the list and the content of every file it names. An installer that
// ships the same list again with new files makes a new update.
QByteArray updateHash(const QString& listPath, const QString& programDir,
                      const QStringList& names) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    addFile(hash, listPath);
    for (const QString& name : names) {
        hash.addData(QFile::encodeName(name));
        hash.addData(QByteArray(1, '\0'));
        addFile(hash, programDir + QLatin1Char('/') + name);
    }
    return hash.result().toHex();
}

QByteArray readMarker(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(256).trimmed();
}

} // namespace

bool bFunCheckDirFiles(ErrorStream& es) {
    const QString programDir = strFunGetProgramDirPath(es);
    const QString path = programDir + QLatin1Char('/') + kSettingsFileName;
    if (!fileops::fileExists(path)) {
        failLogged(es, QStringLiteral("Plik nie istnieje:\n\n") + path,
                   QStringLiteral("bFunCheckDirFiles()"));
        return false;
    }
    try {
        sql::Db db(path, sql::Db::Mode::ReadOnly);
        sql::Query q = db.execQuery(QStringLiteral("SELECT * FROM dir_files"));
        for (; !q.eof(); q.nextRow()) {
            const QString value = q.getString(QStringLiteral("value"));
            const int isDir = q.getInt(QStringLiteral("is_dir"));
            const QString mainDir = strFunGetMainDirPath(es);
            if (mainDir.isEmpty())
                return false;
            const QString target = mainDir + QLatin1Char('/') + value;
            if (isDir != 0) {
                if (!bFunCreateDir(es, target))
                    return false;
            } else if (!fileops::fileExists(target)) {
                if (!bFunCopyFile(es, programDir + QLatin1Char('/') + value, target, true))
                    return false;
            }
        }
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SqlException:\n\n") + e.codeName(),
                   QStringLiteral("bFunCheckDirFiles()"));
        return false;
    }
}

bool bFunUpdateFiles(ErrorStream& es) {
    const QString programDir = strFunGetProgramDirPath(es);
    const QString listPath = programDir + QLatin1Char('/') + kUpdateListName;
    if (!fileops::fileExists(listPath))
        return true;
    const QString mainDir = strFunGetMainDirPath(es);
    if (mainDir.isEmpty())
        return false;

    QStringList names;
    try {
        sql::Db db(listPath, sql::Db::Mode::ReadOnly);
        sql::Query q = db.execQuery(QStringLiteral("SELECT * FROM files"));
        for (; !q.eof(); q.nextRow())
            names << q.getString(QStringLiteral("name"));
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("Sql exception: ") + e.codeName(),
                   QStringLiteral("bFunUpdateFiles()"));
        return false;
    }

    // The program folder is shared by every user and normally read-only, so the list cannot
    // be deleted once applied: each user's folder remembers which update it has taken.
    const QString markerPath = mainDir + QLatin1Char('/') + kAppliedMarker;
    const QByteArray hash = updateHash(listPath, programDir, names);
    if (readMarker(markerPath) != hash) {
        for (const QString& name : names) {
            const QString source = programDir + QLatin1Char('/') + name;
            const QString target = mainDir + QLatin1Char('/') + name;
            if (!fileops::fileExists(source))
                continue;
            if (const int rc = fileops::copyFile(source, target, false)) {
                failLogged(es,
                           QStringLiteral("Błąd podczas próby kopiowania pliku\nz: ") + source +
                               QStringLiteral("\ndo: ") + target +
                               QStringLiteral("\n\nError code: ") + QString::number(rc),
                           QStringLiteral("bFunUpdateFiles()"));
                return false;
            }
        }
        // Without the marker the update is only applied once more at the next start.
        fileops::writeFileAtomic(markerPath, hash);
    }

    if (fileops::isWritableDir(programDir)) {
        if (const int rc = fileops::removeFile(listPath)) {
            failLogged(es,
                       QStringLiteral("Błąd kasowania pliku\nz: ") + listPath +
                           QStringLiteral("\n\nError code: ") + QString::number(rc),
                       QStringLiteral("bFunUpdateFiles()"));
            return false;
        }
    }
    return true;
}

} // namespace morv
