#include "store/installed_files.h"

#include "platform/file_ops.h"
#include "store/paths.h"
#include "store/sqlite_db.h"

#include <QCryptographicHash>
#include <QFile>

#include <unistd.h>

namespace morv {
namespace {

const QString kAppliedMarker = QStringLiteral(".update-applied");

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result().toHex();
}

QByteArray readSmallFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(256).trimmed();
}

// Remembered with a replace-copy so a half-written marker never exists.
void writeMarker(const QString& mainDir, const QByteArray& hash) {
    const QString tmp = mainDir + QStringLiteral("/.update-applied.new");
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(hash);
    f.close();
    fileops::copyFile(tmp, mainDir + QLatin1Char('/') + kAppliedMarker, false);
    fileops::removeFile(tmp);
}

bool dirWritable(const QString& dir) { return ::access(QFile::encodeName(dir).constData(), W_OK) == 0; }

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
    const QByteArray hash = fileHash(listPath);
    const bool alreadyApplied =
        !hash.isEmpty() && readSmallFile(mainDir + QLatin1Char('/') + kAppliedMarker) == hash;
    if (!alreadyApplied) {
        try {
            sql::Db db(listPath, sql::Db::Mode::ReadOnly);
            sql::Query q = db.execQuery(QStringLiteral("SELECT * FROM files"));
            for (; !q.eof(); q.nextRow()) {
                const QString name = q.getString(QStringLiteral("name"));
                const QString source = programDir + QLatin1Char('/') + name;
                const QString target = mainDir + QLatin1Char('/') + name;
                if (!fileops::fileExists(source))
                    continue;
                const int rc = fileops::copyFile(source, target, false);
                if (rc != 0) {
                    failLogged(es,
                               QStringLiteral("Błąd podczas próby kopiowania pliku\nz: ") + source +
                                   QStringLiteral("\ndo: ") + target +
                                   QStringLiteral("\n\nError code: ") + QString::number(rc),
                               QStringLiteral("bFunUpdateFiles()"));
                    return false;
                }
            }
        } catch (const sql::SqlError& e) {
            failLogged(es, QStringLiteral("Sql exception: ") + e.codeName(),
                       QStringLiteral("bFunUpdateFiles()"));
            return false;
        }
        writeMarker(mainDir, hash);
    }
    if (dirWritable(programDir)) {
        const int rc = fileops::removeFile(listPath);
        if (rc != 0) {
            failLogged(es, QStringLiteral("Błąd kasowania pliku\nz: ") + listPath +
                               QStringLiteral("\n\nError code: ") + QString::number(rc),
                       QStringLiteral("bFunUpdateFiles()"));
            return false;
        }
    }
    return true;
}

} // namespace morv
