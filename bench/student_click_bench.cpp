// What the user waits for in the student tree of a document of full students (every stored
// field of every form filled, each student written by the program's own save): a click on a
// document until its preview is painted, and its parts (a form's OK: form_ok_bench). Sizes 10,
// 100, 1,000 and 5,000 students.
//   MORV_BENCH_LARGEST=1000  leaves out the 5,000-student document (its first generation
//                            takes minutes; it is kept under the build folder afterwards).
#include "open_document.h"

#include "app/student_io.h"
#include "forms/document_form.h"
#include "store/document_connection.h"
#include "store/document_store.h"
#include "store/paths.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace morv;
using namespace morv::bench;

void BM_ClickToPaintedPreview(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    int i = 0;
    doc.clickDocument(0);
    for (auto _ : state) {
        // The class-1 certificate of another student each time.
        if (!doc.clickDocument(i += 37))
            state.SkipWithError("the preview was not painted");
    }
}

// The parts of the click: reading the student and filling the forms it needs ...
void BM_ClickPartLoadStudent(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    const QString table = doc.tree().topLevelItem(7)->data(0, kTableRole).toString();
    for (auto _ : state)
        doc.windows.loadStudent(table);
}

// ... of which filling the forms alone: the forms the click fills, the student-data dialog and
// the certificate's form (the other 26 are filled while the message loop is idle, one at a time,
// each before anything reaches it) ...
void BM_ClickPartFillForms(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    doc.clickDocument(7);
    const CertDataList rows = doc.main().listCertData;
    for (auto _ : state) {
        doc.windows.forms().loadStudent(rows);
        benchmark::DoNotOptimize(&doc.windows.forms().form(forms::FormId::Klasa1a));
    }
    state.counters["rows"] = double(rows.size());
}

// ... and the preview of the certificate with the student loaded, rendered and painted.
void BM_ClickPartPreviewRender(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    doc.clickDocument(7);
    QWidget* form = doc.windows.documentForm(QStringLiteral("TFKlasa1a"));
    for (auto _ : state) {
        const int before = doc.previewPaints.paints;
        doc.main().renderService().vFunRenderDocument(form, RenderMode::Preview, 4, 3);
        if (!waitForPaint(doc.previewPaints, before))
            state.SkipWithError("the preview was not painted");
    }
}

void BM_ReloadStudentList(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    for (auto _ : state)
        doc.main().bFunReloadStudentList();
}

void BM_BuildStudentTree(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    for (auto _ : state)
        doc.main().vFunBuildStudentTree();
}

void registerAll() {
    registerPerSize({Named{"BM_ClickToPaintedPreview", BM_ClickToPaintedPreview},
                     {"BM_ClickPartLoadStudent", BM_ClickPartLoadStudent},
                     {"BM_ClickPartFillForms", BM_ClickPartFillForms},
                     {"BM_ClickPartPreviewRender", BM_ClickPartPreviewRender},
                     {"BM_ReloadStudentList", BM_ReloadStudentList},
                     {"BM_BuildStudentTree", BM_BuildStudentTree}});
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseDocument();
    return 0;
}
