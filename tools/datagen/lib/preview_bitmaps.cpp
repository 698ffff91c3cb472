#include "datagen.h"

#include "layouts/blank_painter.h"
#include "layouts/document_catalogue.h"
#include "layouts/layout_set.h"

#include <QImage>

namespace morv::datagen {

QList<PreviewBitmap> previewBitmaps() {
    // One set of backgrounds serves every certificate layout: page 1 of the plain and of the
    // distinction blank, and pages 2 and 3, all drawn from the current class-year layouts. The
    // grade list has its own page, and the upright record-sheet pages share one background: the
    // practical-training page's, which carries no pre-printed text of another page.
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
    return {
        pageOne(classYear),
        pageOne(classYearDistinction),
        picture(layouts::kCertificatePage2Background, classYear, 2),
        picture(layouts::kCertificatePage3Background, classYear, 3),
        pageOne(gradeList),
        pageOne(training),
    };
}

bool writePreviewBitmap(const PreviewBitmap& bitmap, const QString& path, QString& error) {
    const layouts::LayoutSet& set = layouts::builtinLayouts();
    const layouts::Layout* layout = set.ok() ? set.find(bitmap.layout) : nullptr;
    if (!layout) {
        error = set.ok() ? QStringLiteral("no layout %1").arg(bitmap.layout) : set.error();
        return false;
    }
    const QImage image = layouts::previewImage(*layout, bitmap.page);
    if (!image.save(path, "BMP")) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace morv::datagen
