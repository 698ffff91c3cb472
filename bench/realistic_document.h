#pragma once
// Documents of N full students, made the way a secretary makes them: every stored control of
// every data form of the program holds a value (a grade from its list, a text, memo lines), and
// each student is written by the main window's own student save. Generating 5,000 students
// takes minutes, so the files are kept under the build folder (MORV_BENCH_CACHE) and made
// again only when the forms store a different number of rows per student.
#include "app/student_io.h"
#include "app/wait_window.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/stored_widgets.h"
#include "forms/student_fields.h"
#include "platform/cp1250.h"
#include "platform/file_ops.h"
#include "store/document_store.h"
#include "store/paths.h"
#include "store/settings_store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace morv::bench {

inline const QStringList& sampleTexts() {
    static const QStringList texts = {
        QStringLiteral("Zespół Szkół Mechanicznych im. gen. Józefa Bema"),
        QStringLiteral("technik mechatronik 311410"),
        QStringLiteral("Łódź, 26 czerwca 2015 r."),
        QStringLiteral("język angielski"),
        QStringLiteral("zajęcia z wychowania fizycznego"),
        QStringLiteral("udział w olimpiadzie matematycznej"),
        QStringLiteral("2014/2015"),
        QStringLiteral("IV"),
        QStringLiteral("bardzo dobry"),
        QStringLiteral("ul. Piotrkowska 112, 90-006 Łódź"),
    };
    return texts;
}

inline const QStringList& surnames() {
    static const QStringList names = {
        QStringLiteral("Nowak"),      QStringLiteral("Kowalska"),    QStringLiteral("Wiśniewski"),
        QStringLiteral("Wójcik"),     QStringLiteral("Kamińska"),    QStringLiteral("Lewandowski"),
        QStringLiteral("Zieliński"),  QStringLiteral("Szymańska"),   QStringLiteral("Woźniak"),
        QStringLiteral("Dąbrowski"),  QStringLiteral("Kozłowska"),   QStringLiteral("Jankowski"),
        QStringLiteral("Mazur"),      QStringLiteral("Kwiatkowska"), QStringLiteral("Krawczyk"),
        QStringLiteral("Piotrowski"), QStringLiteral("Grabowska"),   QStringLiteral("Żak"),
    };
    return names;
}

inline const QStringList& firstNames() {
    static const QStringList names = {
        QStringLiteral("Anna"),  QStringLiteral("Piotr"),  QStringLiteral("Małgorzata"),
        QStringLiteral("Jan"),   QStringLiteral("Łucja"),  QStringLiteral("Krzysztof"),
        QStringLiteral("Ewa"),   QStringLiteral("Tomasz"), QStringLiteral("Agnieszka"),
        QStringLiteral("Paweł"), QStringLiteral("Zofia"),  QStringLiteral("Michał"),
    };
    return names;
}

// Puts student `index`'s values into every stored control of every data form: each control a
// value of its kind (an item of its list for a combo, a text cut to its typing limit for an
// edit, three lines for a memo), varied by the student so no two students are alike.
// With `every` > 1 only every so many controls change (the others keep the values they hold).
inline void fillRealisticStudent(const forms::FormRegistry& registry, int index, int every = 1) {
    using namespace forms;
    int k = index;
    int position = 0;
    for (DocumentForm* form : registry.walk()) {
        if (form == &registry.studentForm())
            continue;
        for (const FormControl& c : form->controls()) {
            ++k;
            if (++position % every != index % every)
                continue;
            const QString& text = sampleTexts()[k % sampleTexts().size()];
            switch (c.kind) {
            case ControlKind::Edit: {
                const int limit = c.edit()->typingLimit();
                c.setValue(limit > 0 ? text.left(limit) : text);
                break;
            }
            case ControlKind::Combo:
            case ControlKind::ListCombo: {
                StoredComboBox* combo = c.combo();
                if (combo->count() > 0)
                    c.setValue(combo->itemText(k % combo->count()));
                else
                    c.setValue(combo->typingLimit() > 0 ? text.left(combo->typingLimit()) : text);
                break;
            }
            case ControlKind::Memo:
                c.setValue(text + QLatin1Char('\n') +
                           sampleTexts()[(k + 3) % sampleTexts().size()] +
                           QStringLiteral("\nwyróżnienie za pracę na rzecz szkoły"));
                break;
            case ControlKind::Label:
                break;
            }
        }
    }
    DocumentForm& s = registry.studentForm();
    s.setText(student::kNazwisko, surnames()[index % surnames().size()] +
                                      QStringLiteral("-%1").arg(index / surnames().size()));
    s.setText(student::kImie, firstNames()[(index / 3) % firstNames().size()]);
    s.setText(student::kNrPesel, QString::number(90010100000LL + index));
    s.setText(student::kPlec, index % 2 ? student::kMale : student::kFemale);
    s.setText(student::kUrodzonyDnia, QStringLiteral("%1 maja").arg(1 + index % 28));
    s.setText(student::kUrodzonyRok, QStringLiteral("1998 r."));
    s.setText(student::kUrodzonyMiasto, QStringLiteral("Łódź"));
    s.setText(student::kUrodzonyWoj, QStringLiteral("łódzkie"));
    s.setText(student::kNrDziennika, QString::number(1 + index % 34));
}

inline QString cacheFolder() {
#ifdef MORV_BENCH_CACHE
    return QStringLiteral(MORV_BENCH_CACHE);
#else
    return QDir::tempPath() + QStringLiteral("/morv-bench-cache");
#endif
}

// The stored rows of one full student with the program's forms as they are now (the cache key).
inline qsizetype rowsPerStudent(const forms::FormRegistry& registry) {
    fillRealisticStudent(registry, 0);
    CertDataList rows;
    registry.collectStudent(rows);
    return rows.size();
}

inline QString cachedDocumentPath(int students, qsizetype rows) {
    return cacheFolder() + QStringLiteral("/students-%1-rows-%2.sqmorv").arg(students).arg(rows);
}

// A document of `students` full students, from the cache or generated into it. All sizes asked
// for in one process are generated in one pass (the smaller ones are copies taken on the way).
// Needs a QApplication; uses its own temporary per-user folder while generating.
inline QString realisticDocument(int students, const QList<int>& alsoSizes = {}) {
    QList<int> sizes = alsoSizes;
    sizes.append(students);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());

    test::TempEnv env;
    test::ScriptedDialogs dialogs;
    ErrorStream es;
    forms::FormRegistry registry;
    const qsizetype rows = rowsPerStudent(registry);
    const QString wanted = cachedDocumentPath(students, rows);
    QList<int> missing;
    for (int n : sizes)
        if (!QFileInfo::exists(cachedDocumentPath(n, rows)))
            missing.append(n);
    if (missing.isEmpty())
        return wanted;

    QDir().mkpath(cacheFolder());
    std::fprintf(stderr, "generating documents of %d full students (%lld rows each) in %s\n",
                 int(missing.last()), static_cast<long long>(rows), qPrintable(cacheFolder()));
    CertDataList list;
    TFWait wait;
    StudentIo io(es, list, registry, wait);
    const QString workingCopy = strFunGetTmpFilePath(es);
    // Carry on from the largest document already made below the first missing size.
    int made = 0;
    for (int n : sizes)
        if (n < missing.first() && QFileInfo::exists(cachedDocumentPath(n, rows)))
            made = n;
    if (made > 0)
        fileops::copyFile(cachedDocumentPath(made, rows), workingCopy, false);
    else
        iFunCheckIsStudentExists(es, workingCopy, QStringLiteral("PESEL0"), true);
    for (int n : missing) {
        for (; made < n; ++made) {
            // Every control once, then per student the identity and every seventh control:
            // filling all 2,000 controls anew for each of 5,000 students would take an hour.
            fillRealisticStudent(registry, made, made == 0 ? 1 : 7);
            if (!io.bFunSaveCurrentStudent()) {
                std::fprintf(stderr, "saving student %d failed: %s\n", made, qPrintable(es.text()));
                std::abort();
            }
        }
        if (fileops::copyFile(workingCopy, cachedDocumentPath(n, rows), false) != 0)
            std::abort();
    }
    return wanted;
}

// The old text export of a document: every student's identity block, then each form's block,
// in the document's row order (memo lines as repeated entries of the memo's name).
inline QByteArray oldExportOf(const QString& document, int maxStudents) {
    ErrorStream es;
    StudentList students;
    bFunGetStudentsList(es, document, students);
    QByteArray out;
    auto line = [&out](const QString& text) {
        out += cp1250::encode(text);
        out += "\r\n";
    };
    for (qsizetype i = 0; i < students.size() && i < maxStudents; ++i) {
        CertDataList rows;
        bFunLoadCertData(es, document, students[i].table_name, rows);
        line(QStringLiteral("<DANE SWIADECTW DLA: ") + students[i].name + QLatin1Char('>'));
        line(QStringLiteral("<DANE UCZNIA MORVALDIN>"));
        for (const CertDataRecord& r : rows)
            if (r.id == forms::kStudentSectionId)
                line(QLatin1Char('<') + r.comp_name + QLatin1Char('>') + r.value);
        line(QStringLiteral("</DANE UCZNIA MORVALDIN>"));
        QString open;
        for (const CertDataRecord& r : rows) {
            if (r.id == forms::kStudentSectionId)
                continue;
            if (r.id != open) {
                if (!open.isEmpty())
                    line(QStringLiteral("</") + open + QLatin1Char('>'));
                open = r.id;
                line(QLatin1Char('<') + open + QLatin1Char('>'));
            }
            const bool memo = r.comp_name.contains(QLatin1String("_DATA_MEMO"));
            line(QLatin1Char('<') + (memo ? r.comp_name.chopped(2) : r.comp_name) +
                 QLatin1Char('>') + r.value);
        }
        if (!open.isEmpty())
            line(QStringLiteral("</") + open + QLatin1Char('>'));
        line(QStringLiteral("</KONIEC DANYCH SWIADECTW>"));
    }
    return out;
}

} // namespace morv::bench
