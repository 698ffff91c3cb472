#include "render/preview_backgrounds.h"

#include <QFileInfo>

namespace morv::render {

QImage PreviewBackgrounds::image(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) {
        m_entries.remove(path);
        return {};
    }
    const QDateTime modified = file.lastModified();
    const qint64 size = file.size();
    auto it = m_entries.find(path);
    if (it != m_entries.end() && it->modified == modified && it->size == size)
        return it->image;
    QImage image;
    if (!image.load(path)) {
        m_entries.remove(path);
        return {};
    }
    // Indexed or one-bit bitmaps cannot be painted on.
    if (image.format() != QImage::Format_RGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    m_entries.insert(path, Entry{modified, size, image});
    return image;
}

} // namespace morv::render
