#include "store/paths.h"

#include "platform/environment.h"
#include "platform/file_ops.h"
#include "platform/temporary_files.h"
#include "store/sqlite_db.h"
#include "store/working_copy.h"

#include <array>
#include <cerrno>
#include <utility>

namespace morv {
namespace {

// clang-format off
constexpr std::array<std::pair<char16_t, char16_t>, 18> kTransliteration = {{
    {u'Ą', u'A'}, {u'ą', u'a'}, {u'Ć', u'C'}, {u'ć', u'c'}, {u'Ę', u'E'}, {u'ę', u'e'},
    {u'Ł', u'L'}, {u'ł', u'l'}, {u'Ń', u'N'}, {u'ń', u'n'}, {u'Ó', u'O'}, {u'ó', u'o'},
    {u'Ś', u'S'}, {u'ś', u's'}, {u'Ź', u'Z'}, {u'ź', u'z'}, {u'Ż', u'z'}, {u'ż', u'z'},
}};
// clang-format on

const QString kCodeLine = QStringLiteral("\nKod błędu: ");

bool createDirReporting(ErrorStream* es, bool report, const QString& path) {
    if (fileops::dirExists(path))
        return true;
    const int rc = fileops::createDir(path);
    if (rc == 0 || (rc == EEXIST && fileops::dirExists(path)))
        return true;
    if (report && es)
        failLogged(*es,
                   QStringLiteral("Błąd podczas tworzenia katalogu:\n") + path + kCodeLine +
                       QString::number(rc),
                   QStringLiteral("strFunGetMainDirPath()"));
    return false;
}

// The file layer tells the per-user folder from the user's folders when it places a temporary
// file (recorded only beside a file of the user's) and when it keeps free space on a disk; it
// learns where that folder is as soon as the store is part of the program.
[[maybe_unused]] const bool kOwnFolderKnown = [] {
    fileops::setOwnFolderResolver([] { return detail::resolveMainDir(nullptr, false); });
    return true;
}();

QString inMainDir(ErrorStream& es, const QString& name) {
    const QString main = strFunGetMainDirPath(es);
    // A per-user folder that cannot be resolved never becomes a path under "/".
    if (main.isEmpty())
        return {};
    return main + QLatin1Char('/') + name;
}

} // namespace

QString transliterateUserName(const QString& name) {
    QString out = name;
    for (QChar& ch : out)
        for (const auto& [from, to] : kTransliteration)
            if (ch.unicode() == from) {
                ch = QChar(to);
                break;
            }
    return out;
}

namespace detail {
QString resolveMainDir(ErrorStream* es, bool report) {
    int code = 0;
    const QString common = env::commonDataDir(code);
    QString user = env::userName().left(254);
    if (common.isEmpty() || user.isEmpty()) {
        if (report && es)
            failLogged(*es,
                       QStringLiteral("Błąd uzyskania ścieżki głównego katalagu.\nKod błędu: ") +
                           QString::number(code ? code : ENOENT),
                       QStringLiteral("strFunGetMainDirPath()"));
        return {};
    }
    user = transliterateUserName(user);
    // A user name is one path level; a slash in it must not lead elsewhere.
    user.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (user == QLatin1String(".") || user == QLatin1String(".."))
        user = QLatin1Char('_') + user;
    const QString shared = common + QLatin1Char('/') + kSharedDirName;
    if (!createDirReporting(es, report, shared))
        return {};
    const QString mine = shared + QLatin1Char('/') + user;
    if (!createDirReporting(es, report, mine))
        return {};
    return mine;
}
} // namespace detail

QString strFunGetMainDirPath(ErrorStream& es) {
    return detail::resolveMainDir(&es, true);
}

QString strFunGetProgramDirPath(ErrorStream&) {
    return env::programDir();
}

QString strFunGetTmpFilePath(ErrorStream& es) {
    return inMainDir(es, kTmpFileName);
}

QString strFunGetSettingsFilePath(ErrorStream& es, bool inProgramDir) {
    if (inProgramDir)
        return strFunGetProgramDirPath(es) + QLatin1Char('/') + kSettingsFileName;
    return inMainDir(es, kSettingsFileName);
}

QString strFunGetCalibFilePath(ErrorStream& es, bool inProgramDir) {
    if (inProgramDir)
        return strFunGetProgramDirPath(es) + QLatin1Char('/') + kCalibFileName;
    return inMainDir(es, kCalibFileName);
}

QString strFunGetTemplateFilePath(ErrorStream& es) {
    const QString path = inMainDir(es, kTemplateFileName);
    if (path.isEmpty())
        return {};
    if (!fileops::fileExists(path)) {
        try {
            sql::Db db(path); // leaves an empty database file
        } catch (const sql::SqlError&) {
            // The callers open the path themselves and report what goes wrong there.
        }
    }
    return path;
}

QString strFunGetBackupDirPath(ErrorStream& es) {
    const QString dir = inMainDir(es, kBackupDirName);
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/');
}

bool bFunCreateDir(ErrorStream& es, const QString& path) {
    return createDirReporting(&es, true, path);
}

bool bFunCopyFile(ErrorStream& es, const QString& source, const QString& target,
                  bool failIfExists) {
    const int rc = fileops::copyFile(source, target, failIfExists);
    if (rc == 0)
        return true;
    failLogged(es,
               QStringLiteral("Błąd podczas kopiowania pliku.\n\nZ: ") + source +
                   QStringLiteral("\ndo: ") + target + QStringLiteral("\n\n Kod błędu: ") +
                   QString::number(rc),
               QStringLiteral("bFunCopyFile()"));
    return false;
}

bool bFunDeleteTmpFile(ErrorStream& es) {
    const QString path = strFunGetTmpFilePath(es);
    if (path.isEmpty())
        return false;
    // The database goes first, then its companions: a journal left from a crashed session
    // would otherwise be rolled back into the next working copy.
    for (const QString& file : QStringList{path} + companionsOf(path)) {
        if (!fileops::fileExists(file))
            continue;
        if (const int rc = fileops::removeFile(file)) {
            failLogged(es,
                       QStringLiteral("Błąd podczas próby kasowania pliku\n") + file + kCodeLine +
                           QString::number(rc),
                       QStringLiteral("bFunDeleteTmpFile()"));
            return false;
        }
    }
    return true;
}

bool bFunClearFileAttributes(ErrorStream& es, const QString& path, int& errorCode) {
    errorCode = fileops::makeWritable(path);
    return errorCode == 0;
}

bool bFunClearFileAttributes(ErrorStream& es, const QString& path) {
    int code = 0;
    return bFunClearFileAttributes(es, path, code);
}

void vFunReplaceAll(ErrorStream&, QString& text, const QString& searched,
                    const QString& replacement) {
    if (searched.isEmpty())
        return;
    // The search goes on after the inserted text, so a replacement that contains the searched
    // character cannot make it loop.
    qsizetype pos = 0;
    while ((pos = text.indexOf(searched, pos)) >= 0) {
        text.replace(pos, searched.size(), replacement);
        pos += replacement.size();
    }
}

} // namespace morv
