/*
 * An application-wide event filter waits for the first Paint event sent to any widget whose window
 * is the given one. At that point it removes itself and queues what with a zero-delay timer, so
 * what runs only after the current paint pass. The watch is a child of owner, or of window, and
 * deletes itself before calling what.
 */
#include "app/after_first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace morv {
namespace {

class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> what, QObject& owner)
        : QObject(&owner), m_window(window), m_what(std::move(what)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    // Always returns false, so the paint itself goes ahead.
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!m_armed || event->type() != QEvent::Paint || !receiver->isWidgetType() ||
            static_cast<QWidget*>(receiver)->window() != &m_window)
            return false;
        m_armed = false;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            // what is moved out first so it survives the deleteLater.
            const std::function<void()> what = std::move(m_what);
            deleteLater();
            what();
        });
        return false;
    }

private:
    QWidget& m_window;
    std::function<void()> m_what;
    bool m_armed = true;
};

} // namespace

void runAfterFirstPaint(QWidget& window, std::function<void()> what, QObject* owner) {
    new FirstPaintWatch(window, std::move(what), owner ? *owner : window);
}

} // namespace morv
