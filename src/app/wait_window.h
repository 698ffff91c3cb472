#pragma once
// The wait window: shown while a student is written to the document file. It is painted at
// once and while the rows are written, without returning to the message loop.
#include <QProgressBar>
#include <QWidget>

namespace morv {

class TFWait final : public QWidget {
    Q_OBJECT
public:
    TFWait();

    // Shows the window centred on the screen and paints it at once.
    void showNow();
    // Sets the bar to 0 of `maximum` and paints it.
    void startProgress(int maximum);
    // Advances the bar by one; the bar is set and repainted when the shown share changes.
    void stepProgress();

    QProgressBar* ProgressBar() const { return m_bar; }
    void FormShow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QProgressBar* m_bar;
    int m_steps = 0; // rows written since startProgress, told to the bar at each new percent
    int m_shownPercent = -1;
};

} // namespace morv
