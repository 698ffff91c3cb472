/*
 * Builds the whole program folder in a fixed order: the settings file, the calibration file, the
 * preview bitmaps, the emblem and seal, and the manual. Each file goes through writeAtomically.
 * The first failure stops the run and leaves its message in error, while files already written
 * stay in place.
 */
#include "datagen.h"

#include "platform/file_ops.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <utility>

namespace morv::datagen {
namespace {

// Writes one file through a temporary name, so a failed run never leaves a half file behind.
bool writeAtomically(const QString& target, QString& error,
                     const std::function<bool(const QString&, QString&)>& writer) {
    // A leftover ".gen" file from an earlier run is removed before the writer opens the same name.
    const QString tmp = target + QStringLiteral(".gen");
    fileops::removeFile(tmp);
    if (!writer(tmp, error)) {
        fileops::removeFile(tmp);
        return false;
    }
    // The old target is removed because QFile::rename does not replace an existing file; between
    // these two steps the target is absent.
    fileops::removeFile(target);
    if (!QFile::rename(tmp, target)) {
        error = QStringLiteral("cannot rename %1").arg(tmp);
        return false;
    }
    return true;
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString& error) {
    QFile f(path);
    // An empty byte array counts as a failure, so a generator that returns nothing never installs
    // an empty picture.
    if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(bytes) != bytes.size() || !f.flush()) {
        error = QStringLiteral("cannot write %1").arg(path);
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
    if (!writeAtomically(outDir + QStringLiteral("/ustawienia.sqset"), error, writeSettingsFile))
        return false;
    if (!writeAtomically(outDir + QStringLiteral("/morv_kalibracja.sqset"), error,
                         writeCalibrationFile))
        return false;
    // The bitmap paths begin with "grafika/" and the two pictures are written there too, so this
    // folder must exist before any of them.
    const QString graphics = outDir + QStringLiteral("/grafika");
    if (!QDir().mkpath(graphics)) {
        error = QStringLiteral("cannot create %1").arg(graphics);
        return false;
    }
    for (const PreviewBitmap& bitmap : previewBitmaps()) {
        const auto writer = [&bitmap](const QString& path, QString& err) {
            return writePreviewBitmap(bitmap, path, err);
        };
        if (!writeAtomically(outDir + QLatin1Char('/') + bitmap.path, error, writer))
            return false;
    }
    const std::pair<const char*, QByteArray (*)()> pictures[] = {
        {"/orzel.emf", emblemEmf},
        {"/m_p.jpg", sealJpeg},
    };
    for (const auto& [name, make] : pictures) {
        const QByteArray bytes = make();
        if (!writeAtomically(
                graphics + QLatin1String(name), error,
                [&bytes](const QString& tmp, QString& err) { return writeBytes(tmp, bytes, err); }))
            return false;
    }
    return writeAtomically(outDir + QStringLiteral("/instrukcja.html"), error, writeManual);
}

} // namespace morv::datagen
