#include "store/gui/sql_import_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace morv {

TFSQLImport::TFSQLImport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Import danych"));
    setObjectName(QStringLiteral("FSQLImport"));
    setModal(false);
    Label1 = new QLabel(QStringLiteral("Operacja:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    InfoLabel = new QLabel(this);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    for (QLabel* l : {Label1, InfoLabel})
        l->setTextFormat(Qt::PlainText);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 0);
    ProgressBar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(InfoLabel);
    layout->addWidget(ProgressBar);
    setFixedSize(380, 110);
}

void TFSQLImport::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

// The import blocks the event loop, so the labels are repainted at once, not queued.
void TFSQLImport::setInfo(const QString& text) {
    InfoLabel->setText(text);
    InfoLabel->repaint();
    Label1->repaint();
}

void TFSQLImport::setRange(int count) {
    ProgressBar->setMinimum(0);
    ProgressBar->setMaximum(count);
    ProgressBar->setValue(0);
    m_position = 0;
    m_shown.invalidate();
}

void TFSQLImport::step() {
    if (m_position >= ProgressBar->maximum())
        return;
    ++m_position;
    // A student has thousands of rows, and setting the bar for each (a repaint every time, as
    // no event loop runs meanwhile) took longer than writing them: the bar is set at most 25
    // times a second, and at the end of the range.
    if (m_position == ProgressBar->maximum() || !m_shown.isValid() || m_shown.elapsed() >= 40) {
        ProgressBar->setValue(int(m_position));
        m_shown.start();
    }
}

} // namespace morv
