#pragma once
// The printed forms' declared names, as fixtures: tests/fixtures/forms/<form>.txt holds the
// variables in declaration order, one per line, short on the certificates ("ImieNazwisko_STR1")
// and whole on the grade list and the record-sheet pages ("ZMIENNA_Klasa_DATA_EDIT"), and
// <form>.labels.txt the fixed texts, "<label name><TAB><text>" per line.
#include <QFile>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace morv::test {

inline QStringList fixtureLines(const QString& file) {
    QFile f(QStringLiteral(MORV_TEST_FIXTURES "/forms/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

// "ImieNazwisko_STR1" -> "ZMIENNA_ImieNazwisko_STR1_DATA_EDIT"; grade lists ("...Ocn...")
// are combo boxes. A whole name stays as it is.
inline QString variableControlName(const QString& shortName) {
    if (shortName.startsWith(QLatin1String("ZMIENNA_")))
        return shortName;
    const QString kind = shortName.contains(QLatin1String("Ocn")) ? QStringLiteral("COMBOBOX")
                                                                  : QStringLiteral("EDIT");
    return QStringLiteral("ZMIENNA_%1_DATA_%2").arg(shortName, kind);
}

inline QStringList formVariables(const QString& form) {
    QStringList names;
    for (const QString& s : fixtureLines(form + QStringLiteral(".txt")))
        names.append(variableControlName(s));
    return names;
}

inline QList<QPair<QString, QString>> formLabels(const QString& form) {
    QList<QPair<QString, QString>> labels;
    for (const QString& line : fixtureLines(form + QStringLiteral(".labels.txt"))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        labels.append({line.left(tab), line.mid(tab + 1)});
    }
    return labels;
}

// The control a calibration row draws: a memo's line row ("…_DATA_MEMO03") draws the memo.
inline QString controlOfRow(const QString& rowName) {
    static const QRegularExpression line(QStringLiteral("_DATA_MEMO\\d\\d$"));
    return line.match(rowName).hasMatch() ? rowName.chopped(2) : rowName;
}

inline const QStringList kCertificateForms = {
    QStringLiteral("TFKlasa3"),     QStringLiteral("TFKlasa3wyr"),  QStringLiteral("TFKoniec"),
    QStringLiteral("TFKoniecwyr"),  QStringLiteral("TFKlasa1a"),    QStringLiteral("TFKlasa1awyr"),
    QStringLiteral("TFKlasa2a"),    QStringLiteral("TFKlasa2awyr"), QStringLiteral("TFKlasa3a"),
    QStringLiteral("TFKlasa3awyr"), QStringLiteral("TFKonieca"),    QStringLiteral("TFKoniecawyr"),
};

// Every form printed with a built-in layout.
inline const QStringList kPrintedForms =
    kCertificateForms +
    QStringList{"TFWywiadowka",  "TFArkuszStr1",  "TFArkuszStr1b", "TFArkuszStr2b", "TFArkuszStr3b",
                "TFArkuszStr4b", "TFArkuszStr5b", "TFArkuszStr8b", "TFArkuszStr8",  "TFArkuszStr2",
                "TFArkuszStr3",  "TFArkuszStr4",  "TFArkuszStr5",  "TFArkuszStr6",  "TFArkuszStr7"};

} // namespace morv::test
