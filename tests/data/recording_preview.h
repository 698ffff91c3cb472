#pragma once
// A preview that only keeps the page pictures the renderer hands it, for the tests that render
// an installed layout.
#include "render/render_document.h"

#include <QImage>

namespace morv::test {

class RecordingPreview final : public render::PreviewView {
public:
    QImage images[3];
    bool extraPages = true;
    void setActivePage(int) override {}
    void setScrollPosition(int, int) override {}
    QImage& pageImage(int index) override { return images[index]; }
    void pageImageChanged(int) override {}
    void setExtraPagesVisible(bool visible) override { extraPages = visible; }
};

} // namespace morv::test
