/*
 * Checks each certificate form from cert::variants() against its declaration fixtures, its printed
 * layout, the school-data template dialog and the student-data dialog. The helpers from
 * cert_support return references to form objects (certificate(v), sharedForms(), templateDialog())
 * that the tests reuse. Because of that, each test first writes the state it checks itself, by
 * clearing, setText, setStudent or a load, and only then asserts. A load reads the identity fields
 * from the student form that setStudent fills, and OK saves through the saver installed on the
 * form registry. Most tests loop over all variants and name the failing one with SCOPED_TRACE.
 */
#include "cert_support.h"

#include "forms/stored_widgets.h"
#include "layouts/document_catalogue.h"
#include "layouts/layout_set.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

// Common start of the fifteen extended-scope remark names (ZakRoz1 to ZakRoz15 in the variable
// table below). Saved rows whose name contains it are the ones expected to hold a single blank.
const QString kZak = QStringLiteral("ZMIENNA_ZakRoz");

// Fills the shared student form that certificate loads read from. Town, PESEL and register number
// are always the same values, which the load test compares verbatim. Day and year default to empty
// so a caller can also test a missing birth date.
void setStudent(const QString& first, const QString& surname, const QString& sex,
                const QString& day = {}, const QString& year = {}) {
    DocumentForm& s = sharedForms().studentForm();
    s.setText(student::kImie, first);
    s.setText(student::kNazwisko, surname);
    s.setText(student::kPlec, sex);
    s.setText(student::kUrodzonyDnia, day);
    s.setText(student::kUrodzonyRok, year);
    s.setText(student::kUrodzonyMiasto, QStringLiteral("Kraków"));
    s.setText(student::kNrPesel, QStringLiteral("96010112345"));
    s.setText(student::kNrDziennika, QStringLiteral("17/2014"));
}

// Turns a control name into the form used in the declaration fixtures. The first eight characters
// are removed unconditionally, so the name must start with ZMIENNA_. Example:
// ZMIENNA_Klasa_STR1_DATA_EDIT loses the prefix, then the _DATA_EDIT marker, and becomes
// Klasa_STR1.
QString shortName(QString name) {
    name.remove(0, QStringLiteral("ZMIENNA_").size());
    for (const char* marker : {"_DATA_EDIT", "_DATA_COMBOBOX"})
        if (name.endsWith(QLatin1String(marker)))
            name.chop(int(qstrlen(marker)));
    return name;
}

// The stored names, walk order and counts are those of the official declaration lists.
TEST(EachCertificate, StoresItsVariablesInDeclarationOrder) {
    for (const cert::Variant& v : cert::variants()) {
        SCOPED_TRACE(v.className.toStdString());
        const CertificateForm& form = certificate(v);
        QStringList shortNames;
        int edits = 0, combos = 0;
        for (const FormControl& c : form.controls()) {
            // Only stored controls count. Each must be an edit or a combo, and the ternary adds
            // one to the matching counter, which is compared with FormInfo below.
            if (!c.stored())
                continue;
            shortNames << shortName(c.name);
            EXPECT_TRUE(c.edit() || c.kind == ControlKind::Combo) << c.name.toStdString();
            (c.edit() ? edits : combos)++;
        }
        // The fixture <className>.txt holds one short name per line. Comparing the lists checks
        // the names and also their walk order.
        EXPECT_EQ(shortNames, fixtureLines(v.className + QStringLiteral(".txt")));
        const FormInfo* info = findFormInfo(v.className);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(edits, info->edits);
        EXPECT_EQ(combos, info->combos);
        // The section id and window caption must also agree with the registered FormInfo, so a
        // form built from the wrong info fails here.
        EXPECT_EQ(form.sectionId(), info->sectionId);
        EXPECT_EQ(form.windowTitle(), info->caption);
    }
}

TEST(EachCertificate, CarriesTheFixedTextsOfItsBlank) {
    for (const cert::Variant& v : cert::variants()) {
        SCOPED_TRACE(v.className.toStdString());
        QStringList labels;
        for (const FormControl& c : certificate(v).controls()) {
            // Only controls with a label contribute. Each gives one line, name and text separated
            // by a tab, in the same shape as the .labels.txt fixture.
            if (c.label())
                labels << c.name + QLatin1Char('\t') + c.label()->text();
        }
        QStringList expected = fixtureLines(v.className + QStringLiteral(".labels.txt"));
        // Both sides are sorted, so the order of the controls does not matter here, unlike the
        // stored-variable test above.
        labels.sort();
        expected.sort();
        EXPECT_EQ(labels, expected);
    }
}

// Every variable and fixed text sits on its page where the printed layout puts it, and every
// text object of the layout is a control of each form printed with it.
TEST(EachCertificate, MatchesItsPrintedLayout) {
    for (const cert::Variant& v : cert::variants()) {
        SCOPED_TRACE(v.className.toStdString());
        const CertificateForm& form = certificate(v);
        // The layout is the built-in one that formLayoutTable names for this class, and it must
        // list this class among the forms printed with it.
        const layouts::Layout* layout =
            layouts::builtinLayouts().find(layouts::formLayoutTable(v.className));
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(layout->forms.contains(v.className));
        for (const FormControl& c : form.controls()) {
            const layouts::LayoutObject* o = layout->find(c.name);
            ASSERT_NE(o, nullptr) << c.name.toStdString();
            EXPECT_EQ(c.page, o->page) << c.name.toStdString();
            // The layout's box is rebuilt as a layouts::Box so that all four corners are compared
            // with the control's box.
            EXPECT_EQ(c.box, (layouts::Box{o->box.x1, o->box.y1, o->box.x2, o->box.y2}));
            // The widget must sit on the page widget of its page number, so a control at the right
            // coordinates on the wrong tab still fails.
            EXPECT_EQ(c.widget->parentWidget(), form.page(c.page)) << c.name.toStdString();
        }
        for (const layouts::LayoutObject& o : layout->objects) {
            // Only variable and label objects of the layout must exist as controls. Objects of any
            // other kind are not checked.
            if (o.isVariable() || o.isLabel()) {
                EXPECT_TRUE(form.hasControl(o.name)) << o.name.toStdString();
            }
        }
    }
}

// After a clear every variable is empty but the fifteen extended-scope remarks, which hold
// one blank; a save then gives one row per variable in declaration order.
TEST(EachCertificate, ClearLeavesOneBlankInTheExtendedScopeRemarks) {
    for (const cert::Variant& v : cert::variants()) {
        SCOPED_TRACE(v.className.toStdString());
        CertificateForm& form = certificate(v);
        for (const FormControl& c : form.controls())
            form.setText(c.name, QStringLiteral("x"));
        form.vFunClearFormData();
        CertDataList rows;
        // The save must succeed and give exactly one row per stored name, in the same order and
        // under the form's own section id.
        EXPECT_TRUE(form.bFunSaveFormData(rows));
        ASSERT_EQ(rows.size(), storedNames(form).size());
        int blanks = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].id, form.sectionId());
            EXPECT_EQ(rows[i].comp_name, storedNames(form)[i]);
            // A remark must hold one blank and anything else an empty string. The count of 15
            // matches ZakRoz1 to ZakRoz15 in the variable table.
            if (rows[i].comp_name.contains(kZak)) {
                EXPECT_EQ(rows[i].value, QStringLiteral(" "));
                ++blanks;
            } else {
                EXPECT_EQ(rows[i].value, QString()) << rows[i].comp_name.toStdString();
            }
        }
        EXPECT_EQ(blanks, 15);
        // The slash label keeps its caption through a clear.
        EXPECT_EQ(form.caption(QStringLiteral("STALY_Slash_STR1_DATA_LABEL")), QStringLiteral("/"));
    }
}

TEST(EachCertificate, ExchangesItsSchoolFieldsWithTheTemplate) {
    for (const cert::Variant& v : cert::variants()) {
        SCOPED_TRACE(v.className.toStdString());
        CertificateForm& form = certificate(v);
        TFDaneSzkoly& dialog = templateDialog();
        const QList<cert::TemplatePair> pairs = cert::templatePairs(v);
        // The counts follow from the pair table in the next test. Its rows marked All give 39 (the
        // '#' row alone gives 24). ClassYear adds Klasa and PromocjaDoKlasy for 41. OlderClass3
        // adds those two and DodatkowyOpis25 for 42. Leaving has only the 39, and the remaining
        // design adds DodatkowyOpis25 for 40.
        const int expected = v.design == cert::Design::ClassYear     ? 41
                             : v.design == cert::Design::OlderClass3 ? 42
                             : v.design == cert::Design::Leaving     ? 39
                                                                     : 40;
        EXPECT_EQ(pairs.size(), expected);

        // Certificate into the template: only the paired fields of the dialog change.
        for (const FormControl& c : dialog.controls())
            dialog.setText(c.name, QStringLiteral("keep"));
        for (const FormControl& c : form.controls())
            form.setText(c.name, QStringLiteral("v:") + c.name);
        form.vFunSchoolDataToTemplate();
        int changed = 0;
        for (const FormControl& c : dialog.controls()) {
            if (dialog.text(c.name) != QStringLiteral("keep"))
                ++changed;
        }
        // The number of changed dialog fields must equal the number of pairs. This means no
        // unpaired field is written and no two pairs share a template field, because the loop
        // below checks every paired value.
        EXPECT_EQ(changed, expected);
        for (const cert::TemplatePair& p : pairs)
            EXPECT_EQ(dialog.text(p.templateName), QStringLiteral("v:") + p.certificateName);
    }
}

// Every pair of the school-data exchange, as the blanks name them: the template dialog's field,
// the certificate's field and the certificates that have the pair.
TEST(EachCertificate, PairsItsSchoolFieldsWithTheTemplatesFields) {
    enum On { All, ClassYear, Older };
    struct Pair {
        const char* templateField;
        const char* certificateField;
        On on;
    };
    // The '#' row stands for numbers 1 to 24 and is expanded below. Number 25 is a separate row
    // because only the older designs have it.
    QList<Pair> table = {
        {"RokSzkolny1_DATA_EDIT", "RokSzkolny1_STR1_DATA_EDIT", All},
        {"RokSzkolny2_DATA_EDIT", "RokSzkolny2_STR1_DATA_EDIT", All},
        {"Klasa_DATA_EDIT", "Klasa_STR1_DATA_EDIT", ClassYear},
        {"Morvaldin1_DATA_EDIT", "Morvaldin1_STR1_DATA_EDIT", All},
        {"Morvaldin2_DATA_EDIT", "Morvaldin2_STR1_DATA_EDIT", All},
        {"NrMorvaldin_DATA_EDIT", "NrMorvaldin_STR1_DATA_EDIT", All},
        {"MorvaldinImienia1_DATA_EDIT", "ImieSzkoly1_STR1_DATA_EDIT", All},
        {"MorvaldinImienia2_DATA_EDIT", "ImieSzkoly2_STR1_DATA_EDIT", All},
        {"SzkolaWE_DATA_EDIT", "SzkolaWE_STR1_DATA_EDIT", All},
        {"SzkolaMiasto_DATA_EDIT", "SzkolaMiasto_STR1_DATA_EDIT", All},
        {"SzkolaWoj_DATA_EDIT", "SzkolaWoj_STR1_DATA_EDIT", All},
        {"PromocjaDoKlasy_DATA_EDIT", "PromDoKlasy_STR1_DATA_EDIT", ClassYear},
        {"Miejscowosc_DATA_EDIT", "Miejscowosc_STR1_DATA_EDIT", All},
        {"MiejscowoscDnia_DATA_EDIT", "MiejscowoscDnia_STR1_DATA_EDIT", All},
        {"MiejscowoscRok_DATA_EDIT", "MiejscowoscRok_STR1_DATA_EDIT", All},
        {"JObcy1_DATA_EDIT", "JObcyOpis1_STR2_DATA_EDIT", All},
        {"JObcy2_DATA_EDIT", "JObcyOpis2_STR2_DATA_EDIT", All},
        {"DodatkowyOpis#_STR2_DATA_EDIT", "DodatkowyOpis#_STR2_DATA_EDIT", All}, // 1 to 24
        {"DodatkowyOpis25_STR2_DATA_EDIT", "DodatkowyOpis25_STR2_DATA_EDIT", Older},
    };
    for (const cert::Variant& v : cert::variants()) {
        SCOPED_TRACE(v.className.toStdString());
        // Both ClassYear and OlderClass3 get the ClassYear rows, while OlderClass3 and
        // OlderLeaving get the Older row. Leaving gets only the All rows.
        const bool classYear =
            v.design == cert::Design::ClassYear || v.design == cert::Design::OlderClass3;
        const bool older =
            v.design == cert::Design::OlderClass3 || v.design == cert::Design::OlderLeaving;
        QStringList expected;
        for (const Pair& p : table) {
            if ((p.on == ClassYear && !classYear) || (p.on == Older && !older))
                continue;
            const QString t = QStringLiteral("ZMIENNA_") + QString::fromLatin1(p.templateField);
            const QString c = QStringLiteral("ZMIENNA_") + QString::fromLatin1(p.certificateField);
            // A row without '#' adds one line. The '#' row adds 24 lines, 1 to 24 in order, and
            // never itself. Both lists are compared in order, so templatePairs must return the
            // pairs in table order.
            if (!t.contains(u'#'))
                expected << t + QStringLiteral(" <-> ") + c;
            for (int n = 1; t.contains(u'#') && n <= 24; ++n)
                expected << QString(t).replace(u'#', QString::number(n)) + QStringLiteral(" <-> ") +
                                QString(c).replace(u'#', QString::number(n));
        }
        QStringList pairs;
        for (const cert::TemplatePair& p : cert::templatePairs(v)) {
            pairs << p.templateName + QStringLiteral(" <-> ") + p.certificateName;
            // Both names of every pair must be real controls, on the dialog and on the
            // certificate.
            EXPECT_TRUE(templateDialog().findControl(p.templateName))
                << p.templateName.toStdString();
            EXPECT_TRUE(certificate(v).findControl(p.certificateName))
                << p.certificateName.toStdString();
        }
        EXPECT_EQ(pairs, expected);
    }
}

// The common variables: kinds, typing limits, grade scales and locks.
TEST(CertificateVariables, HaveTheirKindsLimitsScalesAndLocks) {
    // The grade scales in combo order. The religion, physical-education and free-row scales are
    // the subject scale followed by their extra items.
    const QStringList subject = {"celujący",    "bardzo dobry",  "dobry",
                                 "dostateczny", "dopuszczający", "niedostateczny"};
    const QStringList behaviour = {"wzorowe",  "bardzo dobre",   "dobre",
                                   "poprawne", "nieodpowiednie", "naganne"};
    const QStringList religion = subject + QStringList{"nie uczęszczała", "nie uczestniczyła",
                                                       "nie uczęszczał", "nie uczestniczył"};
    const QStringList physical = subject + QStringList{"zwolniona", "zwolniony"};
    const QStringList freeRow =
        subject + QStringList{"uczęszczała",    "nie uczęszczała", "uczęszczał",
                              "nie uczęszczał", "uczestniczyła",   "nie uczestniczyła",
                              "uczestniczył ",  "nie uczestniczył"};
    struct Case {
        // With first and last at 0 the name has no '#', and the loop below runs once with n equal
        // to 0.
        const char* name; // short name; '#' runs over first..last
        int first, last;
        // Zero means the field has no limit of its own, which the edit branch checks as a typing
        // limit above 1000.
        int limit;
        // Null means an edit. Otherwise the control is a combo whose items must equal the list,
        // and the name gets the _DATA_COMBOBOX suffix instead of _DATA_EDIT.
        const QStringList* items; // null: an edit
        // enabled and readOnly are checked against the widget; readOnly is checked only for edits.
        bool enabled, readOnly;
    };
    const Case cases[] = {
        {"ImieNazwisko_STR1", 0, 0, 43, nullptr, false, true},
        {"DataUrodzenia_STR1", 0, 0, 28, nullptr, false, true},
        {"MiejsceUrodzenia_STR1", 0, 0, 28, nullptr, false, true},
        {"NumerPESEL_STR1", 0, 0, 28, nullptr, false, true},
        {"NrNaSwiadectwie_STR1", 0, 0, 11, nullptr, true, true},
        {"RokSzkolny#_STR1", 1, 2, 4, nullptr, true, false},
        {"Klasa_STR1", 0, 0, 15, nullptr, true, false},
        {"Morvaldin1_STR1", 0, 0, 72, nullptr, true, false},
        {"Morvaldin2_STR1", 0, 0, 12, nullptr, true, false},
        {"NrMorvaldin_STR1", 0, 0, 69, nullptr, true, false},
        {"ImieSzkoly1_STR1", 0, 0, 69, nullptr, true, false},
        {"ImieSzkoly2_STR1", 0, 0, 72, nullptr, true, false},
        {"SzkolaWE_STR1", 0, 0, 1, nullptr, true, false},
        {"SzkolaMiasto_STR1", 0, 0, 32, nullptr, true, false},
        {"SzkolaWoj_STR1", 0, 0, 32, nullptr, true, false},
        {"Miejscowosc_STR1", 0, 0, 33, nullptr, true, false},
        {"MiejscowoscDnia_STR1", 0, 0, 23, nullptr, true, false},
        {"MiejscowoscRok_STR1", 0, 0, 4, nullptr, true, false},
        {"UczeszczalA_STR1", 0, 0, 1, nullptr, false, false},
        {"OtrzymalA_STR1", 0, 0, 69, nullptr, false, false},
        {"UkonczylA_STR1", 0, 0, 1, nullptr, false, false},
        {"RealizowalA_STR1", 0, 0, 1, nullptr, false, false},
        {"Przedmiot#_STR1", 1, 2, 32, nullptr, true, false},
        {"PromDoKlasy_STR1", 0, 0, 69, nullptr, true, false},
        {"NieOtrzymalProm_STR1", 0, 0, 69, nullptr, true, false},
        {"PromocjiE_STR1", 0, 0, 69, nullptr, true, false},
        {"ZachowanieOcn_STR2", 0, 0, 31, &behaviour, true, false},
        {"ReligiaOcn_STR2", 0, 0, 31, &religion, true, false},
        {"WfOcn_STR2", 0, 0, 31, &physical, true, false},
        {"JPolskiOcn_STR2", 0, 0, 31, &subject, true, false},
        {"JObcyOcn#_STR2", 1, 2, 31, &subject, true, false},
        {"WokOcn_STR2", 0, 0, 31, &subject, true, false},
        {"HistoriaOcn_STR2", 0, 0, 31, &subject, true, false},
        {"WosOcn_STR2", 0, 0, 31, &subject, true, false},
        {"PodstPrzedOcn_STR2", 0, 0, 31, &subject, true, false},
        {"GeografiaOcn_STR2", 0, 0, 31, &subject, true, false},
        {"BiologiaOcn_STR2", 0, 0, 31, &subject, true, false},
        {"ChemiaOcn_STR2", 0, 0, 31, &subject, true, false},
        {"FizykaOcn_STR2", 0, 0, 31, &subject, true, false},
        {"MatematykaOcn_STR2", 0, 0, 31, &subject, true, false},
        {"InformatykaOcn_STR2", 0, 0, 31, &subject, true, false},
        {"EduDlaBezpOcn_STR2", 0, 0, 31, &subject, true, false},
        {"PoOcn_STR2", 0, 0, 31, &subject, true, false},
        {"TechInfOcn_STR2", 0, 0, 31, &subject, true, false},
        {"JObcyOpis#_STR2", 1, 2, 36, nullptr, true, false},
        {"DodatkowyOpis#_STR2", 1, 25, 58, nullptr, true, false},
        {"DodatkowyOcn#_STR2", 1, 25, 31, &freeRow, true, false},
        {"ZakRoz#_STR2", 1, 15, 0, nullptr, true, false},
        {"PrzedUzOpis#_STR2", 1, 3, 58, nullptr, true, false},
        {"PrzedUzOcn#_STR2", 1, 3, 31, &freeRow, true, false},
        {"DodEduOpis#_STR3", 1, 3, 42, nullptr, true, false},
        {"DodEduOcn#_STR3", 1, 3, 31, &freeRow, true, false},
        {"IndywidualnyProgNaukiOpis#_STR3", 1, 3, 85, nullptr, true, false},
        {"Szczegolne#_STR3", 1, 3, 85, nullptr, true, false},
    };
    int checked = 0;
    for (const cert::Variant& v : cert::variants()) {
        const CertificateForm& form = certificate(v);
        for (const Case& k : cases) {
            for (int n = k.first; n <= k.last; ++n) {
                QString s = QString::fromLatin1(k.name);
                // Only numbered cases replace '#'. For example "JObcyOcn#_STR2" with n = 2 becomes
                // ZMIENNA_JObcyOcn2_STR2_DATA_COMBOBOX.
                if (k.first)
                    s.replace(QLatin1Char('#'), QString::number(n));
                const QString name =
                    QStringLiteral("ZMIENNA_") + s +
                    (k.items ? QStringLiteral("_DATA_COMBOBOX") : QStringLiteral("_DATA_EDIT"));
                const FormControl* c = form.findControl(name);
                // A case that is missing from a form is skipped without failing. Coverage is
                // checked by the count at the end instead.
                if (!c)
                    continue; // not on this certificate (the lists above say where)
                ++checked;
                SCOPED_TRACE(v.className.toStdString() + " " + name.toStdString());
                EXPECT_EQ(c->widget->isEnabled(), k.enabled);
                if (k.items) {
                    ASSERT_NE(c->combo(), nullptr);
                    // Grade combos stay editable, so a grade outside the list can be typed, up to
                    // the case's limit.
                    EXPECT_TRUE(c->combo()->isEditable());
                    EXPECT_EQ(c->combo()->typingLimit(), k.limit);
                    QStringList items;
                    for (int i = 0; i < c->combo()->count(); ++i)
                        items << c->combo()->itemText(i);
                    // The items must match the scale exactly and in order.
                    EXPECT_EQ(items, *k.items);
                } else {
                    ASSERT_NE(c->edit(), nullptr);
                    EXPECT_EQ(c->edit()->isReadOnly(), k.readOnly);
                    // A limit of 0 in the table means the edit only needs a typing limit above
                    // 1000.
                    if (k.limit)
                        EXPECT_EQ(c->edit()->typingLimit(), k.limit);
                    else
                        EXPECT_GT(c->edit()->typingLimit(), 1000); // no limit of its own
                }
            }
        }
        // Every stored variable of the form is one of the cases above.
        EXPECT_EQ(checked, storedNames(form).size()) << v.className.toStdString();
        checked = 0;
    }
}

// The design texts show only on a form never cleared.
TEST(CertificateForms, ShowTheirDesignTextsUntilTheFirstClear) {
    // Built directly from formInfo instead of the shared registry, so no earlier test has cleared
    // it.
    TFKonieca fresh(formInfo(FormId::Konieca));
    EXPECT_EQ(fresh.text(QStringLiteral("ZMIENNA_RealizowalA_STR1_DATA_EDIT")),
              QStringLiteral("a"));
    EXPECT_EQ(fresh.text(QStringLiteral("ZMIENNA_ZakRoz7_STR2_DATA_EDIT")),
              QStringLiteral("zakres rozszerzony"));
    // After the first clear the design texts are gone: RealizowalA is empty and the remark holds
    // the single blank that every clear leaves.
    fresh.vFunClearFormData();
    EXPECT_EQ(fresh.text(QStringLiteral("ZMIENNA_RealizowalA_STR1_DATA_EDIT")), QString());
    EXPECT_EQ(fresh.text(QStringLiteral("ZMIENNA_ZakRoz7_STR2_DATA_EDIT")), QStringLiteral(" "));
}

// The identity fields and endings come from the student-data dialog on every load, whatever
// the rows hold, and are never cut to the typing limits.
TEST(CertificateForms, LoadFillsTheIdentityFieldsAndEndings) {
    struct Case {
        const char* sex;
        const char* ending;
    };
    // Only the exact lower-case "mężczyzna" gives an empty ending. An empty sex and the
    // capitalised "Mężczyzna" both give "a", the same as "kobieta".
    const Case cases[] = {{"mężczyzna", ""}, {"kobieta", "a"}, {"", "a"}, {"Mężczyzna", "a"}};
    // 48 characters exceeds the name field's typing limit of 43 in the variable table. The full
    // text after the load shows that the load does not cut it.
    const QString longName = QString(48, QLatin1Char('K'));
    for (const Case& k : cases) {
        setStudent(longName, QStringLiteral("Kowalska-Nowak"), QString::fromUtf8(k.sex),
                   QStringLiteral("1 stycznia"), QStringLiteral("1996 r."));
        for (const cert::Variant& v : cert::variants()) {
            CertificateForm& form = certificate(v);
            SCOPED_TRACE(v.className.toStdString() + " sex " + k.sex);
            // These rows carry a different name and "q" for UkonczylA. The checks below expect the
            // dialog values and the computed ending, so the load overrides such rows.
            const CertDataList rows = {
                {form.sectionId(), cert::kNameField, QStringLiteral("stored name")},
                {form.sectionId(), QStringLiteral("ZMIENNA_UkonczylA_STR1_DATA_EDIT"),
                 QStringLiteral("q")},
            };
            form.vFunLoadFormData(rows);
            // The name is first name, a blank and surname; the birth date is day, a blank and
            // year.
            EXPECT_EQ(form.text(cert::kNameField), longName + QStringLiteral(" Kowalska-Nowak"));
            EXPECT_EQ(form.text(cert::kBirthDateField), QStringLiteral("1 stycznia 1996 r."));
            EXPECT_EQ(form.text(cert::kBirthTownField), QStringLiteral("Kraków"));
            EXPECT_EQ(form.text(cert::kPeselField), QStringLiteral("96010112345"));
            EXPECT_EQ(form.text(cert::kNumberField), QStringLiteral("17/2014"));
            QStringList endings;
            for (const QString& e : cert::endingFields()) {
                if (form.hasControl(e)) {
                    // section(u'_', 1, 1) takes the second underscore-separated part, for example
                    // UkonczylA from ZMIENNA_UkonczylA_STR1_DATA_EDIT. Only the fields this form
                    // has are collected, in the order of endingFields.
                    endings << e.section(u'_', 1, 1);
                    EXPECT_EQ(form.text(e), QString::fromUtf8(k.ending));
                }
            }
            // The ending fields each design has, in endingFields order. The last branch covers the
            // remaining design.
            const QStringList expected =
                v.design == cert::Design::ClassYear
                    ? QStringList{"UczeszczalA", "OtrzymalA", "RealizowalA"}
                : v.design == cert::Design::OlderClass3 ? QStringList{"UczeszczalA", "OtrzymalA"}
                : v.design == cert::Design::Leaving     ? QStringList{"UkonczylA", "RealizowalA"}
                                                        : QStringList{"UkonczylA"};
            EXPECT_EQ(endings, expected);
        }
    }
    // Nothing typed in the dialog: one blank in the name and in the birth date.
    setStudent({}, {}, {});
    CertificateForm& form = certificate(*cert::findVariant(QStringLiteral("TFKlasa2a")));
    form.vFunLoadFormData({});
    EXPECT_EQ(form.text(cert::kNameField), QStringLiteral(" "));
    EXPECT_EQ(form.text(cert::kBirthDateField), QStringLiteral(" "));
}

// A form takes only the rows of its own section id; a later row wins; an extended-scope remark
// stored empty gets its blank back.
TEST(CertificateForms, LoadTakesItsOwnRowsAndKeepsTheRemarksBlank) {
    setStudent(QStringLiteral("Jan"), QStringLiteral("Nowak"), student::kMale);
    CertificateForm& klasa3a = certificate(*cert::findVariant(QStringLiteral("TFKlasa3a")));
    CertificateForm& klasa2a = certificate(*cert::findVariant(QStringLiteral("TFKlasa2a")));
    const QString year = QStringLiteral("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT");
    const QString grade = QStringLiteral("ZMIENNA_DodatkowyOcn4_STR2_DATA_COMBOBOX");
    // For klasa3a only rows whose id is exactly "KLASA 3 MORVALDIN MEN-I/27a/2" count. The shorter
    // id, the class-1 id and the lower-case copy are all skipped. Of its two year rows the later
    // "2013" wins. The grade is outside the combo list and is still shown. ZakRoz2, stored empty,
    // comes back as one blank, while two blanks and a real text are kept as stored.
    const CertDataList rows = {
        {QStringLiteral("KLASA 3 MORVALDIN"), year, QStringLiteral("older")},
        {QStringLiteral("KLASA 1 MORVALDIN MEN-I/27a/2"), year, QStringLiteral("class 1")},
        {QStringLiteral("klasa 3 morvaldin men-i/27a/2"), year, QStringLiteral("case")},
        {QStringLiteral("KLASA 3 MORVALDIN MEN-I/27a/2"), year, QStringLiteral("2012")},
        {QStringLiteral("KLASA 3 MORVALDIN MEN-I/27a/2"), year, QStringLiteral("2013")},
        {QStringLiteral("KLASA 3 MORVALDIN MEN-I/27a/2"), grade, QStringLiteral("spoza listy")},
        {QStringLiteral("KLASA 3 MORVALDIN MEN-I/27a/2"),
         QStringLiteral("ZMIENNA_ZakRoz2_STR2_DATA_EDIT"), QString()},
        {QStringLiteral("KLASA 3 MORVALDIN MEN-I/27a/2"),
         QStringLiteral("ZMIENNA_ZakRoz3_STR2_DATA_EDIT"), QStringLiteral("  ")},
        {QStringLiteral("KLASA 3 MORVALDIN MEN-I/27a/2"),
         QStringLiteral("ZMIENNA_ZakRoz4_STR2_DATA_EDIT"), QStringLiteral("zakres rozszerzony")},
    };
    klasa3a.vFunLoadFormData(rows);
    klasa2a.vFunLoadFormData(rows);
    EXPECT_EQ(klasa3a.text(year), QStringLiteral("2013"));
    EXPECT_EQ(klasa3a.text(grade), QStringLiteral("spoza listy"));
    EXPECT_EQ(klasa3a.text(QStringLiteral("ZMIENNA_ZakRoz2_STR2_DATA_EDIT")), QStringLiteral(" "));
    EXPECT_EQ(klasa3a.text(QStringLiteral("ZMIENNA_ZakRoz3_STR2_DATA_EDIT")), QStringLiteral("  "));
    EXPECT_EQ(klasa3a.text(QStringLiteral("ZMIENNA_ZakRoz4_STR2_DATA_EDIT")),
              QStringLiteral("zakres rozszerzony"));
    // No row carries klasa2a's section id, so its year is empty after the load.
    EXPECT_EQ(klasa2a.text(year), QString());
}

// OK blanks an emptied remark before the rows of the student are collected, and closes only
// when the student was saved.
TEST(CertificateForms, OkBlanksTheRemarksThenSavesAndClosesOnlyOnSuccess) {
    FormRegistry& forms = sharedForms();
    CertificateForm& form = certificate(*cert::findVariant(QStringLiteral("TFKoniecawyr")));
    const QString remark = QStringLiteral("ZMIENNA_ZakRoz9_STR2_DATA_EDIT");
    const QString free = QStringLiteral("ZMIENNA_DodatkowyOcn2_STR2_DATA_COMBOBOX");
    form.vFunClearFormData();
    // The remark is emptied after the clear, so it is OK, not the clear, that must put the blank
    // back.
    form.setText(remark, QString());
    // A grade picked from the free-row list keeps its trailing blank.
    auto* combo = form.findControl(free)->combo();
    // The item is picked by its exact text, trailing blank included; valueOf below checks that the
    // saved value keeps that blank.
    combo->setCurrentIndex(combo->findText(QStringLiteral("uczestniczył ")));

    CertDataList saved;
    bool succeed = false;
    // The saver collects every form's rows into saved on each call and returns succeed. It
    // captures both by reference, so the test can flip succeed between the two clicks.
    forms.setStudentSaver([&](const QString&) {
        saved.clear();
        forms.collectStudent(saved);
        return succeed;
    });
    // -1 marks "not closed". Any close by OK would replace it.
    form.setResult(-1);
    form.OKButtonClick();
    EXPECT_EQ(form.result(), -1); // the save failed: the form stays with its values
    // Returns this form's row for a name, or "<no row>". A missing row therefore fails visibly
    // instead of looking like an empty value.
    auto valueOf = [&](const QString& name) {
        for (const CertDataRecord& r : saved) {
            if (r.id == form.sectionId() && r.comp_name == name)
                return r.value;
        }
        return QStringLiteral("<no row>");
    };
    EXPECT_EQ(valueOf(remark), QStringLiteral(" "));
    EXPECT_EQ(valueOf(free), QStringLiteral("uczestniczył "));

    succeed = true;
    form.OKButtonClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The saver refers to locals of this test, so it is removed before they go out of scope.
    forms.setStudentSaver(nullptr);
}

TEST(CertificateForms, NewStudentsStartWithTheEndingOfPromotion) {
    FormRegistry& forms = sharedForms();
    // Every registered form is cleared first, so an ending left over from an earlier test cannot
    // satisfy the check.
    for (DocumentForm* f : forms.walk())
        f->vFunClearFormData();
    putNewStudentPromotionEnding(forms);
    // The certificates without distinction whose promotion sentence ends in "promocj" + "ę".
    const QStringList plainForms = {QStringLiteral("TFKlasa3"), QStringLiteral("TFKlasa1a"),
                                    QStringLiteral("TFKlasa2a"), QStringLiteral("TFKlasa3a")};
    // Only the four plain forms get "ę"; every other variant must stay empty.
    for (const cert::Variant& v : cert::variants()) {
        const bool plain = plainForms.contains(v.className);
        EXPECT_EQ(certificate(v).text(cert::kPromotionEndingField),
                  plain ? QStringLiteral("ę") : QString())
            << v.className.toStdString();
    }
}

TEST(CertificateForms, ShowThreePagesAndTheButtonStripAtTheScreensHeight) {
    CertificateForm& form = certificate(*cert::findVariant(QStringLiteral("TFKlasa1a")));
    ASSERT_EQ(form.pageControl()->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form.pageControl()->tabText(i), QStringLiteral("Strona %1").arg(i + 1));
    EXPECT_EQ(form.loadSchoolDataButton()->text(), QStringLiteral("Załaduj szablon danych szkoły"));
    EXPECT_EQ(form.okButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.cancelButton()->text(), QStringLiteral("Anuluj"));
    // No button is default or autoDefault, so pressing Enter in a field presses none of them.
    for (QPushButton* b : {form.loadSchoolDataButton(), form.okButton(), form.cancelButton()})
        EXPECT_FALSE(b->autoDefault() || b->isDefault());
    EXPECT_EQ(form.page(1)->width(), 716);

    form.show();
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // The shown form's height is the primary screen's height minus 50, for example 1030 on a
    // screen 1080 high. The form is hidden again afterwards.
    EXPECT_EQ(form.height(), screenHeight - 50);
    form.hide();
}

} // namespace
