#pragma once
// The blank-form bitmaps behind the preview pages. Each is several megabytes, and every click
// on a document in the student tree shows one to three of them: they are decoded once, in a
// format the preview can draw on, and kept until their file changes on disk.
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>

namespace morv::render {

class PreviewBackgrounds {
public:
    // The bitmap in the file at `path` (32-bit, ready to be drawn on); a null image when the
    // file is missing or unreadable. A file unchanged since it was last read (same size and
    // modification time) is not read again.
    QImage image(const QString& path);

private:
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        QImage image;
    };
    QHash<QString, Entry> m_entries;
};

} // namespace morv::render
