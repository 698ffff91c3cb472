#pragma once
// The tree of students and their documents. The selection routine runs on a click on a node
// (also on the node already selected) and when the user moves the selection with the keys,
// never when the program itself rebuilds or selects.
#include <QTreeWidget>

namespace morv {

// The student nodes carry their table in this role, so two students with the same name
// stay two students.
inline constexpr int kTableRole = Qt::UserRole + 1;

class StudentTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit StudentTreeWidget(QWidget* parent = nullptr);

Q_SIGNALS:
    // The user picked a node, by mouse or keyboard.
    void nodeChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace morv
