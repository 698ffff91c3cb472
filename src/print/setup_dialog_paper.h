#pragma once
// Keeps the print dialog's paper through Qt's printer-setup dialog on a real print queue.
// Qt's page settings ("Właściwości") start on the queue's default paper, not on the paper the
// printer was given, and the dialog writes that paper back even when they were never opened:
// accepted unchanged, the folded A3 certificate would come back on the queue's A4. This guard
// shows the given paper when the page settings open and tells whether the user chose a paper
// there.
#include <QObject>
#include <QPageSize>

#include <optional>

class QDialog;

namespace morv {

class SetupDialogPaper final : public QObject {
public:
    // Watches the page settings that the setup dialog opens; paper is the paper it was given.
    SetupDialogPaper(QDialog& setupDialog, std::optional<QPageSize::PageSizeId> paper);

    // True when the user picked a paper in the page settings and confirmed them.
    bool paperChosen() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchPageSettings(QDialog& settings);
    void showGivenPaper(QDialog& settings) const;

    std::optional<QPageSize::PageSizeId> m_paper;
    bool m_chosen = false;
    bool m_pending = false; // picked in the page settings shown now, not yet confirmed
};

} // namespace morv
