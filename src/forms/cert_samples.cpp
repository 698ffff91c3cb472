/*
 * Derives a calibration sample text for any certificate control from its variable name alone, so
 * one rule serves every edition. Numbered rows are checked first, then a table of fixed texts, and
 * any other variable gets "przykład".
 */
#include "forms/cert_samples.h"

#include "forms/control_names.h"

#include <QHash>

namespace morv::forms::cert {
namespace {

// Rows numbered from 1, their text the prefix followed by the row number.
struct NumberedRow {
    // The variable prefix; the row number found after it is appended to the text.
    QLatin1String variable;
    QLatin1String text;
};
// These are tried before the fixed texts, so "ZakRoz3" reads "zak. roz. 3".
const NumberedRow kNumberedRows[] = {
    {QLatin1String("PrzedUzOpis"), QLatin1String("przed. uz. opis ")},
    {QLatin1String("PrzedUzOcn"), QLatin1String("przed. uz. ocn ")},
    {QLatin1String("ZakRoz"), QLatin1String("zak. roz. ")},
};

// The page-1 variables with a text of their own; every other variable reads "przykład".
const QHash<QString, QString>& fixedTexts() {
    // Built once; the keys are bare variable names such as "Klasa", the form sampleText looks them
    // up in.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("ImieNazwisko"), QStringLiteral("imię i nazwisko")},
        {QStringLiteral("DataUrodzenia"), QStringLiteral("1 stycznia 1980")},
        {QStringLiteral("NumerPESEL"), QStringLiteral("1234567890")},
        {QStringLiteral("UczeszczalA"), QStringLiteral("a")},
        {QStringLiteral("UkonczylA"), QStringLiteral("a")},
        {QStringLiteral("RokSzkolny1"), QStringLiteral("2011")},
        {QStringLiteral("RokSzkolny2"), QStringLiteral("2012")},
        {QStringLiteral("Klasa"), QStringLiteral("klasa")},
        {QStringLiteral("Morvaldin1"), QStringLiteral("morvaldin 1")},
        {QStringLiteral("Morvaldin2"), QStringLiteral("morvaldin 2")},
        {QStringLiteral("NrMorvaldin"), QStringLiteral("12345")},
        {QStringLiteral("ImieSzkoly1"), QStringLiteral("imię szkoły 1")},
        {QStringLiteral("ImieSzkoly2"), QStringLiteral("imię szkoły 2")},
        {QStringLiteral("SzkolaWE"), QStringLiteral("e")},
        {QStringLiteral("RealizowalA"), QStringLiteral("a")},
        {QStringLiteral("Przedmiot1"), QStringLiteral("przedmiot 1")},
        {QStringLiteral("Przedmiot2"), QStringLiteral("przedmiot 2")},
        {QStringLiteral("NieOtrzymalProm"), QStringLiteral("nie")},
        {QStringLiteral("OtrzymalA"), QStringLiteral("a")},
        {QStringLiteral("PromocjiE"), QStringLiteral("e")},
        {QStringLiteral("MiejscowoscDnia"), QStringLiteral("1 stycznia")},
        {QStringLiteral("MiejscowoscRok"), QStringLiteral("2012")},
        {QStringLiteral("NrNaSwiadectwie"), QStringLiteral("12345")},
    };
    return texts;
}

} // namespace

QString sampleText(const QString& controlName) {
    const QString name = variableName(controlName);
    // The first prefix with a nonzero number wins; when numberAfter yields 0 the name is not
    // treated as numbered, and the next prefix, then the fixed table, is tried.
    for (const NumberedRow& row : kNumberedRows) {
        if (const int n = numberAfter(name, row.variable))
            return row.text + QString::number(n);
    }
    // Any name not in the table, such as "Morvaldin3", falls back to "przykład".
    return fixedTexts().value(name, QStringLiteral("przykład"));
}

} // namespace morv::forms::cert
