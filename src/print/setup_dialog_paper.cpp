#include "print/setup_dialog_paper.h"

#include <QChildEvent>
#include <QComboBox>
#include <QDialog>

namespace morv {
namespace {

// The paper box of Qt's page settings, found by the name Qt gives it.
QComboBox* paperBox(QDialog& settings) {
    return settings.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
}

} // namespace

SetupDialogPaper::SetupDialogPaper(QDialog& setupDialog, std::optional<QPageSize::PageSizeId> paper)
    : QObject(&setupDialog), m_paper(paper) {
    setupDialog.installEventFilter(this);
}

bool SetupDialogPaper::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildPolished) {
        // A child dialog is polished once, just before it is first shown: by then it is whole.
        auto* settings = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child());
        if (settings && paperBox(*settings))
            watchPageSettings(*settings);
    } else if (event->type() == QEvent::Show && watched != parent()) {
        if (auto* settings = qobject_cast<QDialog*>(watched))
            showGivenPaper(*settings);
    }
    return false;
}

void SetupDialogPaper::watchPageSettings(QDialog& settings) {
    settings.installEventFilter(this);
    connect(paperBox(settings), &QComboBox::activated, this, [this] { m_pending = true; });
    connect(&settings, &QDialog::finished, this, [this](int result) {
        // Cancel takes back what was picked in this showing of the page settings.
        if (result == QDialog::Accepted && m_pending)
            m_chosen = true;
        m_pending = false;
    });
    // A new printer in the setup dialog discards its page settings with the choice made there.
    connect(&settings, &QObject::destroyed, this, [this] { m_chosen = m_pending = false; });
}

void SetupDialogPaper::showGivenPaper(QDialog& settings) const {
    QComboBox* box = paperBox(settings);
    if (!box || !m_paper || m_chosen)
        return;
    for (int i = 0; i < box->count(); ++i) {
        const QVariant data = box->itemData(i);
        if (data.canConvert<QPageSize>() && data.value<QPageSize>().id() == *m_paper) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace morv
