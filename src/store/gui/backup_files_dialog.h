#pragma once
// "Kopie bezpieczeństwa": lists the backup folder and hands the chosen backup to the main
// window, which then saves it as a document file.
#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace morv {

class TFBackupFiles : public QDialog {
    Q_OBJECT
public:
    // strBackupPath and bBackupChosen are the main window's members that a choice sets.
    TFBackupFiles(QString& strBackupPath, bool& bBackupChosen, QWidget* parent = nullptr);

    // Refills the list from the backup folder, in the order the file system gives.
    void FormShow();
    void btnRecoverFromBackupFileClick();
    void BitBtn2Click();

    QTreeWidget* lvFiles;
    QPushButton* btnRecoverFromBackupFile;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString& m_strBackupPath;
    bool& m_bBackupChosen;
};

} // namespace morv
