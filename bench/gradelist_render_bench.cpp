// Rendering a filled-in parent-meeting grade list (the installed "wywiadowka" layout, type 8).
//   gradelist_render_bench                 runs the benchmark
//   gradelist_render_bench --png=<folder>  writes the filled page as the preview shows it (over
//                                          the installed background) into wywiadowka_page1.png
#include "bench_main.h"
#include "forms/form_registry.h"
#include "forms/gradelist_form.h"
#include "render/render_document.h"
#include "render_bench_support.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace morv;
using namespace morv::render;

namespace {

// A per-user folder with the installed calibration and graphics, and the grade list of one
// student as a form teacher fills it in.
struct FilledGradeList : morv::bench::RenderHarness {
    // The grade-list form, built from its own form info; the constructor below fills its controls
    // by name.
    forms::TFWywiadowka form{forms::formInfo(forms::FormId::Wywiadowka)};

    FilledGradeList() {
        // The control name is built from the short name, so "Klasa" becomes
        // "ZMIENNA_Klasa_DATA_EDIT"; the values are read as UTF-8, so Polish letters such as those
        // in "celujący" stay intact.
        const auto set = [this](const char* name, const char* value) {
            form.setText(QStringLiteral("ZMIENNA_%1_DATA_EDIT").arg(QLatin1String(name)),
                         QString::fromUtf8(value));
        };
        set("ImieNazwisko", "Anna Maria Kowalska");
        set("Klasa", "2 TM");
        set("RokSzkolny1", "2013");
        set("RokSzkolny2", "2014");
        // The semester is a combo box rather than an edit, so its full control name is given here
        // instead of going through set.
        form.setText(u"ZMIENNA_Semestr_DATA_COMBOBOX", QStringLiteral("pierwszy"));
        // Each row holds the grades control, the matching proposal control and the grades text;
        // the proposal numbers do not follow the row order.
        const char* grades[][3] = {
            {"ZachowanieOcn", "PropOcn1", "bardzo dobre"},
            {"ReligiaOcn", "PropOcn2", "celujący"},
            {"JPolskiOcn", "PropOcn3", "4, 3, 5, 4"},
            {"JezykOcn1", "PropOcn4", "5, 5, 4"},
            {"JezykOcn2", "PropOcn5", "3, 4"},
            {"WokOcn", "PropOcn8", "4"},
            {"HistoriaOcn", "PropOcn6", "3, 3, 4"},
            {"WosOcn", "PropOcn7", "4, 5"},
            {"PodstPrzedOcn", "PropOcn14", "5"},
            {"GeografiaOcn", "PropOcn13", "4, 4"},
            {"BiologiaOcn", "PropOcn12", "3"},
            {"ChemiaOcn", "PropOcn11", "2, 3"},
            {"FizykaOcn", "PropOcn10", "3, 4, 3"},
            {"MatematykaOcn", "PropOcn9", "4, 5, 5, 4"},
            {"InformatykaOcn", "PropOcn15", "6, 5"},
            {"WfOcn", "PropOcn16", "5"},
            {"EduDlaBezpOcn", "PropOcn17", "4"},
            {"DodatkowyOcn1", "PropOcn18", "5, 4"},
            {"DodatkowyOcn2", "PropOcn19", "4"},
        };
        const char* proposals[] = {"dobry", "bardzo dobry", "dostateczny"};
        int i = 0;
        // The first row (behaviour) gets the proposal "bardzo dobre"; the later rows cycle through
        // proposals by i % 3, so row 1 gets "bardzo dobry", row 2 "dostateczny" and row 3 "dobry".
        for (const auto& g : grades) {
            set(g[0], g[2]);
            set(g[1], i == 0 ? "bardzo dobre" : proposals[i % 3]);
            ++i;
        }
        set("JezykOpis1", "angielski");
        set("JezykOpis2", "niemiecki");
        set("Dodatkowy1", "rysunek techniczny");
        set("Dodatkowy2", "technologia mechaniczna");
        set("GodzOpuszczoneOgolem", "24");
        set("GodzOpuszczoneNieusp", "2");
        set("Spoznien", "3");
    }
    // Renders the filled form through the harness with layout type 8, the type the header names
    // for this grade list.
    bool render(RenderMode mode) { return RenderHarness::render(form, mode, 8, 1); }
};

// Created on first use and shared by the benchmark and the PNG writer; main's callback resets it.
std::unique_ptr<FilledGradeList> g_list;
FilledGradeList& gradeList() {
    if (!g_list)
        g_list = std::make_unique<FilledGradeList>();
    return *g_list;
}

// Each timed iteration renders the shared list in Print mode through benchmarkPageRender.
void BM_RenderFilledGradeList(benchmark::State& state) {
    FilledGradeList& g = gradeList();
    morv::bench::benchmarkPageRender(state, g, [&g] { return g.render(RenderMode::Print); });
}
BENCHMARK(BM_RenderFilledGradeList)->Unit(benchmark::kMillisecond);

// Renders in Print mode, then lays the first page over the installed background picture and saves
// it as wywiadowka_page1.png in the folder; returns false without writing when the render fails.
bool writePage(const QString& folder) {
    FilledGradeList& g = gradeList();
    if (!g.render(RenderMode::Print))
        return false;
    return morv::bench::savePageOverBackground(g.ctx.pageMetafile[0],
                                               QStringLiteral("wywiadowka_prw.bmp"),
                                               folder + QStringLiteral("/wywiadowka_page1.png"));
}

} // namespace

int main(int argc, char** argv) {
    // Either runs the benchmarks or writes the PNG, the header's --png=<folder>; the lambda drops
    // the shared grade list.
    return morv::bench::runBenchmarksOrPng(argc, argv, writePage, [] { g_list.reset(); });
}
