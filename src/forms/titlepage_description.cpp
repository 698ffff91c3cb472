/*
 * Turns fixed lists of short field names into the title page's tables, each short name becoming a
 * full name through field(). Each table is built on first use and kept in a function-local static,
 * so the list functions return references that stay valid. The school fields head both the
 * declaration and the template pairs, so their order decides which template line fills which page
 * field. The two editions differ only in the class field and in the specialisation, which only the
 * older page has.
 */
#include "forms/titlepage_description.h"

#include "forms/control_names.h"

#include <QHash>

namespace morv::forms::titlepage {
namespace {

// The stored fields of the current page, top to bottom of the printed page. The class field
// and the specialisation differ on the older page (see buildDeclaration).
// clang-format off
constexpr const char* kSchoolFields[] = {
    "SzkolaNiepublicznaProwadzonaPrzez", "SzkolaNiepPodNr",
    "UprawnieniaNadanePrzez1", "UprawnieniaNadanePrzez2",
    "DecyzjaNr", "DecyzjaZDnia",
    "NazwaSzkoly1", "NazwaSzkoly2", "NazwaSzkoly3",
};
// The student's own fields; all but the birth town are written by the identity step and are
// read-only on the page.
constexpr const char* kStudentFields[] = {
    "ImieNazwisko", "UrodzonyA", "UrodzonyDnia", "UrodzonyRok", "UrodzonyMiasto",
};
// PrzyjetyA is filled by the identity step; the two school years are typed here and are taken over
// from the older page.
constexpr const char* kAdmissionFields[] = {"PrzyjetyA", "RokSzkolny1", "RokSzkolny2"};
// WpisanyA, the first entry, is filled by the identity step, which is why olderPageCopies leaves
// out this one note.
constexpr const char* kNoteFields[] = {
    "WpisanyA", "KsiegaUczenNr", "AdresZamieszkaniaUcznia",
    "ImionaNazwiskaRodzicowIAdresy1", "ImionaNazwiskaRodzicowIAdresy2",
    "ImionaNazwiskaRodzicowIAdresy3",
    "InformacjaOIndywidualnymProgramie1", "InformacjaOIndywidualnymProgramie2",
    "InformacjaOWydluzeniuEtapu1", "InformacjaOWydluzeniuEtapu2",
    "InformacjaOInnowacjach1", "InformacjaOInnowacjach2",
    "DokonanoSprostowaniaRovedovura", "WydanoSwiadectwoUkonczeniaSzkoly",
    "WydanoDuplikatRovedovura1", "WydanoDuplikatRovedovura2",
    "SporzadzonoOdpisArkuszaOcen",
    "DataPrzyczynaOpuszczeniaSzkoly1", "DataPrzyczynaOpuszczeniaSzkoly2",
};
// clang-format on

const QString kCurrentClass = QStringLiteral("DoKlasy");
// The older page's class field; kCurrentClass plays the same role on the current page, and
// olderPageCopies pairs the two.
const QString kOlderClass = QStringLiteral("DoKlasyNaSemestr");

// Gives 49 controls for the current page (9 school, 5 student, 11 PESEL boxes, 3 admission, the
// class field, WZawodzie, 19 notes) and 50 for the older one, which adds Specjalizacja after
// WZawodzie.
QList<ControlDesc> buildDeclaration(Edition edition) {
    QList<ControlDesc> d;
    // Each entry holds only its kind and full name; its page and box stay unset here and are set
    // by the form from its layout.
    const auto add = [&d](const QString& shortName) {
        d.append(ControlDesc{ControlKind::Edit, field(shortName)});
    };
    for (const char* f : kSchoolFields)
        add(QLatin1String(f));
    for (const char* f : kStudentFields)
        add(QLatin1String(f));
    for (int n = 1; n <= kPeselBoxes; ++n)
        add(QStringLiteral("NrPesel%1").arg(n));
    for (const char* f : kAdmissionFields)
        add(QLatin1String(f));
    add(edition == Edition::Current ? kCurrentClass : kOlderClass);
    add(QStringLiteral("WZawodzie"));
    if (edition == Edition::Older)
        add(QStringLiteral("Specjalizacja"));
    for (const char* f : kNoteFields)
        add(QLatin1String(f));
    return d;
}

} // namespace

// For example "RokSzkolny1" gives "ZMIENNA_RokSzkolny1_DATA_EDIT"; every table names its fields
// through this, so a short name always meets the same control.
QString field(const QString& shortName) {
    return QStringLiteral("ZMIENNA_%1_DATA_EDIT").arg(shortName);
}

QString peselBox(int n) {
    return field(QStringLiteral("NrPesel%1").arg(n));
}

// Both lists are built at the first call, whichever edition is asked for.
const QList<ControlDesc>& declaration(Edition edition) {
    static const QList<ControlDesc> current = buildDeclaration(Edition::Current);
    static const QList<ControlDesc> older = buildDeclaration(Edition::Older);
    return edition == Edition::Current ? current : older;
}

// Seventeen names: the six single fields and the eleven PESEL boxes, all present in the
// declaration of both editions.
const QList<QString>& readOnlyFields() {
    static const QList<QString> fields = [] {
        QList<QString> f = {kName,      kBornEnding,     kBirthDay,
                            kBirthYear, kAdmittedEnding, kEnteredEnding};
        for (int n = 1; n <= kPeselBoxes; ++n)
            f.append(peselBox(n));
        return f;
    }();
    return fields;
}

// Nine pairs. The loop pairs template line n with kSchoolFields[n - 1], so SzkolaNiepubliczna1
// fills SzkolaNiepublicznaProwadzonaPrzez and SzkolaNiepubliczna6 fills DecyzjaZDnia; reordering
// the first six entries of kSchoolFields changes which line goes where.
const QList<TemplatePair>& schoolPairs() {
    static const QList<TemplatePair> pairs = [] {
        QList<TemplatePair> p;
        // The template's six non-public-school lines, in the order of the page's fields.
        for (int n = 1; n <= 6; ++n)
            p.append({field(QStringLiteral("SzkolaNiepubliczna%1").arg(n)),
                      field(QLatin1String(kSchoolFields[n - 1]))});
        // The school name lines carry the same name in the template and on the page.
        for (int n = 1; n <= 3; ++n) {
            const QString name = field(QStringLiteral("NazwaSzkoly%1").arg(n));
            p.append({name, name});
        }
        return p;
    }();
    return pairs;
}

// 31 pairs, older name first: the nine school fields, the two school years, the class field,
// WZawodzie and 18 of the 19 notes. The student fields, the PESEL boxes and PrzyjetyA are left out
// because the identity step fills them, and Specjalizacja because the current page has no such
// field.
const QList<CopyPair>& olderPageCopies() {
    static const QList<CopyPair> pairs = [] {
        QList<CopyPair> p;
        const auto same = [&p](const QString& shortName) {
            p.append({field(shortName), field(shortName)});
        };
        for (const char* f : kSchoolFields)
            same(QLatin1String(f));
        same(QStringLiteral("RokSzkolny1"));
        same(QStringLiteral("RokSzkolny2"));
        // The only pair whose names differ: DoKlasyNaSemestr on the older page fills DoKlasy on
        // the current one.
        p.append({field(kOlderClass), field(kCurrentClass)});
        same(QStringLiteral("WZawodzie"));
        // The endings are the student's, not the older page's.
        for (const char* f : kNoteFields) {
            if (QLatin1String(f) != QLatin1String("WpisanyA"))
                same(QLatin1String(f));
        }
        return p;
    }();
    return pairs;
}

// Unknown names give an empty string, since QHash::value returns a default-constructed QString for
// a missing key.
QString sampleText(const QString& controlName) {
    static const QHash<QString, QString> samples = {
        {QStringLiteral("SzkolaNiepublicznaProwadzonaPrzez"),
         QStringLiteral("szkoła prowadzona przez")},
        {QStringLiteral("UprawnieniaNadanePrzez1"), QStringLiteral("uprawnienia nadane przez 1")},
        {QStringLiteral("UprawnieniaNadanePrzez2"), QStringLiteral("uprawnienia nadane przez 2")},
        {QStringLiteral("SzkolaNiepPodNr"), QStringLiteral("12345")},
        {QStringLiteral("NazwaSzkoly1"), QStringLiteral("nazwa szkoły 1")},
        {QStringLiteral("NazwaSzkoly2"), QStringLiteral("nazwa szkoły 2")},
        {QStringLiteral("NazwaSzkoly3"), QStringLiteral("nazwa szkoły 3")},
        {QStringLiteral("ImieNazwisko"), QStringLiteral("imię i nazwisko")},
        {QStringLiteral("UrodzonyA"), QStringLiteral("y")},
        {QStringLiteral("UrodzonyDnia"), QStringLiteral("1 stycznia")},
        {QStringLiteral("UrodzonyRok"), QStringLiteral("1980")},
        {QStringLiteral("UrodzonyMiasto"), QStringLiteral("katowicach")},
        {QStringLiteral("PrzyjetyA"), QStringLiteral("a")},
        {QStringLiteral("RokSzkolny1"), QStringLiteral("2010")},
        {QStringLiteral("RokSzkolny2"), QStringLiteral("2011")},
        {QStringLiteral("DoKlasy"), QStringLiteral("pierwszej")},
        {QStringLiteral("DoKlasyNaSemestr"), QStringLiteral("pierwszej")},
        {QStringLiteral("WpisanyA"), QStringLiteral("y")},
        {QStringLiteral("KsiegaUczenNr"), QStringLiteral("12345")},
        {QStringLiteral("AdresZamieszkaniaUcznia"), QStringLiteral("adres zamieszkania")},
        {QStringLiteral("ImionaNazwiskaRodzicowIAdresy1"),
         QStringLiteral("imię, imiona, adresy zamieszkania 1")},
        {QStringLiteral("ImionaNazwiskaRodzicowIAdresy2"),
         QStringLiteral("imię, imiona, adresy zamieszkania 2")},
        {QStringLiteral("ImionaNazwiskaRodzicowIAdresy3"),
         QStringLiteral("imię, imiona, adresy zamieszkania 3")},
        {QStringLiteral("InformacjaOIndywidualnymProgramie1"),
         QStringLiteral("indywidualny program 1")},
        {QStringLiteral("InformacjaOIndywidualnymProgramie2"),
         QStringLiteral("indywidualny program 2")},
        {QStringLiteral("InformacjaOWydluzeniuEtapu1"), QStringLiteral("wydłużenie etapu 1")},
        {QStringLiteral("InformacjaOWydluzeniuEtapu2"), QStringLiteral("wydłużenie etapu 2")},
        {QStringLiteral("InformacjaOInnowacjach1"), QStringLiteral("innowacje 1")},
        {QStringLiteral("InformacjaOInnowacjach2"), QStringLiteral("innowacje 2")},
        {QStringLiteral("DokonanoSprostowaniaRovedovura"), QStringLiteral("sprostowanie")},
        {QStringLiteral("WydanoSwiadectwoUkonczeniaSzkoly"),
         QStringLiteral("wydano świadectwo ukończenia szkoły")},
        {QStringLiteral("WydanoDuplikatRovedovura1"), QStringLiteral("wydano duplikat 1")},
        {QStringLiteral("WydanoDuplikatRovedovura2"), QStringLiteral("wydano duplikat 2")},
        {QStringLiteral("SporzadzonoOdpisArkuszaOcen"), QStringLiteral("odpis arkusza")},
        {QStringLiteral("DataPrzyczynaOpuszczeniaSzkoly1"),
         QStringLiteral("przyczyna opuszczenia szkoły 1")},
        {QStringLiteral("DataPrzyczynaOpuszczeniaSzkoly2"),
         QStringLiteral("przyczyna opuszczenia szkoły 2")},
        {QStringLiteral("DecyzjaZDnia"), QStringLiteral("decyzja z dnia")},
        {QStringLiteral("DecyzjaNr"), QStringLiteral("12345")},
        {QStringLiteral("Specjalizacja"), QStringLiteral("specjalizacja")},
        {QStringLiteral("WZawodzie"), QStringLiteral("w zawodzie")},
    };
    // The table is keyed by short names, so the control's full name is first reduced with
    // variableName.
    const QString name = variableName(controlName);
    const QLatin1String pesel("NrPesel");
    // The PESEL boxes have no table entry; box n shows the digit (n - 1) % 10, so boxes 1 to 10
    // show 0 to 9 and box 11 shows 0 again.
    if (name.startsWith(pesel)) {
        bool ok = false;
        const int n = name.mid(pesel.size()).toInt(&ok);
        // A suffix that is not a number, or is 0, falls through to the table, which holds no PESEL
        // entry, so the result is empty.
        if (ok && n >= 1)
            return QString::number((n - 1) % 10);
    }
    return samples.value(name);
}

} // namespace morv::forms::titlepage
