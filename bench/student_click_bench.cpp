// What the user waits for in the student tree of a document of full students (every stored
// field of every form filled, each student written by the program's own save): a click on a
// document until its preview is painted, and its parts (a form's OK: form_ok_bench). Sizes 10,
// 100, 1,000 and 5,000 students. The click is measured against its floor, the same work done
// the barest way: the same student's rows read through a connection kept open (sharing the
// names of the student read before, as the program does), the same
// certificate rendered onto page pictures, and the part of page 1 on screen painted over its
// bitmap in a plain widget of the same size; "ratio click_to_painted_preview-<students>" per
// size, and "-cpu" of the window thread's CPU time beside it.
//   MORV_BENCH_LARGEST=1000  leaves out the 5,000-student document (its first generation
//                            takes minutes; it is kept under the build folder afterwards).
#include "bench_ratio.h"
#include "offscreen.h"
#include "open_document.h"
#include "preview_floor.h"

#include "app/student_io.h"
#include "forms/document_form.h"
#include "store/document_connection.h"
#include "store/document_store.h"
#include "store/earlier_names.h"
#include "store/paths.h"
#include "store/sqlite_db.h"

#include <QScrollArea>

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

// The click's floor on the open document of `students` students.
class ClickFloor {
public:
    explicit ClickFloor(OpenDocument& doc)
        : m_doc(doc), m_db(strFunGetTmpFilePath(m_es), sql::Db::Mode::ReadWrite),
          m_page(doc.main()
                     .findChild<QScrollArea*>(QStringLiteral("ScrollBox1"))
                     ->viewport()
                     ->size()) {
        m_ctx.options = doc.main().renderContext.options;
        m_background = doc.main().renderContext.backgrounds.image(
            strFunGetMainDirPath(m_es) + QStringLiteral("/grafika/sw_str1_prw.bmp"));
    }
    // The size of the document it was made on (the document may have been replaced since).
    int students() const { return m_students; }

    // The class-1 certificate of student `index` of the tree.
    void run(int index) {
        QTreeWidget& tree = m_doc.tree();
        const QString table =
            tree.topLevelItem(index % m_doc.students)->data(0, kTableRole).toString();
        // The names of the student read before are shared, as the program shares them.
        CertDataList rows;
        rows.reserve(m_previous.size() + m_previous.size() / 8);
        sql::Query q =
            m_db.execQuery(QStringLiteral("SELECT * FROM ") + sql::quoteIdentifier(table));
        EarlierNames earlier(m_previous);
        for (; !q.eof(); q.nextRow()) {
            if (const CertDataRecord* same = earlier.match(q, 0, 1))
                rows.append({same->id, same->comp_name, q.getString(2)});
            else
                rows.append({q.getString(0), q.getString(1), q.getString(2)});
        }
        benchmark::DoNotOptimize(rows.data());
        m_previous = std::move(rows);
        render::vFunRenderDocument(m_ctx, m_calib,
                                   &m_doc.windows.forms().form(forms::FormId::Klasa1a),
                                   RenderMode::Preview, 4, 3);
        m_page.paint(m_background, m_ctx.pageMetafile[0], render::previewTarget(true));
    }

private:
    OpenDocument& m_doc;
    const int m_students = m_doc.students;
    ErrorStream m_es;
    sql::Db m_db;
    render::RenderContext m_ctx{m_es};
    CalibList m_calib;
    QImage m_background;
    FloorPage m_page;
    CertDataList m_previous;
};

std::unique_ptr<ClickFloor>& clickFloorSlot() {
    static std::unique_ptr<ClickFloor> floor;
    return floor;
}
ClickFloor& clickFloor(int students) {
    std::unique_ptr<ClickFloor>& floor = clickFloorSlot();
    OpenDocument& doc = documentOf(students);
    if (!floor || floor->students() != doc.students) {
        floor.reset();
        floor = std::make_unique<ClickFloor>(doc);
    }
    return *floor;
}

// Per size: the click of BM_ClickToPaintedPreview against its floor, on the same student.
std::vector<RatioPair> clickPairs() {
    std::vector<RatioPair> pairs;
    static int student = 0;
    for (int n : sizes())
        pairs.push_back({"click_to_painted_preview-" + std::to_string(n), [] { student += 37; },
                         [n] { documentOf(n).clickDocument(student); },
                         [n] { clickFloor(n).run(student); }, 20, true});
    return pairs;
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
    morv::bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    registerAll();
    runWithRatios(argc, argv, clickPairs());
    clickFloorSlot().reset();
    releaseDocument();
    return 0;
}
