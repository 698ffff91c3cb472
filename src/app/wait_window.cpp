/*
 * Implements a frameless, always-on-top tool window that paints its own gradient and caption above
 * a progress bar along its bottom edge. showNow() and startProgress() repaint at once instead of
 * waiting for the event loop. stepProgress() passes only whole-percent changes to the bar.
 * showModal() and hideModal() set and clear application modality around show and hide.
 */
#include "app/wait_window.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

namespace morv {

TFWait::TFWait()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_bar(new QProgressBar(this)) {
    setObjectName(QStringLiteral("FWait"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(320, 110);
    m_bar->setTextVisible(false);
    m_bar->setGeometry(0, height() - 14, width(), 14);
    // A range of 0 to 0 makes the bar run without an end until startProgress() gives it a maximum.
    m_bar->setRange(0, 0);
}

void TFWait::showNow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    repaint();
}

void TFWait::startProgress(int maximum) {
    m_bar->setRange(0, maximum);
    m_bar->setValue(0);
    m_steps = 0;
    m_shownPercent = 0;
    if (isVisible())
        repaint();
}

void TFWait::stepProgress() {
    // The bar is told only when the shown share changes: every value it is given makes it
    // work out its drawing again (and often paint), which for a student's thousands of rows
    // cost more than writing them.
    ++m_steps;
    const int max = m_bar->maximum();
    // qint64 keeps steps × 100 from overflowing int. With 2000 rows the bar is set at step 20
    // (1%), then 40, and so on. A maximum of 0 counts as 100% and is never skipped.
    const int percent = max > 0 ? int(qint64(m_steps) * 100 / max) : 100;
    if (percent == m_shownPercent && max > 0)
        return;
    m_shownPercent = percent;
    m_bar->setValue(m_steps);
    if (isVisible())
        m_bar->repaint();
}

void TFWait::showModal() {
    // Qt applies a modality change only at the next show, so modality is set before showNow() and
    // cleared after hide().
    setWindowModality(Qt::ApplicationModal);
    m_bar->setRange(0, 0);
    showNow();
}

void TFWait::hideModal() {
    hide();
    setWindowModality(Qt::NonModal);
}

void TFWait::FormShow() {
    repaint();
}

void TFWait::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFWait::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, QColor(0x1e, 0x4f, 0xb4));
    gradient.setColorAt(1.0, QColor(0x0a, 0x1f, 0x5c));
    p.fillRect(rect(), gradient);
    QFont font = p.font();
    font.setPixelSize(24);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(0, 0, 0, -m_bar->height()), Qt::AlignCenter,
               QStringLiteral("Proszę czekać..."));
}

} // namespace morv
