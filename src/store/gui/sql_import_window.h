#pragma once
// "Import danych": the progress window of the old-export import, shown (not modally) while
// the import writes.
#include "store/old_export_import.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace morv {

class TFSQLImport : public QDialog, public ImportProgress {
    Q_OBJECT
public:
    explicit TFSQLImport(QWidget* parent = nullptr);

    void setInfo(const QString& text) override;
    void setRange(int count) override;
    void step() override;

    QLabel* Label1;
    QLabel* InfoLabel;
    QProgressBar* ProgressBar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    qint64 m_position = 0; // rows written of the current range; the bar follows
    QElapsedTimer m_shown; // since the bar was last set
};

} // namespace morv
