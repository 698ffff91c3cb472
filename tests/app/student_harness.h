#pragma once
// The pieces of the main window that saving and loading a student need, on a temporary data
// root: the registry with the real student-data dialog and two sample document forms.
#include "app/student_io.h"
#include "app/wait_window.h"
#include "forms/stored_widgets.h"
#include "forms/student_dialog.h"
#include "store/document_store.h"
#include "store/installed_schemas.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/qt_printers.h"
#include "support/sample_forms.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace morv::test {

struct StudentData {
    QString surname, first, sex, pesel;
};

class StudentHarness : public ::testing::Test {
protected:
    StudentHarness() {
        ErrorStream es;
        sql::Db settings(strFunGetSettingsFilePath(es, false));
        schema::createTable(settings, schema::kCity);
        schema::createTable(settings, schema::kProvince);
        FormFactories factories;
        factories[QStringLiteral("TFKlasa1a")] = factoryOf<CertificateForm>();
        factories[QStringLiteral("TFArkuszStr2b")] = factoryOf<SheetForm>();
        forms = std::make_unique<FormRegistry>(factories);
        io = std::make_unique<StudentIo>(stream, listCertData, *forms, wait);
    }

    TFDaneUcznia& dialog() { return forms->as<TFDaneUcznia>(FormId::DaneUcznia); }
    DocumentForm& cert() { return forms->form(FormId::Klasa1a); }
    QString workingCopy() {
        ErrorStream es;
        return strFunGetTmpFilePath(es);
    }
    QStringList tables() {
        ErrorStream es;
        QStringList names;
        EXPECT_TRUE(bFunGetTableList(es, workingCopy(), names)) << es.text().toStdString();
        return names;
    }
    CertDataList rowsOf(const QString& table) {
        ErrorStream es;
        CertDataList rows;
        EXPECT_TRUE(bFunLoadCertData(es, workingCopy(), table, rows)) << es.text().toStdString();
        return rows;
    }

    // Shows the dialog modally through the program's dialogs; `user` acts while it is open
    // and the result is the dialog's (Accepted only when OK stored the student).
    int showDialog(const std::function<void(TFDaneUcznia&)>& user) {
        scripted.modalHandlers.push_back([&](QDialog& d) {
            auto& dlg = static_cast<TFDaneUcznia&>(d);
            dlg.setResult(QDialog::Rejected);
            dlg.show();
            user(dlg);
            if (dlg.isVisible())
                dlg.hide();
            return dlg.result();
        });
        return dialogs().execModal(dialog());
    }

    static void fill(TFDaneUcznia& d, const StudentData& s) {
        d.Nazwisko_DATA_EDIT->setText(s.surname);
        d.Imie_DATA_EDIT->setText(s.first);
        d.Plec_DATA_COMBOBOX->setStoredText(s.sex);
        d.NrPesel_DATA_EDIT->setText(s.pesel);
    }

    // The add command: clear every form, show the dialog in add mode, confirm.
    int addStudent(const StudentData& s) {
        dialog().bEditMode = false;
        for (DocumentForm* f : forms->walk())
            f->vFunClearFormData();
        return showDialog([&](TFDaneUcznia& d) {
            fill(d, s);
            d.OKButtonClick();
        });
    }

    // The edit command: the student is loaded, then the dialog is shown in edit mode.
    int editStudent(const QString& table, const std::function<void(TFDaneUcznia&)>& user) {
        EXPECT_TRUE(io->bFunLoadStudent(table));
        dialog().strStudentTable = table;
        dialog().bEditMode = true;
        return showDialog(user);
    }

    TempEnv env;
    ScriptedDialogs scripted;
    ErrorStream stream;
    CertDataList listCertData;
    TFWait wait;
    std::unique_ptr<FormRegistry> forms;
    std::unique_ptr<StudentIo> io;
};

} // namespace morv::test
