#include "datagen.h"

#include "layouts/blank_painter.h"
#include "layouts/document_catalogue.h"
#include "layouts/layout_set.h"

#include <QImage>

namespace morv::datagen {
namespace {

bool saveBitmap(const QImage& image, const QString& path, QString& error) {
    if (!image.save(path, "BMP")) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

QList<PreviewBitmap> previewBitmaps() {
    // One set of backgrounds serves every certificate layout: page 1 of the plain and of the
    // distinction blank, and pages 2 and 3, all drawn from the current class-year layouts. The
    // grade list has its own page. The upright record-sheet pages (title, class and
    // practical-training pages) share one background and the six landscape pages of the older
    // sheet another, so both are neutral pages: the rules of any one page would stand under
    // the values of the others.
    const auto picture = [](const QString& file, int renderType, int page) {
        const layouts::DocumentType* type = layouts::findRenderType(renderType);
        return PreviewBitmap{QStringLiteral("grafika/") + file, type->table, page};
    };
    const auto pageOne = [&picture](int renderType) {
        return picture(layouts::previewBackground(renderType), renderType, 1);
    };
    constexpr int classYear = 4;
    constexpr int classYearDistinction = 5;
    constexpr int gradeList = 8;
    constexpr int training = 44;
    const int olderSheet = layouts::kFirstOlderSheetType;
    return {
        pageOne(classYear),
        pageOne(classYearDistinction),
        picture(layouts::kCertificatePage2Background, classYear, 2),
        picture(layouts::kCertificatePage3Background, classYear, 3),
        pageOne(gradeList),
        PreviewBitmap{QStringLiteral("grafika/") + layouts::previewBackground(training), QString(),
                      1},
        PreviewBitmap{QStringLiteral("grafika/") + layouts::previewBackground(olderSheet),
                      QString(), 1, layouts::Orientation::Landscape},
    };
}

bool writePreviewBitmap(const PreviewBitmap& bitmap, const QString& path, QString& error) {
    if (bitmap.layout.isEmpty())
        return saveBitmap(layouts::neutralPreviewImage(bitmap.orientation), path, error);
    const layouts::LayoutSet& set = layouts::builtinLayouts();
    const layouts::Layout* layout = set.ok() ? set.find(bitmap.layout) : nullptr;
    if (!layout) {
        error = set.ok() ? QStringLiteral("no layout %1").arg(bitmap.layout) : set.error();
        return false;
    }
    return saveBitmap(layouts::previewImage(*layout, bitmap.page), path, error);
}

} // namespace morv::datagen
