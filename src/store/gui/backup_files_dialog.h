#pragma once
// "Kopie bezpieczeństwa": lists the backup folder; after exec() the caller reads the chosen
// backup (the main window then saves it as a document file).
#include <QDialog>
#include <QString>

#include <optional>

class QPushButton;
class QTreeWidget;

namespace morv {

class TFBackupFiles : public QDialog {
    Q_OBJECT
public:
    explicit TFBackupFiles(QWidget* parent = nullptr);

    // The full path of the backup picked since the dialog was last shown; none after a cancel.
    std::optional<QString> chosenPath() const { return m_chosenPath; }

    // Refills the list from the backup folder, in the order the file system gives, and forgets
    // an earlier choice.
    void FormShow();
    void btnRecoverFromBackupFileClick();
    void BitBtn2Click();

    QTreeWidget* lvFiles;
    QPushButton* btnRecoverFromBackupFile;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<QString> m_chosenPath;
};

} // namespace morv
