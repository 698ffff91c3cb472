#pragma once
// A preview that keeps the pictures a preview render shows and whether it shows pages 2 and 3.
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
