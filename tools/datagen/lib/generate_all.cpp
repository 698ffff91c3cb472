#include "datagen.h"

#include "platform/file_ops.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace morv::datagen {
namespace {

// Writes one file through a temporary name, so a failed run never leaves a half file behind.
bool writeAtomically(const QString& target, QString& error,
                     const std::function<bool(const QString&, QString&)>& writer) {
    const QString tmp = target + QStringLiteral(".gen");
    fileops::removeFile(tmp);
    if (!writer(tmp, error)) {
        fileops::removeFile(tmp);
        return false;
    }
    fileops::removeFile(target);
    if (!QFile::rename(tmp, target)) {
        error = QStringLiteral("cannot rename %1").arg(tmp);
        return false;
    }
    return true;
}

} // namespace

bool generateAll(const QString& outDir, QString& error) {
    if (!QDir().mkpath(outDir)) {
        error = QStringLiteral("cannot create %1").arg(outDir);
        return false;
    }
    return writeAtomically(outDir + QStringLiteral("/ustawienia.sqset"), error,
                           writeSettingsFile) &&
           writeAtomically(outDir + QStringLiteral("/instrukcja.html"), error, writeManual);
}

} // namespace morv::datagen
