#pragma once
// The wait window: shown while a student is written to the document file. It is painted at
// once and while the rows are written, without returning to the message loop. It is also shown
// while the program waits for work on another thread and serves its events meanwhile: it then
// refuses the user's input to every other window, so no command starts during the wait.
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
    // Shown for a wait of unknown length while events are served: the bar runs without an end,
    // and the user's mouse and keys reach no other window of the program (nor does a close).
    void showModal();
    void hideModal();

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
