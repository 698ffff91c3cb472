// Design aid: paints every page of every built-in layout as a finished certificate would look
// (the blank, the dotted lines, the fixed texts and sample values) into PNG files, so the
// layouts can be looked at while they are edited.
//   morv_layout_png <output folder> [--outlines | --blank]
// --outlines also outlines every box; --blank paints only the blank with its dotted lines at
// the width of the forms' page pictures.
#include "layouts/blank_painter.h"
#include "layouts/layout_set.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QTextStream>

#include <cstdio>

namespace {

using morv::layouts::LayoutObject;

// The fixed texts of a form, from the test fixtures ("name<TAB>text" per line).
QHash<QString, QString> labelTexts(const QString& form) {
    // The fixture belongs to the form the caller names. If the file cannot be opened the map stays
    // empty, and main then prints each label's own object name.
    QHash<QString, QString> texts;
    QFile f(QStringLiteral(MORV_FORM_FIXTURES "/%1.labels.txt").arg(form));
    if (!f.open(QIODevice::ReadOnly))
        return texts;
    QTextStream in(&f);
    while (!in.atEnd()) {
        // Only lines with exactly one tab are kept, so a line without a tab, or with a tab inside
        // its text, is skipped.
        const QStringList parts = in.readLine().split(QLatin1Char('\t'));
        if (parts.size() == 2)
            texts.insert(parts[0], parts[1]);
    }
    return texts;
}

// Picks a sample text for a field from its name, after the "ZMIENNA_" prefix and the "_STR…"
// suffix are cut off.
QString sampleValue(const LayoutObject& o) {
    static const QHash<QString, QString> samples = {
        {QStringLiteral("ImieNazwisko"), QStringLiteral("Anna Maria Kowalska")},
        {QStringLiteral("DataUrodzenia"), QStringLiteral("12 marca 1996 r.")},
        {QStringLiteral("MiejsceUrodzenia"), QStringLiteral("Zielona Góra")},
        {QStringLiteral("NumerPESEL"), QStringLiteral("96031212345")},
        {QStringLiteral("NrNaSwiadectwie"), QStringLiteral("127/2013")},
        {QStringLiteral("RokSzkolny1"), QStringLiteral("2012")},
        {QStringLiteral("RokSzkolny2"), QStringLiteral("2013")},
        {QStringLiteral("Klasa"), QStringLiteral("pierwszej")},
        {QStringLiteral("PromDoKlasy"), QStringLiteral("drugiej")},
        {QStringLiteral("Morvaldin1"), QStringLiteral("Technikum Mechaniczne")},
        {QStringLiteral("Morvaldin2"), QStringLiteral("")},
        {QStringLiteral("NrMorvaldin"), QStringLiteral("2")},
        {QStringLiteral("ImieSzkoly1"), QStringLiteral("Mikołaja Kopernika")},
        {QStringLiteral("SzkolaMiasto"), QStringLiteral("Zielonej Górze")},
        {QStringLiteral("SzkolaWE"), QStringLiteral("")},
        {QStringLiteral("SzkolaWoj"), QStringLiteral("lubuskie")},
        {QStringLiteral("Miejscowosc"), QStringLiteral("Zielona Góra")},
        {QStringLiteral("MiejscowoscDnia"), QStringLiteral("28 czerwca")},
        {QStringLiteral("MiejscowoscRok"), QStringLiteral("2013")},
        {QStringLiteral("Przedmiot1"), QStringLiteral("matematyka")},
        {QStringLiteral("Przedmiot2"), QStringLiteral("fizyka")},
        {QStringLiteral("PromocjiE"), QStringLiteral("ę")},
        {QStringLiteral("JObcyOpis1"), QStringLiteral("angielski")},
        {QStringLiteral("JObcyOpis2"), QStringLiteral("niemiecki")},
    };
    // mid removes the first eight characters whatever they are, and truncate cuts at the first
    // "_STR"; for example "ZMIENNA_Klasa_STR2" becomes "Klasa".
    QString shortName = o.name.mid(int(qstrlen("ZMIENNA_")));
    shortName.truncate(shortName.indexOf(QLatin1String("_STR")));
    // A name that ends in a capital A right after a lowercase letter gets "a". This check runs
    // before the sample table, and the size check keeps a two-letter name such as "BA" out.
    if (shortName.endsWith(QLatin1Char('A')) && shortName.size() > 2 &&
        shortName[shortName.size() - 2].isLower())
        return QStringLiteral("a"); // feminine endings
    if (samples.contains(shortName))
        return samples.value(shortName);
    // Among the "ZakRoz" fields only "ZakRoz7" gets text; every other one is left empty.
    if (shortName.startsWith(QLatin1String("ZakRoz")))
        return shortName == QLatin1String("ZakRoz7") ? QStringLiteral("zakres rozszerzony")
                                                     : QString();
    if (shortName.contains(QLatin1String("Ocn")))
        return QStringLiteral("bardzo dobry");
    // Any field not matched above shows its own shortened name, so unknown fields can still be
    // told apart on the picture.
    return shortName;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used unless QT_QPA_PLATFORM is already set, so the pictures are
    // painted without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: morv_layout_png <output folder> [--outlines | --blank]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Only argv[2] is read. Any other word there, or any later argument, leaves both modes off.
    const bool outlines = argc > 2 && qstrcmp(argv[2], "--outlines") == 0;
    const bool blankOnly = argc > 2 && qstrcmp(argv[2], "--blank") == 0;
    const morv::layouts::LayoutSet& set = morv::layouts::builtinLayouts();
    // If the built-in layouts failed to load, the run stops before any file is written.
    if (!set.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(set.error()));
        return 1;
    }
    // The result of mkpath is not checked; a folder that cannot be made shows up as the first
    // failed save.
    QDir().mkpath(out);
    for (const morv::layouts::Layout& layout : set.layouts()) {
        // Fixed texts come from the fixture of the layout's first form.
        const QHash<QString, QString> labels = labelTexts(layout.forms.value(0));
        morv::layouts::BlankOptions options;
        options.dottedLines = true;
        options.objectOutlines = outlines;
        options.markPlaceholders = true;
        // With --blank, objectText stays unset, so neither fixture labels nor sample values are
        // supplied to the painter.
        if (!blankOnly)
            options.objectText = [&labels](const LayoutObject& o) {
                return o.isLabel() ? labels.value(o.name, o.name) : sampleValue(o);
            };
        for (int page = 1; page <= layout.pageCount; ++page) {
            // Files are named after the table and page, for example page 2 of "klasa1_3a" becomes
            // "klasa1_3a_p2.png".
            const QString path = QStringLiteral("%1/%2_p%3.png").arg(out, layout.table).arg(page);
            // In --blank mode the width is the forms' picture width, page 1 is 1053 pixels high
            // and later pages 1152; otherwise the layout's own page size is used.
            const QSize size =
                blankOnly ? QSize(morv::layouts::kFormPictureWidth, page == 1 ? 1053 : 1152)
                          : layout.pageSize();
            // The first save that fails ends the run with exit code 1, and files already written
            // stay in place.
            if (!morv::layouts::blankImage(layout, page, size, options).save(path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
