#pragma once
// The blank-form bitmaps behind the preview pages. Each is several megabytes, and every click
// on a document in the student tree shows one to three of them: they are decoded once, in a
// format the preview can draw on, and kept until their file changes on disk. Those the first
// clicks will want can be decoded beforehand on a thread of their own, so that neither the
// click nor the message loop waits for them.
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <future>
#include <thread>

namespace morv::render {

class PreviewBackgrounds {
public:
    PreviewBackgrounds() = default;
    PreviewBackgrounds(const PreviewBackgrounds&) = delete;
    PreviewBackgrounds& operator=(const PreviewBackgrounds&) = delete;
    ~PreviewBackgrounds();

    // The bitmap in the file at `path` (32-bit, ready to be drawn on); a null image when the
    // file is missing or unreadable. A file unchanged since it was last read (same size and
    // modification time) is not read again; one being decoded beforehand is waited for.
    QImage image(const QString& path);
    // Decodes the files at `paths`, one after another, on a thread of their own. Called once;
    // later calls are ignored.
    void prepare(const QStringList& paths);

private:
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        QImage image;
    };
    static std::optional<Entry> decode(const QString& path);

    QHash<QString, Entry> m_entries;
    QHash<QString, std::shared_future<std::optional<Entry>>> m_pending;
    std::thread m_decoder;
    std::atomic<bool> m_stop{false};
};

} // namespace morv::render
