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
    if (!QDir().mkpath(outDir + QStringLiteral("/grafika"))) {
        error = QStringLiteral("cannot create %1/grafika").arg(outDir);
        return false;
    }
    if (!writeAtomically(outDir + QStringLiteral("/ustawienia.sqset"), error, writeSettingsFile))
        return false;
    if (!writeAtomically(outDir + QStringLiteral("/morv_kalibracja.sqset"), error,
                         writeCalibrationFile))
        return false;
    for (const PreviewBitmap& bitmap : previewBitmaps()) {
        const auto writer = [&bitmap](const QString& path, QString& err) {
            return writePreviewBitmap(bitmap, path, err);
        };
        if (!writeAtomically(outDir + QLatin1Char('/') + bitmap.path, error, writer))
            return false;
    }
    return true;
}

} // namespace morv::datagen
