// A transfer of the current school-leaving certificate into the class-4 page, and the same
// transfer followed by the page's OK (the whole student saved into the working copy), on the
// program's own forms holding a full student.
#include "app/student_io.h"
#include "app/wait_window.h"
#include "bench_main.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/sheet_transfer.h"
#include "forms/student_fields.h"
#include "realistic_document.h"
#include "store/document_store.h"
#include "store/paths.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"
#include "transfer/certificate_transfers.h"

using namespace morv;
using namespace morv::forms;

namespace {

struct Program {
    FormRegistry forms;
    transfer::CertificateTransfers transfers{forms};
    Program() {
        forms.setSheetTransfer(&transfers);
        bench::fillRealisticStudent(forms, 1);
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
    return bench::runBenchmarksOrPng(
        argc, argv, [](const QString&) { return false; }, [] {});
}
