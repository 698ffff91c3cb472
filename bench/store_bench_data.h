/*
 * Builds benchmark inputs: a template path for temporary folders, and one student's rows whose
 * first three sit in the student-data section while the rest spread over the other sections with
 * names and values chosen from the row index.
 */
#pragma once
// A student as the forms store one: about 2,500 fields under realistic section ids and
// control names, with Polish values.
#include "store/records.h"

#include <QDir>
#include <QStringList>

namespace morv::bench {

// The benchmarks' files go under $MORV_BENCH_DIR when set (e.g. /dev/shm to leave the disk's
// flushes out), else under the system's temporary folder.
inline QString tempTemplate() {
    const QString base = qEnvironmentVariable("MORV_BENCH_DIR", QDir::tempPath());
    // The trailing XXXXXX is the placeholder Qt's temporary folder and file classes replace with a
    // unique suffix.
    return base + QStringLiteral("/morv-bench-XXXXXX");
}

// With rows below 3 the list still holds the three student-data rows, since the loop does not run.
inline CertDataList fullStudent(const QString& surname, const QString& firstName, int rows = 2500) {
    const QStringList sections = {QStringLiteral("DANE UCZNIA"),
                                  QStringLiteral("SWIADECTWO KLASA 1 MORVALDIN"),
                                  QStringLiteral("SWIADECTWO KLASA 2 MORVALDIN"),
                                  QStringLiteral("SWIADECTWO KLASA 3 MORVALDIN"),
                                  QStringLiteral("SWIADECTWO KONIEC MORVALDIN"),
                                  QStringLiteral("ARKUSZ STR 1B MORVALDIN"),
                                  QStringLiteral("ARKUSZ STR 2B MORVALDIN"),
                                  QStringLiteral("WYWIADOWKA MORVALDIN")};
    const QStringList values = {QStringLiteral("bardzo dobry"),
                                QStringLiteral("celujący"),
                                QStringLiteral("dostateczny"),
                                QStringLiteral("wzorowe"),
                                QStringLiteral("Zespół Szkół Mechanicznych im. gen. Józefa Bema"),
                                QStringLiteral("język angielski"),
                                QStringLiteral("Łódź, 26 czerwca 2015 r."),
                                QStringLiteral("technik mechatronik 311410"),
                                QString()};
    CertDataList list;
    list.reserve(rows);
    list.append({sections[0], QStringLiteral("Nazwisko_DATA_EDIT"), surname});
    list.append({sections[0], QStringLiteral("Imie_DATA_EDIT"), firstName});
    list.append({sections[0], QStringLiteral("NrPesel_DATA_EDIT"), QStringLiteral("90010112345")});
    for (int i = 3; i < rows; ++i) {
        // i * 7 / rows splits the rows into seven bands, one per non-student section: with rows
        // 2500, i = 3 gives 0 (section 1) and i = 2499 gives 6 (section 7).
        const QString& section = sections[1 + (i * 7 / rows) % (sections.size() - 1)];
        // Every fifth row gets a memo name, e.g. i = 105 gives ZMIENNA_Uwagi2_STR3_DATA_MEMO05;
        // the rest get a combobox name carrying i.
        const QString name = i % 5 == 0
                                 ? QStringLiteral("ZMIENNA_Uwagi%1_STR3_DATA_MEMO%2")
                                       .arg(i / 50)
                                       .arg(i % 50, 2, 10, QLatin1Char('0'))
                                 : QStringLiteral("ZMIENNA_EduOcn%1_STR2_DATA_COMBOBOX").arg(i);
        // The nine values repeat, so each row with i % 9 == 8 gets the empty value.
        list.append({section, name, values[i % values.size()]});
    }
    return list;
}

} // namespace morv::bench
