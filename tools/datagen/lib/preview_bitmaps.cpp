#include "datagen.h"

#include "layouts/blank_painter.h"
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
    // grade list has its own page, and the upright record-sheet pages share one background: the
    // practical-training page's, which carries no pre-printed text of another page. The six
    // landscape pages of the older sheet share a plain landscape sheet, since they are two
    // different designs.
    return {
        {QStringLiteral("grafika/sw_str1_prw.bmp"), QStringLiteral("klasa1_3a"), 1},
        {QStringLiteral("grafika/sw_str1_wyr_prw.bmp"), QStringLiteral("klasa1_3a_wyr"), 1},
        {QStringLiteral("grafika/sw_str2_prw.bmp"), QStringLiteral("klasa1_3a"), 2},
        {QStringLiteral("grafika/sw_str3_prw.bmp"), QStringLiteral("klasa1_3a"), 3},
        {QStringLiteral("grafika/wywiadowka_prw.bmp"), QStringLiteral("wywiadowka"), 1},
        {QStringLiteral("grafika/arkusz_pionowa_prw.bmp"), QStringLiteral("arkusz_str8b"), 1},
        {QStringLiteral("grafika/arkusz_pozioma_prw.bmp"), QString(), 1,
         layouts::Orientation::Landscape},
    };
}

bool writePreviewBitmap(const PreviewBitmap& bitmap, const QString& path, QString& error) {
    if (bitmap.layout.isEmpty()) {
        layouts::Layout sheet;
        sheet.orientation = bitmap.orientation;
        return saveBitmap(layouts::previewImage(sheet, bitmap.page), path, error);
    }
    const layouts::LayoutSet& set = layouts::builtinLayouts();
    const layouts::Layout* layout = set.ok() ? set.find(bitmap.layout) : nullptr;
    if (!layout) {
        error = set.ok() ? QStringLiteral("no layout %1").arg(bitmap.layout) : set.error();
        return false;
    }
    return saveBitmap(layouts::previewImage(*layout, bitmap.page), path, error);
}

} // namespace morv::datagen
