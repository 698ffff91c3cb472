// Creating and rendering the filled-in class pages of the current record sheet (the installed
// "arkusz_str2b_4b" layout, type 42, for classes 1 to 3 and "arkusz_str5b", type 43, for class 4).
//   classpage_render_bench                 runs the benchmarks
//   classpage_render_bench --png=<folder>  writes each filled page as the preview shows it (over
//                                          the installed background) into
//                                          arkusz_str<N>b_page1.png (N = 2 … 5) and the class-1
//                                          and class-4 forms as the screen shows them into
//                                          arkusz_str2b_form.png and arkusz_str5b_form.png
#include "bench_main.h"
#include "forms/classpage_form.h"
#include "forms/form_registry.h"
#include "render/render_document.h"
#include "render_bench_support.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace morv;
using namespace morv::render;

namespace {

// clang-format off
const char* const kSubjects[] = {
    "język polski", "język angielski", "język niemiecki", "wiedza o kulturze", "historia",
    "wiedza o społeczeństwie", "podstawy przedsiębiorczości", "geografia", "biologia", "chemia",
    "fizyka", "matematyka", "informatyka", "wychowanie fizyczne", "edukacja dla bezpieczeństwa",
    "technologia mechaniczna", "rysunek techniczny", "podstawy konstrukcji maszyn",
    "maszynoznawstwo", "pracownia obróbki skrawaniem", "działalność gospodarcza",
    "język angielski zawodowy",
};
// Grades are picked by (row + column) % 6. For example, row 3 in column 1 gives index 4, "dobry".
const char* const kGrades[] = {"bardzo dobry", "dobry", "dostateczny", "celujący", "dobry",
                               "dopuszczający"};
// clang-format on

// The page of one student as the class teacher fills it in at the end of the school year.
void fillStudent(forms::ClassPageForm& form) {
    const int columns = form.spec().columns;
    // Indexed by the year, clamped to 3 below, so a later column never reads past "czwarta".
    const QString klasa[] = {QStringLiteral("pierwsza"), QStringLiteral("druga"),
                             QStringLiteral("trzecia"), QStringLiteral("czwarta")};
    for (const forms::classpage::Field& f : forms::classpage::fields(columns)) {
        // The school year counted from the first page and column: page 2, column 1 gives 0, which
        // becomes "2012/2013" and "pierwsza". Page 5, column 2 gives 4, whose Klasa is clamped to
        // "czwarta".
        const int year = form.spec().page - 2 + f.column - 1;
        // A field that matches none of the stems below keeps an empty value. The same goes for
        // EduOpis and EduOcn rows beyond the 22 subjects.
        QString value;
        if (f.stem == QLatin1String("Rok"))
            value = QStringLiteral("%1/%2").arg(2012 + year).arg(2013 + year);
        else if (f.stem == QLatin1String("Klasa"))
            value = klasa[std::min(year, 3)];
        else if (f.stem == QLatin1String("NrDziennika"))
            value = QStringLiteral("14");
        else if (f.stem == QLatin1String("ZachowanieOcn"))
            value = QStringLiteral("bardzo dobre");
        else if (f.stem == QLatin1String("ReligiaOcn"))
            value = QStringLiteral("dobry");
        else if (f.stem == QLatin1String("EduOpis") && f.row <= int(std::size(kSubjects)))
            value = QString::fromUtf8(kSubjects[f.row - 1]);
        else if (f.stem == QLatin1String("EduOcn") && f.row <= int(std::size(kSubjects)))
            value = QString::fromUtf8(kGrades[(f.row + f.column) % std::size(kGrades)]);
        else if (f.stem == QLatin1String("PrzedUzupOpis") && f.row == 1)
            value = QString::fromUtf8("historia i społeczeństwo");
        else if (f.stem == QLatin1String("PrzedUzupOcn") && f.row == 1)
            value = QStringLiteral("dobry");
        else if (f.stem == QLatin1String("DodEduOpis") && f.row == 1)
            value = QString::fromUtf8("język łaciński");
        else if (f.stem == QLatin1String("DodEduOcn") && f.row == 1)
            value = QStringLiteral("bardzo dobry");
        else if (f.stem == QLatin1String("GodzOpuszczoneOgolem"))
            value = QStringLiteral("36");
        else if (f.stem == QLatin1String("OpuszczoneNieusp"))
            value = QStringLiteral("4");
        else if (f.stem == QLatin1String("Szczegolne"))
            value = QString::fromUtf8("laureat olimpiady wiedzy technicznej\n"
                                      "II miejsce w powiatowym konkursie matematycznym");
        else if (f.stem == QLatin1String("InfoOEgzaminach"))
            value = QString::fromUtf8("egzamin poprawkowy: fizyka, dostateczny, 28.08.2013");
        else if (f.stem == QLatin1String("DataUchwaly"))
            value = QString::fromUtf8("21.06.2013 r.\no promowaniu do klasy programowo wyższej");
        else if (f.stem == QLatin1String("InfoOEgazminach"))
            value = QString::fromUtf8("kwalifikacja M.20, świadectwo nr 123/2015");
        // Every field of the layout is set, the empty ones included, so no text left from earlier
        // stays on the page.
        form.setText(f.name, value);
    }
}

// Holds the four class pages, each built from its form info and filled once in the constructor.
// The benchmarks and the picture writer reuse these same filled forms.
struct FilledClassPages : morv::bench::RenderHarness {
    forms::TFArkuszStr2b two{forms::formInfo(forms::FormId::ArkuszStr2b)};
    forms::TFArkuszStr3b three{forms::formInfo(forms::FormId::ArkuszStr3b)};
    forms::TFArkuszStr4b four{forms::formInfo(forms::FormId::ArkuszStr4b)};
    forms::TFArkuszStr5b five{forms::formInfo(forms::FormId::ArkuszStr5b)};

    FilledClassPages() {
        for (forms::ClassPageForm* f : all())
            fillStudent(*f);
    }
    QList<forms::ClassPageForm*> all() { return {&two, &three, &four, &five}; }
    // Passes type 43 for a page whose spec has two columns and 42 for all others, always with 1 as
    // the last argument.
    bool render(forms::ClassPageForm& form, RenderMode mode) {
        return RenderHarness::render(form, mode, form.spec().columns == 2 ? 43 : 42, 1);
    }
};

// Created lazily on first use, so the forms are built after the QApplication in runBenchmarksOrPng
// exists and outside any timed loop. The clean-up in main destroys them while that application
// still lives.
std::unique_ptr<FilledClassPages> g_pages;
FilledClassPages& classPages() {
    if (!g_pages)
        g_pages = std::make_unique<FilledClassPages>();
    return *g_pages;
}

void BM_RenderFilledClassPage(benchmark::State& state) {
    FilledClassPages& g = classPages();
    // Each iteration renders the already filled class-1 page in print mode.
    morv::bench::benchmarkPageRender(state, g, [&g] { return g.render(g.two, RenderMode::Print); });
}
BENCHMARK(BM_RenderFilledClassPage)->Unit(benchmark::kMillisecond);

void BM_RenderFilledClass4Page(benchmark::State& state) {
    FilledClassPages& g = classPages();
    // The same measurement as above for the class-4 page, which is rendered with type 43.
    morv::bench::benchmarkPageRender(state, g,
                                     [&g] { return g.render(g.five, RenderMode::Print); });
}
BENCHMARK(BM_RenderFilledClass4Page)->Unit(benchmark::kMillisecond);

// Creating a page: its table's printed texts and fields over the page picture.
template <class Page> void createPages(benchmark::State& state, forms::FormId id) {
    for (auto _ : state) {
        // Each iteration constructs a page and destroys it, so the time covers both. DoNotOptimize
        // on the control count keeps the construction from being removed.
        Page form{forms::formInfo(id)};
        benchmark::DoNotOptimize(form.controls().size());
    }
}
void BM_CreateClass1Page(benchmark::State& state) {
    createPages<forms::TFArkuszStr2b>(state, forms::FormId::ArkuszStr2b);
}
BENCHMARK(BM_CreateClass1Page)->Unit(benchmark::kMillisecond);
void BM_CreateClass4Page(benchmark::State& state) {
    createPages<forms::TFArkuszStr5b>(state, forms::FormId::ArkuszStr5b);
}
BENCHMARK(BM_CreateClass4Page)->Unit(benchmark::kMillisecond);

bool writePages(const QString& folder) {
    FilledClassPages& g = classPages();
    for (forms::ClassPageForm* f : g.all()) {
        // For example, spec page 3 gives "/arkusz_str3b_page1.png".
        const QString name = QStringLiteral("/arkusz_str%1b_page1.png").arg(f->spec().page);
        // Renders each page in print mode and saves its first page over the installed background.
        // Stops with false at the first render or save that fails.
        if (!g.render(*f, RenderMode::Print) ||
            !morv::bench::savePageOverBackground(
                g.ctx.pageMetafile[0], QStringLiteral("arkusz_pionowa_prw.bmp"), folder + name))
            return false;
    }
    // Only the class-1 and class-4 forms are grabbed as the screen shows them.
    for (forms::ClassPageForm* f : {static_cast<forms::ClassPageForm*>(&g.two),
                                    static_cast<forms::ClassPageForm*>(&g.five)}) {
        f->resize(f->width(), 740);
        f->FormShow();
        // The height is set again after FormShow, so the grab is 740 pixels high whatever FormShow
        // did to the size.
        f->resize(f->width(), 740);
        const QString name = QStringLiteral("/arkusz_str%1b_form.png").arg(f->spec().page);
        if (!f->grab().save(folder + name))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The clean-up resets the shared pages before the application object is destroyed.
    return morv::bench::runBenchmarksOrPng(argc, argv, writePages, [] { g_pages.reset(); });
}
