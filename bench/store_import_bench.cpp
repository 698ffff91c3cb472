// The old-export import of the largest file it accepts: time and peak memory. Each import
// runs in a child process of its own, so the peak (the child's maximum resident size) is the
// import's alone. Two files of just under the size limit:
//   full students  - students with every field filled, as the forms store them;
//   largest student - one student with as many entries as the import admits, the rest of the
//                     file lines outside any student: the most one student can hold at once.
// Prints "peak_mb <case> <megabytes>" per case; the goal is under 1024.
#include "platform/cp1250.h"
#include "store/old_export_import.h"
#include "store/old_export_parser.h"
#include "store_bench_data.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace morv;

namespace {

// Stays under the limit with room for one more line.
constexpr qint64 kTargetBytes = kMaxOldExportBytes - 256 * 1024;

QByteArray studentText(const CertDataList& rows, int number) {
    QByteArray out = cp1250::encode(
        QStringLiteral("<DANE SWIADECTW DLA: %1 %2>\n").arg(rows[0].value, rows[1].value));
    out += "<DANE UCZNIA MORVALDIN>\n";
    qsizetype i = 0;
    for (; i < rows.size() && rows[i].id == QStringLiteral("DANE UCZNIA"); ++i) {
        const QString value = rows[i].comp_name == QStringLiteral("NrPesel_DATA_EDIT")
                                  ? QString::number(90010100000LL + number)
                                  : rows[i].value;
        out +=
            cp1250::encode(QLatin1Char('<') + rows[i].comp_name + QLatin1Char('>') + value) + '\n';
    }
    out += "</DANE UCZNIA MORVALDIN>\n";
    QString open;
    for (; i < rows.size(); ++i) {
        if (rows[i].id != open) {
            if (!open.isEmpty())
                out += cp1250::encode(QStringLiteral("</") + open + QStringLiteral(">\n"));
            open = rows[i].id;
            out += cp1250::encode(QLatin1Char('<') + open + QStringLiteral(">\n"));
        }
        out += cp1250::encode(QLatin1Char('<') + rows[i].comp_name + QLatin1Char('>') +
                              rows[i].value) +
               '\n';
    }
    if (!open.isEmpty())
        out += cp1250::encode(QStringLiteral("</") + open + QStringLiteral(">\n"));
    out += "</KONIEC DANYCH SWIADECTW>\n";
    return out;
}

QByteArray fullStudents() {
    QByteArray out;
    out.reserve(kMaxOldExportBytes);
    for (int n = 0; out.size() < kTargetBytes; ++n) {
        const QByteArray s = studentText(
            bench::fullStudent(QStringLiteral("Nazwisko%1").arg(n), QStringLiteral("Łucja")), n);
        if (out.size() + s.size() > kTargetBytes)
            break;
        out += s;
    }
    return out;
}

QByteArray largestStudent() {
    QByteArray out = "<DANE SWIADECTW DLA: Duzy Uczen>\n<DANE UCZNIA MORVALDIN>\n"
                     "<NrPesel_DATA_EDIT>90010112345\n</DANE UCZNIA MORVALDIN>\n<K>\n";
    for (qsizetype i = 1; i < kMaxOldExportStudentRows; ++i)
        out += "<a>1\n";
    out += "</K>\n</KONIEC DANYCH SWIADECTW>\n";
    const QByteArray padding = QByteArray(60000, 'x') + '\n';
    while (out.size() + padding.size() < kTargetBytes)
        out += padding;
    return out;
}

struct Outcome {
    bool ok = false;
    double peakMb = 0;
    double seconds = 0;
};

// Imports the file in a child process; the child's own peak resident size is the import's.
Outcome importInChild(const QString& exportFile, const QString& workingCopy) {
    const pid_t child = ::fork();
    if (child == 0) {
        ErrorStream es;
        const bool ok = bFunImportDataFromFile(es, workingCopy, exportFile);
        if (!ok)
            std::fprintf(stderr, "import failed: %s\n", es.text().toLocal8Bit().constData());
        ::_exit(ok ? 0 : 1);
    }
    Outcome out;
    if (child < 0)
        return out;
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        return out;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    out.peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return out;
}

std::map<std::string, Outcome>& outcomes() {
    static std::map<std::string, Outcome> all;
    return all;
}

void BM_ImportLargestAcceptedExport(benchmark::State& state, QByteArray (*make)(),
                                    const char* name) {
    QTemporaryDir dir(bench::tempTemplate());
    const QString exportFile = dir.filePath(QStringLiteral("eksport.morv"));
    {
        QFile f(exportFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(make()) < 0) {
            state.SkipWithError("cannot write the export");
            return;
        }
    }
    const QString workingCopy = dir.filePath(QStringLiteral("data_tmp.tmp"));
    for (auto _ : state) {
        QFile::remove(workingCopy);
        const Outcome o = importInChild(exportFile, workingCopy);
        if (!o.ok) {
            state.SkipWithError("import failed");
            return;
        }
        state.SetIterationTime(o.seconds);
        state.counters["peak_MB"] = o.peakMb;
        state.counters["file_MB"] = double(QFile(exportFile).size()) / (1024.0 * 1024.0);
        outcomes()[name] = o;
    }
}

BENCHMARK_CAPTURE(BM_ImportLargestAcceptedExport, full_students, &fullStudents, "full_students")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ImportLargestAcceptedExport, largest_student, &largestStudent,
                  "largest_student")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, o] : outcomes())
        std::printf("peak_mb %s %.0f\n", name.c_str(), o.peakMb);
    return 0;
}
