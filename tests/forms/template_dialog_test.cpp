/*
 * Drives the school-data template dialog through its public handlers and checks what it shows,
 * stores and copies. The helpers at the top read and write the template's school-data table and
 * the settings table through the store functions, and one of them makes the template file
 * impossible to open so that the failure paths can be reached. Tests that touch files first create
 * a TempEnv, whose user directory holds szablony.sqset, and a ScriptedDialogs, whose messages list
 * records every message raised. Certificate forms returned by certificate(v) serve as the sources
 * the dialog copies from, and the dialog's stored fields are the names written to and read back
 * from the template table.
 */
#include "cert_support.h"

#include "forms/stored_widgets.h"
#include "store/installed_schemas.h"
#include "store/paths.h"
#include "store/settings_store.h"
#include "store/sqlite_db.h"
#include "store/template_store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

// A settings file with its table, so that the dialog can note it was shown.
void createSettings() {
    ErrorStream es;
    // The settings table must exist before the write below. ASSERT_TRUE inside a void helper
    // returns only from the helper, so the calling test carries on after a failed write.
    sql::Db db(strFunGetSettingsFilePath(es, false));
    schema::createTable(db, schema::kSettings);
    // The flag starts at 1, so a later read of 0 shows that the dialog itself wrote it.
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingCreateSchoolDataTemplate, 1));
}

int settingValue() {
    ErrorStream es;
    // -1 stays only if the read never sets v. A failed read is also reported through EXPECT_TRUE,
    // so the caller never has to check it.
    int v = -1;
    EXPECT_TRUE(bFunSqlGetSettingsValue(es, kSettingCreateSchoolDataTemplate, v));
    return v;
}

CertDataList storedTemplate() {
    // Reads every row of the school-data table from the template file. On failure the error
    // stream's text is printed and whatever rows were gathered are still returned.
    ErrorStream es;
    CertDataList rows;
    EXPECT_TRUE(bFunSqlTemplateReadData(es, strFunGetTemplateFilePath(es), kSchoolDataTable, rows))
        << es.text().toStdString();
    return rows;
}

void storeTemplate(const CertDataList& rows) {
    // Writes the rows straight into the school-data table of the template file. This seeds a
    // template without going through the dialog's OK handler.
    ErrorStream es;
    ASSERT_TRUE(
        bFunSqlTemplateWriteData(es, strFunGetTemplateFilePath(es), kSchoolDataTable, rows));
}

QStringList fieldNames(const TFDaneSzkoly& d) {
    // Keeps only stored controls, in control order. OK must write the rows in this same order, so
    // it serves as the expected list of names.
    QStringList names;
    for (const FormControl& c : d.controls()) {
        if (c.stored())
            names << c.name;
    }
    return names;
}

// The template file cannot be opened as a database.
void breakTemplateFile() {
    ErrorStream es;
    // Removes the file and creates a directory at the same path. Any later open of it as a
    // database then fails, which reaches the read and write error branches.
    const QString path = strFunGetTemplateFilePath(es);
    QFile::remove(path);
    QDir().mkpath(path);
}

TEST(TemplateDialog, HoldsItsFiftyOneFieldsAndSourceList) {
    TFDaneSzkoly& d = templateDialog();
    const QStringList names = fieldNames(d);
    EXPECT_EQ(names.size(), 51);
    EXPECT_EQ(names.first(), QStringLiteral("ZMIENNA_RokSzkolny1_DATA_EDIT"));
    EXPECT_EQ(names.last(), QStringLiteral("ZMIENNA_SzkolaNiepubliczna6_DATA_EDIT"));
    // Every control, stored or not, must own an edit. A null edit is reported together with the
    // control's name.
    for (const FormControl& c : d.controls())
        EXPECT_NE(c.edit(), nullptr) << c.name.toStdString();
    EXPECT_EQ(d.findControl(QStringLiteral("ZMIENNA_Klasa_DATA_EDIT"))->edit()->typingLimit(), 18);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Szablon danych"));
    // A non-editable combo box allows only the listed sources to be chosen.
    EXPECT_FALSE(d.docTypeComboBox()->isEditable());
}

// The source list, item by item, and the form each item takes the school data from.
TEST(TemplateDialog, EachSourceItemCopiesFromItsOwnForm) {
    // Source-list text paired with its form class. Each pair's array index is the combo index at
    // which its text must appear.
    const std::pair<const char*, const char*> items[] = {
        {"MEN-I/27/2 klasa 3", "TFKlasa3"},
        {"MEN-I/27-w/2 klasa 3 wyr", "TFKlasa3wyr"},
        {"MEN-I/28/2 koniec", "TFKoniec"},
        {"MEN-I/28-w/2 koniec wyr.", "TFKoniecwyr"},
        {"MEN-I/44/2 arkusz str 1", "TFArkuszStr1"},
        {"MEN-I/27a/2 klasa 1", "TFKlasa1a"},
        {"MEN-I/27a-w/2 klasa 1 wyr.", "TFKlasa1awyr"},
        {"MEN-I/27a/2 klasa 2", "TFKlasa2a"},
        {"MEN-I/27a-w/2 klasa 2 wyr.", "TFKlasa2awyr"},
        {"MEN-I/27a/2 klasa 3", "TFKlasa3a"},
        {"MEN-I/27a-w/2 klasa 3 wyr.", "TFKlasa3awyr"},
        {"MEN-I/28a/2 koniec", "TFKonieca"},
        {"MEN-I/28a-w/2 koniec wyr.", "TFKoniecawyr"},
        {"MEN-I/44b/2 arkusz str 1", "TFArkuszStr1b"},
    };
    TFDaneSzkoly& d = templateDialog();
    // A list of any other length fails here, before the loop indexes past either end.
    ASSERT_EQ(d.docTypeComboBox()->count(), int(std::size(items)));
    const QString year = QStringLiteral("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT");
    // Each certificate variant gets its own class name as the school year, so a copied year names
    // the form it came from.
    for (const cert::Variant& v : cert::variants())
        certificate(v).setText(year, v.className);
    for (int i = 0; i < int(std::size(items)); ++i) {
        const auto& [item, className] = items[i];
        EXPECT_EQ(d.docTypeComboBox()->itemText(i), QString::fromUtf8(item));
        // The marker is reset before every load, so a source that copies no school year leaves
        // "szablon" in place.
        d.setText(QStringLiteral("ZMIENNA_RokSzkolny1_DATA_EDIT"), QStringLiteral("szablon"));
        d.docTypeComboBox()->setCurrentIndex(i);
        d.LoadTemplateButtonClick();
        // The record sheet's title pages copy other fields than the certificates.
        const bool certificateItem = cert::findVariant(QString::fromLatin1(className)) != nullptr;
        EXPECT_EQ(d.text(QStringLiteral("ZMIENNA_RokSzkolny1_DATA_EDIT")),
                  certificateItem ? QString::fromLatin1(className) : QStringLiteral("szablon"))
            << item;
    }
}

// The texts of the blank beside the fields, the tabs and the buttons.
TEST(TemplateDialog, ShowsTheTextsOfTheBlanks) {
    TFDaneSzkoly& d = templateDialog();
    QSet<QString> captions;
    for (const QLabel* l : d.findChildren<QLabel*>()) {
        // The regex drops digits followed by a dot, so "12." is skipped while "12" or "1a." would
        // still be collected.
        if (!l->text().isEmpty() &&
            !QRegularExpression(QStringLiteral("^\\d+\\.$")).match(l->text()).hasMatch())
            captions.insert(l->text()); // the subjects' numbers apart
    }
    const QSet<QString> expected = {
        // The school block of a certificate.
        "uczęszczała/uczęszczał w roku szkolnym", "/", "do klasy", "( nazwa morvaldin )", "nr",
        "im.", "w", "woj.", "otrzymała/otrzymał promocję do klasy", "(miejscowość)", "dnia", "r",
        "język", "Dodatkowe przedmioty:",
        // The school block of the record sheet's title page.
        "ARKUSZ OCEN", "UCZNIA / SŁUCHACZA", "MORVALDIN", "I MORVALDIN", "UZUPEŁNIAJĄCEGO",
        "(nazwa szkoły)", "Szkoła jest wpisana do ewidencji szkół niepublicznych prowadzonej przez",
        "pod nr", ". Szkoła posiada uprawnienia szkoły publicznej", "nadane przez", "decyzją nr",
        "z dnia", "(wypełnia szkoła niepubliczna)"};
    // Set equality ignores order and collapses duplicates, but any extra or missing caption fails.
    EXPECT_EQ(captions, expected);
    QStringList tabs;
    // Tab texts of every tab widget, taken in findChildren order and then in tab order.
    for (const QTabWidget* t : d.findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            tabs << t->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Szablon danych szkoły", "Szablon strony głównej arkusza ocen"}));
    EXPECT_EQ(d.okButton()->text(), "OK");
    EXPECT_EQ(d.cancelButton()->text(), "Anuluj");
    EXPECT_EQ(d.loadTemplateButton()->text(), "Wczytaj dane ze świadectwa / arkusza");
}

// The first showing creates the empty template file, proposes the school years from the UTC
// date and stops the main window offering the template, also when it is cancelled.
TEST(TemplateDialog, FirstShowingProposesTheSchoolYears) {
    TempEnv env; // the clock reads 7 March 2014, UTC
    ScriptedDialogs dialogs;
    // The settings table must exist so that showing the dialog can record that it was shown.
    createSettings();
    TFDaneSzkoly& d = templateDialog();
    // This text is typed before FormShow, so an empty Klasa afterwards shows that showing clears
    // the fields.
    d.setText(QStringLiteral("ZMIENNA_Klasa_DATA_EDIT"), QStringLiteral("typed before"));
    d.FormShow();
    // Showing alone creates the template file in the user directory.
    EXPECT_TRUE(QFileInfo::exists(env.userDir() + QStringLiteral("/szablony.sqset")));
    // The year pair is derived from the clock TempEnv sets: the earlier year goes first and the
    // later one second, giving 2013 and 2014.
    EXPECT_EQ(d.text(QStringLiteral("ZMIENNA_RokSzkolny1_DATA_EDIT")), QStringLiteral("2013"));
    EXPECT_EQ(d.text(QStringLiteral("ZMIENNA_RokSzkolny2_DATA_EDIT")), QStringLiteral("2014"));
    EXPECT_EQ(d.text(QStringLiteral("ZMIENNA_Klasa_DATA_EDIT")), QString());
    EXPECT_EQ(d.docTypeComboBox()->currentIndex(), 0);
    // Cancelling still writes 0 to the setting, raises no message and leaves the created template
    // with no rows.
    d.AnulujButtonClick();
    EXPECT_EQ(settingValue(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(storedTemplate().isEmpty());
}

// Stored years are kept; rows naming no field (or the source list) are skipped, the id is not
// compared and a later row wins.
TEST(TemplateDialog, ShowingLoadsTheStoredTemplate) {
    TempEnv env;
    ScriptedDialogs dialogs;
    // Rows under test: a school year, two Klasa rows under a different id, a row naming the combo
    // box and a row naming no field.
    storeTemplate({
        {QStringLiteral("DANE SZKOLY"), QStringLiteral("ZMIENNA_RokSzkolny1_DATA_EDIT"), "2001"},
        {QStringLiteral("INNE"), QStringLiteral("ZMIENNA_Klasa_DATA_EDIT"), "1a"},
        {QStringLiteral("INNE"), QStringLiteral("ZMIENNA_Klasa_DATA_EDIT"), "2b"},
        {QStringLiteral("DANE SZKOLY"), QStringLiteral("DocTypeComboBox"), "x"},
        {QStringLiteral("DANE SZKOLY"), QStringLiteral("ZMIENNA_Brak_DATA_EDIT"), "x"},
    });
    TFDaneSzkoly& d = templateDialog();
    d.FormShow();
    // The stored year replaces the proposal. The second year has no row, so it keeps the proposed
    // 2014.
    EXPECT_EQ(d.text(QStringLiteral("ZMIENNA_RokSzkolny1_DATA_EDIT")), QStringLiteral("2001"));
    EXPECT_EQ(d.text(QStringLiteral("ZMIENNA_RokSzkolny2_DATA_EDIT")), QStringLiteral("2014"));
    // Both Klasa rows apply even though their id is INNE. They are applied in order, so "2b"
    // overwrites "1a".
    EXPECT_EQ(d.text(QStringLiteral("ZMIENNA_Klasa_DATA_EDIT")), QStringLiteral("2b"));
    // The DocTypeComboBox row is not applied: the index stays 0 and the first item's text is
    // unchanged.
    EXPECT_EQ(d.docTypeComboBox()->currentIndex(), 0);
    EXPECT_EQ(d.docTypeComboBox()->itemText(0), QStringLiteral("MEN-I/27/2 klasa 3"));
}

// OK stores every field and closes; when the template cannot be written the dialog says so and
// stays open with what was typed.
TEST(TemplateDialog, OkStoresTheTemplateAndClosesOnlyWhenStored) {
    TempEnv env;
    ScriptedDialogs dialogs;
    TFDaneSzkoly& d = templateDialog();
    d.FormShow();
    // 80 characters exceeds the edit's typing limit; the stored value is later compared whole, so
    // it must not be cut.
    const QString longText = QString(80, QLatin1Char('M')); // longer than the typing limit
    d.setText(QStringLiteral("ZMIENNA_Morvaldin1_DATA_EDIT"), longText);
    // An apostrophe must round-trip through storage unchanged.
    d.setText(QStringLiteral("ZMIENNA_SzkolaNiepubliczna6_DATA_EDIT"), QStringLiteral("O'Neil"));
    // -1 is neither Accepted nor Rejected, so any change to result() shows that the handler closed
    // the dialog.
    d.setResult(-1);
    d.OKButtonClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const CertDataList rows = storedTemplate();
    // Expects one row per stored field, each with the id DANE SZKOLY and in the order fieldNames
    // gives.
    ASSERT_EQ(rows.size(), 51);
    QStringList names;
    for (const CertDataRecord& r : rows) {
        names << r.comp_name;
        EXPECT_EQ(r.id, QStringLiteral("DANE SZKOLY"));
    }
    EXPECT_EQ(names, fieldNames(d));
    // rows[3] is the Morvaldin1 field under that order, and it holds all 80 characters.
    EXPECT_EQ(rows[3].value, longText);
    EXPECT_EQ(rows[50].value, QStringLiteral("O'Neil"));

    // The second OK writes to a path that is now a directory, so the write fails.
    breakTemplateFile();
    d.setText(QStringLiteral("ZMIENNA_Klasa_DATA_EDIT"), QStringLiteral("3c"));
    d.setResult(-1);
    d.OKButtonClick();
    // The result keeps its -1, so the dialog did not close, and the typed Klasa is still there.
    EXPECT_EQ(d.result(), -1);
    EXPECT_EQ(d.text(QStringLiteral("ZMIENNA_Klasa_DATA_EDIT")), QStringLiteral("3c"));
    // Exactly one error message is raised, with the text prefix, caption and icon checked below.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("Błąd podczas próby zapisania danych do pliku.\n\n")));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
}

// The chosen source copies only its paired fields; with no source chosen nothing changes;
// nothing is stored.
TEST(TemplateDialog, TakesTheSchoolFieldsOfTheChosenForm) {
    TempEnv env;
    ScriptedDialogs dialogs;
    TFDaneSzkoly& d = templateDialog();
    // Konieca is the class behind combo index 11. All of its controls get one marker so that
    // copied fields stand out.
    CertificateForm& konieca = certificate(*cert::findVariant(QStringLiteral("TFKonieca")));
    for (const FormControl& c : konieca.controls())
        konieca.setText(c.name, QStringLiteral("z świadectwa"));
    for (const FormControl& c : d.controls())
        d.setText(c.name, QStringLiteral("szablon"));

    d.docTypeComboBox()->setCurrentIndex(11); // "MEN-I/28a/2 koniec"
    d.LoadTemplateButtonClick();
    int copied = 0;
    for (const FormControl& c : d.controls())
        copied += d.text(c.name) == QStringLiteral("z świadectwa");
    // 39 dialog fields take the certificate's marker; every other field keeps "szablon", including
    // the three named below.
    EXPECT_EQ(copied, 39);
    for (const char* kept : {"ZMIENNA_Klasa_DATA_EDIT", "ZMIENNA_PromocjaDoKlasy_DATA_EDIT",
                             "ZMIENNA_DodatkowyOpis25_STR2_DATA_EDIT"})
        EXPECT_EQ(d.text(QString::fromLatin1(kept)), QStringLiteral("szablon")) << kept;

    for (const FormControl& c : d.controls())
        d.setText(c.name, QStringLiteral("szablon"));
    // Index -1 means no source is chosen, and loading must then change nothing.
    d.docTypeComboBox()->setCurrentIndex(-1);
    d.LoadTemplateButtonClick();
    for (const FormControl& c : d.controls())
        EXPECT_EQ(d.text(c.name), QStringLiteral("szablon"));
    // Loading never writes: this test never showed the dialog or pressed OK, and still no template
    // file exists.
    EXPECT_FALSE(QFileInfo::exists(env.userDir() + QStringLiteral("/szablony.sqset")));
}

// The template button of a certificate: the stored template replaces the paired fields, empty
// values included; a missing template empties them; a template that cannot be read leaves the
// form as it was.
TEST(TemplateDialog, FillsACertificatesSchoolFields) {
    TempEnv env;
    ScriptedDialogs dialogs;
    TFDaneSzkoly& d = templateDialog();
    for (const cert::Variant& v : cert::variants()) {
        // Names the variant in any failure raised inside this loop body.
        SCOPED_TRACE(v.className.toStdString());
        CertificateForm& form = certificate(v);
        // Maps each template field to a field of this certificate. Only these certificate fields
        // may change.
        const QList<cert::TemplatePair> pairs = cert::templatePairs(v);
        auto fill = [&] {
            for (const FormControl& c : form.controls())
                form.setText(c.name, QStringLiteral("old"));
        };
        auto count = [&](const QString& value) {
            int n = 0;
            for (const FormControl& c : form.controls())
                n += c.stored() && form.text(c.name) == value;
            return n;
        };
        // The number of stored controls, used to check that exactly stored minus pairs fields keep
        // "old".
        const int stored = storedNames(form).size();

        // No template file at all.
        QFile::remove(env.userDir() + QStringLiteral("/szablony.sqset"));
        // With no template file, each paired field is emptied and every other stored field keeps
        // "old".
        fill();
        form.LoadSchoolDataButtonClick();
        EXPECT_EQ(count(QString()), pairs.size());
        EXPECT_EQ(count(QStringLiteral("old")), stored - pairs.size());

        // A template with every field; the school-year field stored empty.
        CertDataList rows;
        // Each value is "t:" plus the dialog field's name, so a wrong pairing shows up as the
        // wrong name.
        for (const FormControl& c : d.controls())
            rows.append({QStringLiteral("DANE SZKOLY"), c.name, QStringLiteral("t:") + c.name});
        // rows[0] is the first dialog control, the school year. Its empty value must still replace
        // "old".
        rows[0].value.clear();
        storeTemplate(rows);
        // Unsaved dialog text must not reach the certificate, because the load reads the file and
        // not the dialog.
        d.setText(QStringLiteral("ZMIENNA_Klasa_DATA_EDIT"), QStringLiteral("unsaved"));
        fill();
        form.LoadSchoolDataButtonClick();
        for (const cert::TemplatePair& p : pairs) {
            EXPECT_EQ(form.text(p.certificateName),
                      p.templateName == QStringLiteral("ZMIENNA_RokSzkolny1_DATA_EDIT")
                          ? QString()
                          : QStringLiteral("t:") + p.templateName);
        }
        EXPECT_EQ(count(QStringLiteral("old")), stored - pairs.size());

        // Certificate to template and back gives the same school fields.
        form.vFunSchoolDataToTemplate();
        fill();
        CertDataList fromDialog;
        for (const FormControl& c : d.controls())
            fromDialog.append({QStringLiteral("DANE SZKOLY"), c.name, d.text(c.name)});
        storeTemplate(fromDialog);
        form.LoadSchoolDataButtonClick();
        for (const cert::TemplatePair& p : pairs)
            EXPECT_EQ(form.text(p.certificateName), d.text(p.templateName));

        // A template that cannot be read.
        breakTemplateFile();
        // With an unreadable template no field is replaced and exactly one error message is
        // raised.
        fill();
        dialogs.messages.clear();
        form.LoadSchoolDataButtonClick();
        EXPECT_EQ(count(QStringLiteral("old")), stored);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(
            QStringLiteral("Błąd podczas odczytu danych.\n\n")));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
        // Removes the directory so that the next variant starts with no template file.
        QDir(env.userDir() + QStringLiteral("/szablony.sqset")).removeRecursively();
    }
}

} // namespace
