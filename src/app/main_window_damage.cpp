// A damaged document: what the damage check of an opened file found, told once, and the
// question before a save writes over such a file.
#include "app/main_window.h"

#include "app/document_check.h"
#include "platform/dialogs.h"
#include "store/error_log.h"

#include <algorithm>

namespace morv {
namespace {

const QString kSaveAsAdvice =
    QStringLiteral("Zapis do tego pliku utrwaliłby uszkodzenie: zapisz dane pod inną nazwą (Zapisz "
                   "jako).");

// The damaged tables, each with its student's name where the list could read it.
QString unreadableTablesText(const QStringList& tables, const StudentList& students) {
    QString text = QStringLiteral("\n\nNie można odczytać danych uczniów z tabel:");
    bool unlisted = false;
    for (const QString& table : tables) {
        text += QLatin1Char('\n') + table;
        const auto listed = std::find_if(students.begin(), students.end(), [&](const auto& s) {
            return sameTableName(s.table_name, table);
        });
        if (listed != students.end())
            text += QStringLiteral(" (") + listed->name + QLatin1Char(')');
        else
            unlisted = true;
    }
    if (unlisted)
        text += QStringLiteral("\nUczniów, których nazwisk nie można odczytać, nie ma na liście.");
    return text;
}

} // namespace

QStringList TFGlowna::damagedTables(const DamageReport& report) const {
    QStringList tables = report.unreadableTables;
    for (const QString& table : m_session.unreadableTables())
        if (!tables.contains(table))
            tables << table;
    return tables;
}

bool TFGlowna::warnOfDocumentDamage(const QString& path) {
    const std::optional<DamageReport> report = m_documentCheck->takeVerdictToShow(path);
    if (!report)
        return false;
    const QStringList tables = damagedTables(*report);
    QString text;
    if (report->verdict == DamageReport::Verdict::Damaged || !tables.isEmpty()) {
        text = QStringLiteral("Uwaga\nPlik jest uszkodzony:\n") + path;
        if (!report->findings.isEmpty())
            text += QStringLiteral("\n\n") + report->findings.join(QLatin1Char('\n'));
        if (!tables.isEmpty())
            text += unreadableTablesText(tables, m_session.students());
        text += QStringLiteral("\n\nCzęść danych może być nieczytelna. ") + kSaveAsAdvice;
    } else if (report->verdict == DamageReport::Verdict::CheckFailed) {
        // Not knowing is not the same as sound: the user hears why the file was not checked.
        text = QStringLiteral("Uwaga\nNie można sprawdzić, czy plik nie jest uszkodzony:\n") +
               path + QStringLiteral("\n\n") + report->findings.join(QLatin1Char('\n')) +
               QStringLiteral("\n\nJeśli część danych okaże się nieczytelna, zapisz dane pod "
                              "inną nazwą (Zapisz jako).");
    } else {
        return false;
    }
    failLogged(ErrorStream, text, QStringLiteral("bFunWczytajPlikSwiadectw()"));
    showWarning(ErrorStream.text(), QStringLiteral("Uwaga"));
    return true;
}

bool TFGlowna::mayOverwriteDamagedFile(const QString& target) {
    // Before the verdict was shown, the save waits for it and the user hears it first. On a
    // large file the check takes seconds: the window is served meanwhile, under the wait
    // window, which keeps every other command out until the save goes on.
    if (!m_documentCheck->awaitServingEvents(target, m_windows->waitWindow()))
        return false;
    const DamageReport::Verdict verdict = m_documentCheck->verdict(target).verdict;
    warnOfDocumentDamage(target);
    if (verdict != DamageReport::Verdict::Damaged)
        return true;
    return askYesNoDefaultNo(
        QStringLiteral("Plik\n") + target + QStringLiteral("\njest uszkodzony. ") + kSaveAsAdvice +
            QStringLiteral("\nCzy mimo to chcesz go nadpisać ?\n\nWybierz \"Nie\", aby zostawić "
                           "plik bez zmian."),
        QStringLiteral("Zapisz"), MsgIcon::Warning);
}

} // namespace morv
