// The margin-preset part of the print dialog: the preset list, applying a preset to the
// edge fields and the paper boxes, and saving, deleting and restoring presets.
#include "platform/dialogs.h"
#include "print/print_dialog.h"
#include "store/margin_store.h"
#include "store/paths.h"

#include <QComboBox>

namespace morv {

// Reads the presets from the user's own settings file (argument false; ResetButtonClick uses true
// for the installed one), refills the combo box and applies the first preset. On a read failure
// the list has been cleared already while the combo box keeps its old items.
bool TFDrukuj::bFunPrintLoadPresets() {
    const QString path = strFunGetSettingsFilePath(m_es, false);
    m_listMargins.clear();
    if (!bFunMarginReadData(m_es, path, m_listMargins)) {
        showError(QStringLiteral("Błąd podczas próby uzyskania listy ustawień.\n\n") + m_es.text());
        return false;
    }
    m_presets->clear();
    for (const MarginPreset& p : std::as_const(m_listMargins))
        m_presets->addItem(p.name);
    if (m_presets->count() > 0) {
        m_presets->setCurrentIndex(0);
        // Called directly, so the first preset is applied even when changing the index does not
        // reach this handler.
        MarginesyComboBoxChange();
    }
    return true;
}

void TFDrukuj::MarginesyComboBoxChange() {
    // Every preset of the chosen name is applied in turn, so of two the later one wins.
    const QString name = m_presets->currentText();
    for (const MarginPreset& p : std::as_const(m_listMargins))
        if (p.name == name)
            applyPreset(p);
}

void TFDrukuj::SaveNewSettingsButtonClick() {
    const std::optional<QString> answer =
        dialogs().inputText(QStringLiteral("Nazwa"), QStringLiteral("Proszę podać nazwę ustawień"),
                            QStringLiteral("nowa nazwa"));
    if (!answer)
        return;
    // Duplicates are checked after the name is cut, so a long name whose first kMaxName characters
    // match an existing preset is refused.
    const QString name = cutTo(*answer, MarginPreset::kMaxName);
    for (const MarginPreset& p : std::as_const(m_listMargins)) {
        if (p.name == name) {
            showWarning(QStringLiteral("Ustawienia pod tą nazwą już istnieją"),
                        QStringLiteral("Duplikat"));
            return;
        }
    }
    const MmRect r1 = pageRect(1), r2 = pageRect(2), r3 = pageRect(3);
    MarginPreset p;
    p.name = name;
    p.Page1X1 = r1.left.value, p.Page1Y1 = r1.top.value;
    p.Page1X2 = r1.right.value, p.Page1Y2 = r1.bottom.value;
    p.Page2X1 = r2.left.value, p.Page2Y1 = r2.top.value;
    p.Page2X2 = r2.right.value, p.Page2Y2 = r2.bottom.value;
    p.Page3X1 = r3.left.value, p.Page3Y1 = r3.top.value;
    p.Page3X2 = r3.right.value, p.Page3Y2 = r3.bottom.value;
    // The box indexes are stored as they are, -1 when a box has nothing selected.
    p.A4 = m_pageSize->currentIndex();
    p.Portrait = m_orientation->currentIndex();
    if (!bFunMarginWriteNewSettings(m_es, strFunGetSettingsFilePath(m_es, false), p)) {
        showError(QStringLiteral("Błąd podczas próby zapisania nowych ustawień marginesów.\n\n") +
                  m_es.text());
        return;
    }
    // The reload selects the first preset again, so the edge fields take that preset's values, not
    // the ones just saved.
    bFunPrintLoadPresets();
}

void TFDrukuj::DeleteSettingsButtonClick() {
    const QString name = m_presets->currentText();
    if (!askYesNoDefaultNo(QStringLiteral("Czy na pewno chcesz skasować ustawienia: ") + name +
                               QStringLiteral(" ?"),
                           QStringLiteral("Kasowanie")))
        return;
    // The error shows no stream text. The list is reloaded whether or not the delete succeeded.
    if (!bFunMarginDeleteSettings(m_es, strFunGetSettingsFilePath(m_es, false), name))
        showError(QStringLiteral("Błąd podczas próby kasowania ustawień marginesów."));
    bFunPrintLoadPresets();
}

void TFDrukuj::ResetButtonClick() {
    if (!askYesNoDefaultNo(QStringLiteral("Czy na pewno chcesz przywrócić oryginalne ustawienia ?"),
                           QStringLiteral("Przywracanie")))
        return;
    const QString installed = strFunGetSettingsFilePath(m_es, true);
    const QString own = strFunGetSettingsFilePath(m_es, false);
    // The installed file and the user's own file are passed in that order.
    if (!bFunMarginRestoreOriginal(m_es, installed, own)) {
        showError(QStringLiteral("Błąd podczas próby przywrócenia ustawień dmyślnych.\n\n") +
                  m_es.text());
        return;
    }
    bFunPrintLoadPresets();
}

} // namespace morv
