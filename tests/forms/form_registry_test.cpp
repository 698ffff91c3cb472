// The registry of data forms against the table of forms and the window creation order.
#include "platform/idle_steps.h"
#include "support/sample_forms.h"
#include "support/temp_env.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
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
    // None before it is asked for; then one per round of the message loop, while idle.
    FormRegistry forms;
    EXPECT_TRUE(forms.creationOrder().isEmpty());
    forms.createRemainingWhenIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(forms.creationOrder().size(), 1);
    for (int i = 0; i < 4 * kFormCount && forms.creationOrder().size() < kFormCount; ++i)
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

} // namespace
} // namespace morv::test
