/*
 * Test helpers that fetch the main window's widgets and timers by object name through Qt's
 * findChild, which searches all descendants by default. Each accessor pairs one fixed name with
 * one expected type and hands both to mainChild; callers get null when no child matches.
 */
#pragma once
// The main window's widgets, found by their object names: the window keeps them to itself.
#include "app/main_window.h"
#include "app/student_tree_widget.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace morv::test {

// The window's child of that type and name; a missing one fails the test that asked for it.
template <class T> T* mainChild(const TFGlowna& window, const char* name) {
    // Both type and name must match: a child with the right name but another class also yields
    // null.
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void. The test goes on and the caller gets null, so it must check before use.
    EXPECT_NE(child, nullptr) << "the main window has no " << name;
    return child;
}

inline QToolBar* toolBar1(const TFGlowna& w) {
    return mainChild<QToolBar>(w, "ToolBar1");
}
inline QCheckBox* wykreskujPusteCheckBox(const TFGlowna& w) {
    return mainChild<QCheckBox>(w, "WykreskujPusteCheckBox");
}
inline QCheckBox* printNoDotsCheckBox(const TFGlowna& w) {
    return mainChild<QCheckBox>(w, "PrintNoDotsCheckBox");
}
inline QCheckBox* cbWordWrap(const TFGlowna& w) {
    return mainChild<QCheckBox>(w, "cbWordWrap");
}
inline QLabel* statusBar(const TFGlowna& w) {
    return mainChild<QLabel>(w, "StatusBar");
}
inline StudentTreeWidget* treeView(const TFGlowna& w) {
    return mainChild<StudentTreeWidget>(w, "TreeView");
}
inline QMenu* treeViewPopupMenu(const TFGlowna& w) {
    return mainChild<QMenu>(w, "TreeViewPopupMenu");
}
inline QTabWidget* pageControl(const TFGlowna& w) {
    return mainChild<QTabWidget>(w, "PageControl");
}
inline QScrollArea* scrollBox1(const TFGlowna& w) {
    return mainChild<QScrollArea>(w, "ScrollBox1");
}
inline QScrollArea* scrollBox2(const TFGlowna& w) {
    return mainChild<QScrollArea>(w, "ScrollBox2");
}
inline QScrollArea* scrollBox3(const TFGlowna& w) {
    return mainChild<QScrollArea>(w, "ScrollBox3");
}
inline QLabel* image1(const TFGlowna& w) {
    return mainChild<QLabel>(w, "Image1");
}
inline QLabel* image2(const TFGlowna& w) {
    return mainChild<QLabel>(w, "Image2");
}
inline QLabel* image3(const TFGlowna& w) {
    return mainChild<QLabel>(w, "Image3");
}
// Timers are not widgets, but findChild finds any QObject child, so they resolve the same way.
inline QTimer* backupTimer(const TFGlowna& w) {
    return mainChild<QTimer>(w, "BackupTimer");
}
inline QTimer* aktualizacjaTimer(const TFGlowna& w) {
    return mainChild<QTimer>(w, "AktualizacjaTimer");
}

} // namespace morv::test
