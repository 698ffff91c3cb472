/*
 * Produces the installed manual by copying the HTML source and swapping its single marker line for
 * tables built from the document catalogue. manualCalibrationTables groups the student-tree
 * documents by the document type that prints them and gives each type's table and dotless twin. It
 * then names every remaining table, adding the range of its column tables. writeManual refuses a
 * source in which the marker line is missing or repeated.
 */
#include "datagen.h"

#include "layouts/document_catalogue.h"

#include <QFile>

namespace morv::datagen {
namespace {

using layouts::DocumentType;

// Escapes the table name for HTML and wraps it in a code element.
QString code(const QString& table) {
    return QStringLiteral("<code>") + table.toHtmlEscaped() + QStringLiteral("</code>");
}

// The tables of a page printed one column at a time: "arkusz_str2_kol1 … arkusz_str2_kol4".
QString columnTables(const DocumentType& page) {
    // Collects, in catalogue order, every column table (column > 0) whose preview form class
    // matches the page's; only the first and the last are shown, as a range.
    QStringList columns;
    for (const DocumentType& row : layouts::documentTypes())
        if (row.column > 0 && row.previewForm().formClass == page.previewForm().formClass)
            columns << row.table;
    // A page without column tables adds nothing to its entry.
    if (columns.isEmpty())
        return {};
    return QStringLiteral(" (z kolumnami ") + code(columns.first()) + QStringLiteral(" … ") +
           code(columns.last()) + QLatin1Char(')');
}

} // namespace

QString manualSourcePath() {
    return QStringLiteral(MORV_DATA_DIR "/manual/instrukcja.html");
}

QString manualCalibrationTables() {
    // The documents of the student tree, grouped by the table they print with, in tree order.
    QList<const DocumentType*> printed;
    QList<QStringList> labels;
    // Groups by type pointer, keeping printed and labels parallel: labels[at] holds every label
    // printed by printed[at]. For example, two tree kinds with the same type give one row whose
    // two labels are joined by <br>.
    for (const layouts::DocumentKind& kind : layouts::treeDocumentKinds()) {
        const qsizetype at = printed.indexOf(kind.type);
        if (at < 0) {
            printed << kind.type;
            labels << QStringList{kind.form->label.toHtmlEscaped()};
        } else {
            labels[at] << kind.form->label.toHtmlEscaped();
        }
    }

    QString html =
        QStringLiteral("<table class=\"tabele\">\n<tr><th>Dokument na liście ucznia</th><th>Tabela "
                       "kalibracji</th><th>Tabela przy zaznaczonym „Wyłącz kropki”</th></tr>\n");
    for (qsizetype i = 0; i < printed.size(); ++i) {
        const DocumentType& type = *printed[i];
        // An empty dotlessTable means the dots setting does not change the table, and the third
        // cell says so in words instead of naming a table.
        html += QStringLiteral("<tr><td>") + labels[i].join(QStringLiteral("<br>")) +
                QStringLiteral("</td><td>") + code(type.table) + QStringLiteral("</td><td>") +
                (type.dotlessTable.isEmpty() ? QStringLiteral("ta sama: to pole jej nie zmienia")
                                             : code(type.dotlessTable)) +
                QStringLiteral("</td></tr>\n");
    }
    html += QStringLiteral("</table>\n");

    // Every other table of the calibration file.
    QStringList others;
    for (const DocumentType& type : layouts::documentTypes()) {
        // Types already in the table above are skipped. Column tables are skipped as well, because
        // they appear only as ranges through columnTables of a page.
        if (printed.contains(&type) || type.column > 0)
            continue;
        QString entry = code(type.table);
        if (!type.dotlessTable.isEmpty())
            entry += QStringLiteral(" i ") + code(type.dotlessTable);
        others << entry + columnTables(type);
    }
    if (!others.isEmpty())
        html += QStringLiteral("<p>Pozostałe tabele – ") + others.join(QStringLiteral(", ")) +
                QStringLiteral(" – należą do starszych wydań druków. Takich dokumentów nie ma na "
                               "liście uczniów, więc kalibracja tych tabel nie zmienia żadnego "
                               "wydruku.</p>\n");
    return html;
}

bool writeManual(const QString& path, QString& error) {
    QFile source(manualSourcePath());
    if (!source.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(source.fileName());
        return false;
    }
    QString text = QString::fromUtf8(source.readAll());
    // The marker must be followed by a newline and occur exactly once; counting catches both a
    // missing and a repeated marker, and the newline is replaced together with it.
    const QString markerLine = kManualCalibrationMarker + QLatin1Char('\n');
    if (text.count(markerLine) != 1) {
        error = QStringLiteral("%1: the line %2 must stand there once")
                    .arg(source.fileName(), kManualCalibrationMarker);
        return false;
    }
    text.replace(markerLine, manualCalibrationTables());
    const QByteArray bytes = text.toUtf8();
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        target.write(bytes) != bytes.size() || !target.flush()) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace morv::datagen
