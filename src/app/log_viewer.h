#pragma once
// The log viewer "Logi programu": every entry of the error log, in the order of logging.
#include <QDialog>

class QTreeWidget;

namespace morv {

class TFLogi final : public QDialog {
    Q_OBJECT
public:
    TFLogi();

    // Fills the list anew from the log; a missing or unreadable log gives an empty list.
    void FormShow();
    void BitBtn1Click();
    QTreeWidget* ListView() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidget* m_list;
};

} // namespace morv
