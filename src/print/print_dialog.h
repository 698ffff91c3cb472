#pragma once
// The print dialog "Drukowanie": printer, duplex and the printer-setup dialog, the margin
// presets with the three page rectangles and their 1 mm arrow buttons, and the print job.
// One instance lives for the whole run, so its boxes keep their state between showings; the
// destination chosen in the setup dialog (a file, a number of copies) serves one showing.
#include "print/print_length.h"
#include "store/error_stream.h"
#include "store/records.h"

#include <QDialog>

#include <QUrl>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace morv {

class PrintBackend;
class PrintPageSource;
struct PrinterSettings;

class TFDrukuj : public QDialog {
    Q_OBJECT
public:
    // pages are the rendered page pictures; es is the main window's error stream.
    TFDrukuj(PrintBackend& backend, PrintPageSource& pages, ErrorStream& es,
             QWidget* parent = nullptr);
    ~TFDrukuj() override;

    // Number of pages to print, 1 or 3: set by the renderer before the dialog is shown.
    int iPageCount = 1;
    // Opens the manual; the desktop's handler, replaced by tests. False when nothing could.
    std::function<bool(const QUrl&)> openUrl;

    // Refreshes the printers, the presets and the duplex test, then shows the dialog
    // modally; returns Accepted when the document was printed.
    int execModal();

    // The margin presets as last read.
    const MarginPresetList& listMargins() const { return m_listMargins; }
    // The PDF file the job goes into instead of a printer, or empty.
    const QString& outputFile() const { return m_outputFile; }
    // The rectangle of page 1, 2 or 3 as the edge fields show it.
    MmRect pageRect(int page) const;

    // Handlers, named as the form's events; the controls call them.
    void FormShow();
    void DrukarkiComboBoxChange();
    void vFunPrintUpdateDuplex();
    void btnPrinterSettingsClick();
    void PomocButtonClick();
    void DrukujButtonClick();
    void AnulujButtonClick();
    bool bFunPrintLoadPresets();
    void MarginesyComboBoxChange();
    void SaveNewSettingsButtonClick();
    void DeleteSettingsButtonClick();
    void ResetButtonClick();
    void SpeedButtonClick(int number);

private:
    void buildControls();
    void buildPageGroups(int page, int x);
    void applyPreset(const MarginPreset& preset);
    void setPageRect(int page, const MmRect& rect);
    void selectCurrentPrinter();
    // Asks before a three-page job whose pages 2 and 3 overlap; true: print.
    bool secondSideConfirmed();
    // Asks before a job whose page rectangles do not lie on the chosen paper; true: print.
    bool paperConfirmed();
    // Asks before a job whose pages hold texts wider than their boxes; true: print.
    bool overflowConfirmed();
    // Asks before a job into a file that exists; true: print.
    bool outputFileConfirmed();
    // The paper, orientation and duplex boxes as printer settings.
    PrinterSettings boxSettings() const;

    PrintBackend& m_backend;
    PrintPageSource& m_pages;
    ErrorStream& m_es;
    MarginPresetList m_listMargins;
    // The printer the program prints on; the system's default until the user picks one.
    QString m_currentPrinter;
    bool m_printerChosen = false;
    // The PDF file chosen in the setup dialog instead of a printer; empty: a printer.
    QString m_outputFile;
    // Copies chosen in the setup dialog, for this showing's job.
    int m_copies = 1;
    // The paper and orientation indexes of the preset applied last, as stored.
    std::optional<std::pair<int, int>> m_presetPaper;

    QComboBox* m_printers = nullptr;
    QComboBox* m_duplex = nullptr;
    QCheckBox* m_rotate = nullptr;
    QComboBox* m_pageSize = nullptr;
    QComboBox* m_orientation = nullptr;
    QComboBox* m_presets = nullptr;
    // Left, top, right and bottom edge fields of pages 1 to 3.
    std::array<std::array<QLineEdit*, 4>, 3> m_edges{};
};

} // namespace morv
