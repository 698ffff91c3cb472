/*
 * Keeps one decoded bitmap per path, stamped with its file's modification time and size, and can
 * decode a list of files ahead on one worker thread. prepare gives each path a shared future in
 * m_pending and a promise that the worker fulfils in list order. image() first waits for any
 * pending result and moves it into m_entries. It reuses an entry only while the stamp still
 * matches the file, and otherwise decodes anew on the calling thread. The destructor sets m_stop,
 * so the worker fills the remaining promises empty, and then joins it.
 */
#include "render/preview_backgrounds.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace morv::render {

PreviewBackgrounds::~PreviewBackgrounds() {
    // This is set before the join, so the worker answers every path it has not reached with
    // nullopt instead of decoding it; the destructor then waits at most for the file in progress.
    m_stop = true;
    if (m_decoder.joinable())
        m_decoder.join();
}

std::optional<PreviewBackgrounds::Entry> PreviewBackgrounds::decode(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    // The stamp is taken before the load. A file rewritten during the load therefore keeps its
    // older stamp and is read again on the next call.
    Entry entry{file.lastModified(), file.size(), QImage()};
    if (!entry.image.load(path))
        return std::nullopt;
    // Indexed or one-bit bitmaps cannot be painted on.
    if (entry.image.format() != QImage::Format_RGB32 &&
        entry.image.format() != QImage::Format_ARGB32_Premultiplied)
        entry.image = entry.image.convertToFormat(entry.image.hasAlphaChannel()
                                                      ? QImage::Format_ARGB32_Premultiplied
                                                      : QImage::Format_RGB32);
    return entry;
}

void PreviewBackgrounds::prepare(const QStringList& paths) {
    // A started thread stays joinable until the destructor, which is what makes every later call
    // return here.
    if (m_decoder.joinable() || paths.isEmpty())
        return;
    auto promises = std::make_shared<std::vector<std::promise<std::optional<Entry>>>>(
        std::size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i)
        m_pending.insert(paths[i], (*promises)[std::size_t(i)].get_future().share());
    // The paths and the shared promise vector are captured by value, so the worker keeps them
    // alive whatever the caller does with its list.
    m_decoder = std::thread([this, paths, promises] {
        for (qsizetype i = 0; i < paths.size(); ++i)
            (*promises)[std::size_t(i)].set_value(m_stop ? std::nullopt : decode(paths[i]));
    });
}

QImage PreviewBackgrounds::image(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) {
        m_entries.remove(path);
        m_pending.remove(path);
        return {};
    }
    const QDateTime modified = file.lastModified();
    const qint64 size = file.size();
    if (auto pending = m_pending.find(path); pending != m_pending.end()) {
        // get() blocks until the worker has reached this path. The result is then checked against
        // the file's present stamp like any other entry.
        std::optional<Entry> decoded = pending->get();
        m_pending.erase(pending);
        if (decoded)
            m_entries.insert(path, std::move(*decoded));
    }
    auto it = m_entries.find(path);
    if (it != m_entries.end() && it->modified == modified && it->size == size)
        return it->image;
    std::optional<Entry> decoded = decode(path);
    if (!decoded) {
        m_entries.remove(path);
        return {};
    }
    return m_entries.insert(path, std::move(*decoded))->image;
}

} // namespace morv::render
