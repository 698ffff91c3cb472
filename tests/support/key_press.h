#pragma once
// A key typed into a widget as the keyboard sends it: the press, then the release.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace morv::test {

inline void press(QWidget* w, Qt::Key key, const QString& text, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// A key that types no text, such as an arrow key.
inline void pressKey(QWidget* w, int key) {
    press(w, Qt::Key(key), QString());
}

} // namespace morv::test
