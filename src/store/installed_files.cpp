#include "store/installed_files.h"

#include "platform/file_ops.h"
#include "store/paths.h"
#include "store/sqlite_db.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <cerrno>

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

// Why the per-user folder cannot serve, and what that would cost the user.
QString unwritableMainDirText(const QString& dir, int code) {
    QString text;
    switch (code) {
    case EROFS:
        text =
            QStringLiteral("Katalog danych programu leży na dysku dostępnym tylko do odczytu:\n");
        break;
    case EACCES:
    case EPERM:
        text = QStringLiteral("Brak prawa zapisu w katalogu danych programu:\n");
        break;
    default:
        text = QStringLiteral("Nie można zapisywać w katalogu danych programu:\n");
        break;
    }
    return text + dir + QStringLiteral("\nKod błędu: ") + QString::number(code) +
           QStringLiteral("\n\nProgram przechowuje w nim kopię roboczą otwartego pliku świadectw, "
                          "ustawienia i kopie zapasowe: bez prawa zapisu nie zachowałby żadnej "
                          "zmiany. Program nie zostanie uruchomiony.");
}

// Every edit goes to the working copy in the per-user folder: in a folder the program cannot
// write, the user would type a whole student before the first save failed, so the start ends
// here and says which folder and why.
bool mainDirWritable(ErrorStream& es) {
    const QString mainDir = strFunGetMainDirPath(es);
    if (mainDir.isEmpty())
        return false;
    const int rc = fileops::writableDirError(mainDir);
    if (rc != 0)
        failLogged(es, unwritableMainDirText(mainDir, rc), QStringLiteral("bFunCheckDirFiles()"));
    return rc == 0;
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
    if (!mainDirWritable(es))
        return false;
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
