// Rendering a filled-in record-sheet title page (the installed "arkusz_str1b" layout, type 41).
//   titlepage_render_bench                 runs the benchmark
//   titlepage_render_bench --png=<folder>  writes the filled page as the preview shows it (over
//                                          the installed background) into arkusz_str1b_page1.png
#include "bench_main.h"
#include "forms/form_registry.h"
#include "forms/titlepage_form.h"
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

// A per-user folder with the installed calibration and graphics, and the title page of one
// student as the school office fills it in.
struct FilledTitlePage : morv::bench::RenderHarness {
    // The title-page form, built from the registry's description of ArkuszStr1b; the constructor
    // below fills its fields.
    forms::TFArkuszStr1b form{forms::formInfo(forms::FormId::ArkuszStr1b)};

    FilledTitlePage() {
        // Field names follow the pattern ZMIENNA_<name>_DATA_EDIT, so "ImieNazwisko" sets
        // ZMIENNA_ImieNazwisko_DATA_EDIT. Values are read as UTF-8 because they hold Polish
        // letters.
        const auto set = [this](const char* name, const char* value) {
            form.setText(QStringLiteral("ZMIENNA_%1_DATA_EDIT").arg(QLatin1String(name)),
                         QString::fromUtf8(value));
        };
        set("SzkolaNiepublicznaProwadzonaPrzez", "Prezydenta Miasta Katowice");
        set("SzkolaNiepPodNr", "12/2009");
        set("UprawnieniaNadanePrzez1", "Śląskiego Kuratora Oświaty");
        set("DecyzjaNr", "ZS-II-5562/12/09");
        set("DecyzjaZDnia", "15 czerwca 2009 r.");
        set("NazwaSzkoly1", "Technikum Mechaniczne nr 3");
        set("NazwaSzkoly2", "im. Stanisława Staszica");
        set("NazwaSzkoly3", "w Katowicach");
        set("ImieNazwisko", "Anna Maria Kowalska");
        set("UrodzonyA", "a");
        set("UrodzonyDnia", "3 maja");
        set("UrodzonyRok", "1996");
        set("UrodzonyMiasto", "Gliwicach");
        // The PESEL goes into eleven single-character fields, one digit in each.
        const char* pesel = "96050301234";
        // The fields are numbered 1 to 11 but the string is indexed from 0. NrPesel1 gets pesel[0]
        // ('9') and NrPesel11 gets pesel[10] ('4'), so all eleven digits of the string are used.
        for (int n = 1; n <= 11; ++n)
            form.setText(QStringLiteral("ZMIENNA_NrPesel%1_DATA_EDIT").arg(n),
                         QString(QLatin1Char(pesel[n - 1])));
        set("PrzyjetyA", "a");
        set("RokSzkolny1", "2012");
        set("RokSzkolny2", "2013");
        set("DoKlasy", "pierwszej");
        set("WZawodzie", "technik mechanik");
        set("WpisanyA", "a");
        set("KsiegaUczenNr", "147/2012");
        set("AdresZamieszkaniaUcznia", "ul. Mikołowska 12/4, 40-066 Katowice");
        set("ImionaNazwiskaRodzicowIAdresy1", "Jan i Ewa Kowalscy");
        set("ImionaNazwiskaRodzicowIAdresy2", "ul. Mikołowska 12/4, 40-066 Katowice");
        set("InformacjaOInnowacjach1", "innowacja pedagogiczna \"Mechatronika w praktyce\"");
        set("WydanoSwiadectwoUkonczeniaSzkoly", "nr 34/2016 z dnia 29 kwietnia 2016 r.");
        set("DataPrzyczynaOpuszczeniaSzkoly1", "29 kwietnia 2016 r., ukończenie szkoły");
    }
    // Render type 41 with one page is the layout given for the title page (kind 11) in the
    // document kinds table.
    bool render(RenderMode mode) { return RenderHarness::render(form, mode, 41, 1); }
};

// One filled page is shared by the benchmark and by writePage. It is built on the first call
// rather than at static initialisation. The reset callback passed to runBenchmarksOrPng clears it.
std::unique_ptr<FilledTitlePage> g_page;
FilledTitlePage& titlePage() {
    if (!g_page)
        g_page = std::make_unique<FilledTitlePage>();
    return *g_page;
}

// Every timed pass renders the already filled form in Print mode. Filling it is not part of the
// measured work.
void BM_RenderFilledTitlePage(benchmark::State& state) {
    FilledTitlePage& g = titlePage();
    morv::bench::benchmarkPageRender(state, g, [&g] { return g.render(RenderMode::Print); });
}
BENCHMARK(BM_RenderFilledTitlePage)->Unit(benchmark::kMillisecond);

// Writes nothing when the render fails. Otherwise it saves the first page picture over the
// installed portrait background as folder/arkusz_str1b_page1.png.
bool writePage(const QString& folder) {
    FilledTitlePage& g = titlePage();
    if (!g.render(RenderMode::Print))
        return false;
    return morv::bench::savePageOverBackground(g.ctx.pageMetafile[0],
                                               QStringLiteral("arkusz_pionowa_prw.bmp"),
                                               folder + QStringLiteral("/arkusz_str1b_page1.png"));
}

} // namespace

int main(int argc, char** argv) {
    return morv::bench::runBenchmarksOrPng(argc, argv, writePage, [] { g_page.reset(); });
}
