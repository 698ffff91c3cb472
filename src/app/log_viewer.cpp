/*
 * Shows the program's error log in a dialog of fixed size: a three-column list of time, routine
 * and message, with an OK button that closes it accepted. The list is refilled from the log each
 * time the program shows the dialog, not when the window system re-shows it.
 */
#include "app/log_viewer.h"

#include "forms/document_form.h"
#include "store/error_log.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace morv {

// CustomizeWindowHint with only the title hint leaves the title bar without its default buttons.
TFLogi::TFLogi()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_list(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("FLogi"));
    setWindowTitle(QStringLiteral("Logi programu"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels(
        {QStringLiteral("Data / czas"), QStringLiteral("Funkcja"), QStringLiteral("Informacja")});
    // The time and the routine are never cut: they take the width of their longest entry, and
    // the message gets the rest.
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The minimum of 794 by 360 is the room the three columns are given (100, 120 and 550 pixels)
    // plus 24.
    m_list->setMinimumSize(100 + 120 + 550 + 24, 360);

    auto* ok =
        forms::DocumentForm::makeButton(QStringLiteral("OK"), this, QStringLiteral("BitBtn1"));
    connect(ok, &QPushButton::clicked, this, &TFLogi::BitBtn1Click);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(bar);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFLogi::FormShow() {
    // Cleared first, so showing the dialog again does not list the entries twice.
    m_list->clear();
    ErrorStream es;
    LogList entries;
    bFunSqlGetLogsData(es, entries); // a missing or unreadable log is not reported
    for (const LogEntry& e : entries)
        new QTreeWidgetItem(m_list, {e.datetime, e.fun, e.info});
}

void TFLogi::BitBtn1Click() {
    accept();
}

void TFLogi::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only a show by the program reloads the log.
    if (!event->spontaneous())
        FormShow();
}

} // namespace morv
