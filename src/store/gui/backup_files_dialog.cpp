/*
 * Dialog that lists the backup folder and returns the full path of the picked entry through
 * chosenPath. Each show recentres the dialog and refills the list through FormShow, which also
 * forgets the earlier choice. The recover button joins the folder path with the selected name and
 * accepts. The cancel button clears the choice and rejects, so after exec() the caller finds
 * either a path or none.
 */
#include "store/gui/backup_files_dialog.h"

#include "platform/dialogs.h"
#include "store/backups.h"
#include "store/paths.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace morv {

TFBackupFiles::TFBackupFiles(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Kopie bezpieczeństwa"));
    setObjectName(QStringLiteral("FBackupFiles"));

    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setColumnCount(1);
    lvFiles->setHeaderLabels({QStringLiteral("Nazwa")});
    lvFiles->setRootIsDecorated(false);
    lvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setSortingEnabled(false);
    lvFiles->header()->setStretchLastSection(true);

    btnRecoverFromBackupFile = new QPushButton(QStringLiteral("Wczytaj z wybranego pliku"), this);
    btnRecoverFromBackupFile->setObjectName(QStringLiteral("btnRecoverFromBackupFile"));
    BitBtn2 = new QPushButton(QStringLiteral("Anuluj"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With no default or auto-default button, pressing Enter triggers neither action.
    for (QPushButton* b : {btnRecoverFromBackupFile, BitBtn2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRecoverFromBackupFile);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvFiles);
    layout->addLayout(buttons);

    connect(btnRecoverFromBackupFile, &QPushButton::clicked, this,
            &TFBackupFiles::btnRecoverFromBackupFileClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFBackupFiles::BitBtn2Click);
    setFixedSize(420, 320);
}

void TFBackupFiles::showEvent(QShowEvent* event) {
    // The dialog is centred on the primary screen's free area at each show; with no primary
    // screen, Qt's placement stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The list is refilled on every show, so backups added since the last show appear.
    FormShow();
    QDialog::showEvent(event);
}

void TFBackupFiles::FormShow() {
    m_chosenPath.reset();
    lvFiles->clear();
    ErrorStream quiet;
    // The stream's text is never shown, so a folder lookup failure only leaves the list empty.
    const QString dir = strFunGetBackupDirPath(quiet);
    if (dir.isEmpty())
        return;
    for (const QString& name : backupFolderEntries(dir))
        lvFiles->addTopLevelItem(new QTreeWidgetItem(QStringList{name}));
}

void TFBackupFiles::btnRecoverFromBackupFileClick() {
    const QList<QTreeWidgetItem*> selected = lvFiles->selectedItems();
    if (selected.isEmpty()) {
        showWarning(QStringLiteral("Proszę wybrać plik"), QStringLiteral("Brak wyboru"));
        return;
    }
    ErrorStream quiet;
    // The folder is looked up again at the click. With single selection, the first selected item
    // is the only one.
    m_chosenPath = strFunGetBackupDirPath(quiet) + selected.first()->text(0);
    accept();
}

void TFBackupFiles::BitBtn2Click() {
    // The choice is cleared, so chosenPath gives none after a cancel.
    m_chosenPath.reset();
    reject();
}

} // namespace morv
