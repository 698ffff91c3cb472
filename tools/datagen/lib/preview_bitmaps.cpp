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
    // grade list has its own page. The record sheets' backgrounds are neutral pages of their
    // orientation: the upright pages (title, class and practical-training pages) share one and
    // the six landscape pages of the older sheet another, so the rules of any one page would
    // stand under the values of the others.
    const QString folder = QStringLiteral("grafika/");
    QList<PreviewBitmap> bitmaps;
    for (const char* table : {"klasa1_3a", "klasa1_3a_wyr", "wywiadowka"}) {
        const layouts::DocumentType* row =
            layouts::findCalibrationTable(QLatin1String(table)).value().type;
        bitmaps << PreviewBitmap{folder + row->background, row->table, 1};
        if (row->background == layouts::kCertificatePage1Background) {
            bitmaps << PreviewBitmap{folder + layouts::kCertificatePage2Background, row->table, 2};
            bitmaps << PreviewBitmap{folder + layouts::kCertificatePage3Background, row->table, 3};
        }
    }
    QStringList neutral;
    for (const layouts::DocumentType& row : layouts::documentTypes()) {
        if (row.family != layouts::Family::RecordSheet || neutral.contains(row.background))
            continue;
        neutral << row.background;
        bitmaps << PreviewBitmap{folder + row.background, QString(), 1, row.orientation};
    }
    return bitmaps;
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
