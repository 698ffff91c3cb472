// The registry of data forms against the table of forms and the window creation order.
#include "forms/older_sheet_form.h"
#include "platform/idle_steps.h"
#include "support/sample_forms.h"
#include "support/temp_env.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace morv::test {
namespace {

QString fixture(const char* name) {
    return QString::fromUtf8(readFile(QStringLiteral(MORV_TEST_FIXTURES "/forms/") + name));
}

struct TableRow {
    QString className, sectionId, caption, counts;
};

// "| 1 | `TFDaneUcznia` | "DANE UCZNIA" | "Dane ucznia" | – | 5/4/0 |"
QList<TableRow> registryTable() {
    QList<TableRow> rows;
    for (const QString& line : fixture("form_registry.txt").split(u'\n')) {
        const QStringList cells = line.split(u'|');
        if (cells.size() < 7 || !cells[2].contains(u'`'))
            continue;
        auto unquote = [](QString s) {
            s = s.trimmed();
            return s.mid(1, s.size() - 2);
        };
        rows.append({unquote(cells[2]), unquote(cells[3]), unquote(cells[4]), cells[6].trimmed()});
    }
    return rows;
}

TEST(Registry, HoldsTheFormsOfTheTableInWalkOrder) {
    const QList<TableRow> table = registryTable();
    ASSERT_EQ(table.size(), kFormCount);
    FormRegistry forms;
    for (int i = 0; i < kFormCount; ++i) {
        const FormInfo& info = formTable()[i];
        const TableRow& r = table[i];
        EXPECT_EQ(info.className, r.className);
        EXPECT_EQ(info.sectionId, r.sectionId) << r.className.toStdString();
        EXPECT_EQ(info.caption, r.caption) << r.className.toStdString();
        EXPECT_EQ(QStringLiteral("%1/%2/%3").arg(info.edits).arg(info.combos).arg(info.memos),
                  r.counts);
        DocumentForm* f = forms.form(r.className.mid(1));
        ASSERT_NE(f, nullptr) << r.className.toStdString();
        EXPECT_EQ(f->sectionId(), r.sectionId);
        EXPECT_EQ(f->windowTitle(), r.caption);
        EXPECT_EQ(f->objectName(), r.className.mid(1));
        EXPECT_EQ(f->registry(), &forms);
        if (i < kWalkFormCount) {
            EXPECT_EQ(forms.walk()[i], f);
        }
    }
    EXPECT_EQ(forms.walk().size(), std::size_t(kWalkFormCount));
    EXPECT_EQ(forms.form(u"FNoSuchForm"), nullptr);
}

TEST(Registry, CreatesTheFormsInTheProgramsWindowOrder) {
    QStringList expected;
    for (const QString& line : fixture("window_creation_order.txt").split(u'\n')) {
        const QString cls = line.section(u' ', 1);
        if (findFormInfo(cls))
            expected << cls.mid(1);
    }
    // None before it is asked for; then, while idle, one after another.
    FormRegistry forms;
    EXPECT_TRUE(forms.creationOrder().isEmpty());
    forms.createRemainingWhenIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(forms.creationOrder().size(), 1);
    while (!forms.idleSteps().idle())
        QCoreApplication::processEvents();
    EXPECT_EQ(forms.creationOrder(), expected);
}

// Creating the forms, filling them and the program's other idle work share one queue: a round
// of the message loop runs one of them, never one of each.
TEST(Registry, IdleWorkOfEveryKindTakesOneRoundAtATime) {
    FormRegistry forms(sampleFactories(), FormRegistry::Catalogue::Skip);
    forms.loadStudent({row(kStudentSectionId, student::kImie, QStringLiteral("Jan"))});
    forms.createRemainingWhenIdle();
    int otherSteps = 0;
    forms.idleSteps().add([&] { ++otherSteps; });
    const auto done = [&] { return forms.creationOrder().size() + otherSteps; };
    for (qsizetype before = done(); !forms.idleSteps().idle(); before = done()) {
        QCoreApplication::processEvents();
        EXPECT_LE(done(), before + 1);
    }
    EXPECT_EQ(otherSteps, 1);
    EXPECT_EQ(forms.creationOrder().size(), kFormCount);
    EXPECT_TRUE(forms.as<CertificateForm>(FormId::Klasa1a).text(kName).startsWith(u"Jan"));
}

TEST(Registry, AFormIsCreatedWhenFirstReachedAndTakesTheStudentLoadedBeforeIt) {
    FormRegistry forms(sampleFactories(), FormRegistry::Catalogue::Skip);
    const QString cert = formInfo(FormId::Klasa1a).sectionId;
    const CertDataList rows = {row(kStudentSectionId, student::kImie, QStringLiteral("Jan")),
                               row(kStudentSectionId, student::kNazwisko, QStringLiteral("Nowak")),
                               row(cert, kRemark, QStringLiteral("uwaga"))};
    forms.loadStudent(rows);
    EXPECT_EQ(forms.creationOrder(), QStringList({"FDaneUcznia"}));
    EXPECT_EQ(forms.form(u"FKlasa1a")->text(kRemark), QStringLiteral("uwaga"));
    EXPECT_EQ(forms.as<CertificateForm>(FormId::Klasa1a).text(kName), QStringLiteral("Jan Nowak"));
    EXPECT_EQ(forms.creationOrder(), QStringList({"FDaneUcznia", "FKlasa1a"}));

    // A walk reaches every data form: all exist then, each holding the student, and the idle
    // creation that follows makes only the one left.
    CertDataList saved;
    forms.collectStudent(saved);
    EXPECT_EQ(forms.creationOrder().size(), kWalkFormCount);
    EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [&](const CertDataRecord& r) {
        return r.id == cert && r.comp_name == kRemark && r.value == QStringLiteral("uwaga");
    }));
    forms.createRemainingWhenIdle();
    for (int i = 0; i < 4 * kFormCount; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(forms.creationOrder().size(), kFormCount);
    EXPECT_EQ(forms.creationOrder().last(), QStringLiteral("FDaneSzkoly"));
}

TEST(Registry, TakesAConcreteClassPerFormAndRefusesMistakes) {
    FormRegistry forms(sampleFactories(), FormRegistry::Catalogue::Skip);
    EXPECT_NO_THROW(forms.as<CertificateForm>(FormId::Klasa1a));
    EXPECT_THROW(forms.as<CertificateForm>(FormId::Klasa2a), std::logic_error);
    EXPECT_TRUE(forms.form(FormId::Klasa2a).controls().empty());

    EXPECT_THROW(FormRegistry({{QStringLiteral("TFNoSuchForm"), factoryOf<SheetForm>()}}),
                 std::logic_error);
    // A factory must build the form of its own row.
    const FormFactory wrongId = [](const FormInfo&) {
        return std::make_unique<DocumentForm>(formInfo(FormId::Klasa2a));
    };
    FormRegistry wrong({{QStringLiteral("TFKlasa1a"), wrongId}});
    EXPECT_THROW(wrong.form(FormId::Klasa1a), std::logic_error);
}

TEST(Registry, WalksCollectOnlyWhatTheFormsStoreAndSaveThroughTheInstalledSaver) {
    FormRegistry forms(sampleFactories(), FormRegistry::Catalogue::Skip);
    CertDataList rows;
    forms.collectStudent(rows);
    EXPECT_EQ(rows.size(), 9 + 5 + 1); // student, certificate, the sheet's one edit
    EXPECT_EQ(rows.first().comp_name, student::kImie);

    EXPECT_FALSE(forms.saveCurrentStudent()); // no saver yet
    QStringList calls;
    forms.setStudentSaver([&](const QString& old) {
        calls << old;
        return old.isEmpty();
    });
    DocumentForm& cert = forms.form(FormId::Klasa1a);
    cert.setResult(-1);
    cert.OKButtonClick();
    EXPECT_EQ(cert.result(), QDialog::Accepted);
    EXPECT_TRUE(forms.saveCurrentStudent());
    EXPECT_FALSE(forms.saveCurrentStudent(QStringLiteral("PESEL1234")));
    EXPECT_EQ(calls, QStringList({"", "", "PESEL1234"}));
}

TEST(Registry, ALoadedStudentReachesEveryFormHowEverItIsReached) {
    FormRegistry forms(sampleFactories(), FormRegistry::Catalogue::Skip);
    const QString cert = formInfo(FormId::Klasa1a).sectionId;
    const QString sheet = formInfo(FormId::ArkuszStr2b).sectionId;
    const CertDataList rows = {row(kStudentSectionId, student::kImie, QStringLiteral("Jan")),
                               row(kStudentSectionId, student::kNazwisko, QStringLiteral("Nowak")),
                               row(cert, kRemark, QStringLiteral("uwaga")),
                               row(sheet, kYear, QStringLiteral("2015"))};
    DocumentForm* kept = &forms.form(FormId::ArkuszStr2b); // reached before the load
    kept->setText(kYear, QStringLiteral("1999"));

    forms.loadStudent(rows);
    EXPECT_EQ(forms.studentForm().text(student::kNazwisko), QStringLiteral("Nowak"));
    // The dialog changes before the certificate is reached: the certificate still copies the
    // identity of the student loaded.
    forms.studentForm().setText(student::kImie, QStringLiteral("Ewa"));
    EXPECT_EQ(forms.form(FormId::Klasa1a).text(kName), QStringLiteral("Jan Nowak"));
    EXPECT_EQ(forms.form(FormId::Klasa1a).text(kRemark), QStringLiteral("uwaga"));
    // The message loop fills the others while idle, also the one kept aside.
    for (int i = 0; i < 2 * kWalkFormCount; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(kept->text(kYear), QStringLiteral("2015"));

    // A save right after a load reads every form with the student loaded.
    kept->setText(kYear, QStringLiteral("1999"));
    forms.loadStudent(rows);
    CertDataList saved;
    forms.collectStudent(saved);
    auto value = [&](const QString& id, const QString& name) {
        for (const CertDataRecord& r : saved)
            if (r.id == id && r.comp_name == name)
                return r.value;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(value(sheet, kYear), QStringLiteral("2015"));
    EXPECT_EQ(value(cert, kName), QStringLiteral("Jan Nowak"));
    EXPECT_EQ(value(cert, kRemark), QStringLiteral("uwaga"));
}

// What a form shows and holds: every widget (class, name, parent, place, a label's caption) in
// tree order, the Tab chain and the stored rows.
struct FormPicture {
    QStringList widgets, tabChain, rows;
};

FormPicture pictureOf(DocumentForm& form) {
    QCoreApplication::sendPostedEvents(); // the layouts settled, as the message loop leaves them
    FormPicture p;
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        const QRect g = w->geometry();
        const auto* label = qobject_cast<const QLabel*>(w);
        p.widgets << QStringLiteral("%1 %2 in %3 at %4,%5 %6x%7 %8")
                         .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                              w->parentWidget()->objectName())
                         .arg(g.x())
                         .arg(g.y())
                         .arg(g.width())
                         .arg(g.height())
                         .arg(label ? label->text() : QString());
    }
    for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            p.tabChain << w->objectName();
    }
    CertDataList rows;
    form.bFunSaveFormData(rows);
    for (const CertDataRecord& r : rows)
        p.rows << r.id + u'|' + r.comp_name + u'|' + r.value;
    return p;
}

QWidget* topLevelNamed(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

// The idle rounds build a form in parts; whatever way reaches it before the last part finishes
// it there and then, and it is the form built at once, holding the student loaded.
TEST(Registry, AFormReachedWhileBuiltInPartsIsTheFormBuiltAtOnce) {
    struct Case {
        FormId id;
        std::function<DocumentForm&(const FormRegistry&)> reach;
    };
    const Case cases[] = {
        {FormId::Wywiadowka,
         [](const FormRegistry& r) -> DocumentForm& { return r.form(FormId::Wywiadowka); }},
        {FormId::ArkuszStr6,
         [](const FormRegistry& r) -> DocumentForm& {
             return r.as<TFArkuszStr6>(FormId::ArkuszStr6);
         }},
        {FormId::Klasa3,
         [](const FormRegistry& r) -> DocumentForm& { return *r.walk()[int(FormId::Klasa3)]; }},
        {FormId::DaneSzkoly,
         [](const FormRegistry& r) -> DocumentForm& { return *r.form(u"FDaneSzkoly"); }},
    };
    for (const Case& c : cases) {
        const FormInfo& info = formInfo(c.id);
        SCOPED_TRACE(info.instanceName.toStdString());
        CertDataList rows = {row(kStudentSectionId, student::kImie, QStringLiteral("Jan")),
                             row(kStudentSectionId, student::kNazwisko, QStringLiteral("Nowak"))};
        FormPicture whole;
        {
            FormRegistry reference;
            // A value for the form's first stored control as well.
            for (const FormControl& control : reference.form(c.id).controls()) {
                if (control.stored() && !control.memo()) {
                    rows.append(row(info.sectionId, control.name, QStringLiteral("7")));
                    break;
                }
            }
            reference.loadStudent(rows);
            whole = pictureOf(reference.form(c.id));
        }

        FormRegistry forms;
        forms.loadStudent(rows);
        forms.createRemainingWhenIdle();
        for (int round = 0; round < 2000 && !topLevelNamed(info.instanceName); ++round)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // a part or two more
        ASSERT_NE(topLevelNamed(info.instanceName), nullptr);
        ASSERT_FALSE(forms.creationOrder().contains(info.instanceName)); // begun, not whole

        DocumentForm& reached = c.reach(forms);
        const FormPicture got = pictureOf(reached);
        EXPECT_EQ(got.widgets, whole.widgets);
        EXPECT_EQ(got.tabChain, whole.tabChain);
        EXPECT_EQ(got.rows, whole.rows);
        // The idle rounds go on with the other forms and leave this one as it is.
        while (!forms.idleSteps().idle())
            QCoreApplication::processEvents();
        EXPECT_EQ(&c.reach(forms), &reached);
        EXPECT_EQ(forms.creationOrder().count(info.instanceName), 1);
        EXPECT_EQ(forms.creationOrder().size(), kFormCount);
    }
}

// A round of the idle creation builds a form's frame or a part of at most 16 controls with their
// inner widgets, never a whole data form (a certificate alone is some 300 widgets).
TEST(Registry, IdleCreationBuildsABoundedPartPerRound) {
    FormRegistry forms;
    forms.createRemainingWhenIdle();
    while (!forms.idleSteps().idle()) {
        const qsizetype before = QApplication::allWidgets().size();
        QCoreApplication::processEvents();
        EXPECT_LE(QApplication::allWidgets().size() - before, 128)
            << "after " << forms.creationOrder().last().toStdString();
    }
    EXPECT_EQ(forms.creationOrder().size(), kFormCount);
}

} // namespace
} // namespace morv::test
