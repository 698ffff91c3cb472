// A transfer of the current school-leaving certificate into the class-4 page, and the same
// transfer followed by the page's OK (the whole student saved into the working copy), on the
// program's own forms holding a full student.
#include "app/student_dialog.h"
#include "app/student_io.h"
#include "app/wait_window.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/sheet_transfer.h"
#include "forms/student_fields.h"
#include "store/document_store.h"
#include "store/paths.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"
#include "transfer/certificate_transfers.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace morv;
using namespace morv::forms;

namespace {

// Every stored control holds a text as a filled-in student has it; memos three lines.
void fillStudent(const FormRegistry& forms) {
    const QStringList values = {QStringLiteral("bardzo dobry"), QStringLiteral("celujący"),
                                QStringLiteral("język angielski"), QStringLiteral("wzorowe"),
                                QStringLiteral("uczestniczył ")};
    int i = 0;
    for (DocumentForm* f : forms.walk())
        for (const FormControl& c : f->controls()) {
            if (c.kind == ControlKind::Memo)
                f->setText(c.name, QStringLiteral("pierwsza linia\ndruga linia\ntrzecia linia"));
            else if (c.kind == ControlKind::Edit || c.kind == ControlKind::Combo)
                f->setText(c.name, values[i++ % values.size()]);
        }
    forms.studentForm().setText(student::kNrPesel, QStringLiteral("12345678901"));
}

struct Program {
    FormRegistry forms{applicationFormFactories()};
    transfer::CertificateTransfers transfers{forms};
    Program() {
        forms.setSheetTransfer(&transfers);
        fillStudent(forms);
    }
};

void BM_TransferInto5b(benchmark::State& state) {
    Program p;
    for (auto _ : state) {
        p.forms.sheetTransfer()->vFunCopyCertToSheet(QStringLiteral("TFKonieca"), 5, 1, true);
        QCoreApplication::sendPostedEvents();
    }
}
BENCHMARK(BM_TransferInto5b)->Unit(benchmark::kMicrosecond);

void BM_TransferInto5bAndSave(benchmark::State& state) {
    test::TempEnv env;
    test::ScriptedDialogs dialogs;
    Program p;
    ErrorStream es;
    CertDataList list;
    TFWait wait;
    StudentIo io(es, list, p.forms, wait);
    iFunCheckIsStudentExists(es, strFunGetTmpFilePath(es), QStringLiteral("x"), true);
    DocumentForm& page = p.forms.form(FormId::ArkuszStr5b);
    for (auto _ : state) {
        p.forms.sheetTransfer()->vFunCopyCertToSheet(QStringLiteral("TFKonieca"), 5, 1, true);
        page.OKButtonClick();
        QCoreApplication::sendPostedEvents();
    }
    state.counters["rows"] = double(list.size());
}
BENCHMARK(BM_TransferInto5bAndSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
