/*
 * Sets up a one-column, read-only tree with single selection and raises nodeChosen for clicks and
 * for selection moves made with the keyboard.
 */
#include "app/student_tree_widget.h"

#include <QKeyEvent>

namespace morv {

StudentTreeWidget::StudentTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    // itemClicked fires on the already selected node too.
    connect(this, &QTreeWidget::itemClicked, this, [this] { Q_EMIT nodeChosen(); });
}

void StudentTreeWidget::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    // Only a key that moved to a different, selected item counts.
    if (currentItem() != before && currentItem() && currentItem()->isSelected())
        Q_EMIT nodeChosen();
}

} // namespace morv
