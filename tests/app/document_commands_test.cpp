// Commands of the Plik and Ustawienia menus as the user meets them once another file is at
// stake: the student shown of the document before, a file the export would replace, a working
// copy cut short while the timed backup copies it.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/document_check.h"
#include "platform/clock.h"
#include "platform/cp1250.h"
#include "platform/file_ops.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cerrno>
#include <string_view>

namespace morv::test {
namespace {

using DocumentCommandsTest = MainWindowTest;

// Otwórz of another document, Importuj and Nowy plik each put another document in the place of
// the one whose student was shown: the preview shows nothing of that student, and the forms
// hold it no more.
TEST_F(DocumentCommandsTest, AnotherDocumentShowsNothingOfThePreviousDocumentsStudent) {
    const QString first = env.path(QStringLiteral("cztery.sqmorv"));
    writeDocument(
        first, {{QStringLiteral("Wiśniewski"), QStringLiteral("Łucja"), QStringLiteral("1111")}});
    const QString second = env.path(QStringLiteral("trzy.sqmorv"));
    writeDocument(second,
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("2222")}});
    const QString exported = env.path(QStringLiteral("stary.morv"));
    writeFile(exported, cp1250::encode(QStringLiteral("<DANE SWIADECTW DLA: Lis Ewa>\n"
                                                      "<DANE UCZNIA MORVALDIN>\n"
                                                      "<Nazwisko_DATA_EDIT>Lis\n"
                                                      "<Imie_DATA_EDIT>Ewa\n"
                                                      "<NrPesel_DATA_EDIT>3333\n"
                                                      "</DANE UCZNIA MORVALDIN>\n"
                                                      "</KONIEC DANYCH SWIADECTW>\n")));
    const struct {
        const char* item;
        std::optional<QString> chosen;
        QStringList students; // of the document that takes the place
    } cases[] = {
        {"Otwrzplik1", second, {QStringLiteral("Nowak Jan")}},
        {"Importuj1", exported, {QStringLiteral("Lis Ewa")}},
        {"Nowyplik1", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        dialogs.answers.push_back(MsgResult::No); // an imported document offers to save first
        open(first);
        window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        dialogs.answers.clear();
        ASSERT_EQ(rootLabels(), QStringList{QStringLiteral("Wiśniewski Łucja")});
        // The student's certificate on show: the forms hold it, its page is drawn.
        click(node(0, 1));
        window->renderContext.view->setBackground(0, QImage(40, 60, QImage::Format_RGB32));
        window->renderContext.view->pageImageChanged(0);
        ASSERT_FALSE(image1(*window)->size().isEmpty());
        window->session().setModified(false);
        windows.calls.clear();
        dialogs.messages.clear();

        if (c.chosen)
            dialogs.fileAnswers.push_back(*c.chosen);
        action(c.item)->trigger();

        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_EQ(rootLabels(), c.students);
        EXPECT_TRUE(window->renderContext.view->pageImage(0).isNull());
        EXPECT_TRUE(image1(*window)->size().isEmpty());
        EXPECT_TRUE(windows.calls.contains(QStringLiteral("clear document")))
            << windows.calls.join(' ').toStdString();
    }
}

// The export asks before it replaces a file, as a save does, with the program's own question
// and No as the answer of Enter: a class's document typed as the name stays as it was.
TEST_F(DocumentCommandsTest, TheCalibrationExportAsksBeforeReplacingAnExistingFile) {
    const QString calib = env.userDir() + QStringLiteral("/morv_kalibracja.sqset");
    const QString chosen = env.path(QStringLiteral("kopia.sqmorv"));
    writeDocument(chosen, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")},
                           {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2")}});
    const QByteArray before = readFile(chosen);

    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        dialogs.messages.clear();
        dialogs.fileAnswers.push_back(chosen);
        dialogs.answers.push_back(answer);
        action("Eksportujustawieniakalibracji1")->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("Plik o takiej nazwie już istnieje, czy chcesz nadpisać "
                                 "istniejący plik ?"));
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Zapisz plik kalibracji"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
        EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNoDefaultNo);
        EXPECT_EQ(readFile(chosen), answer == MsgResult::No ? before : readFile(calib));
    }
}

// The timed backup of a working copy that is cut short while it is copied into the backup
// folder (on another file system, where the copy is one of bytes) keeps no backup: a short one
// would pass for the work of that moment.
TEST_F(DocumentCommandsTest, ATimedBackupOfAFileCutShortWhileCopiedKeepsNoBackup) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")},
                   {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}});
    QDir().mkpath(backupDir());
    clock::setFixedUtc(QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3), Qt::LocalTime).toUTC());
    bool cut = false;
    int renames = 0;
    fileops::setFaultHook([&](const char* step, const QString& path) {
        // The folder lies on another file system: the snapshot cannot be renamed into it.
        if (std::string_view(step) == "rename" && path.startsWith(backupDir()) && ++renames == 1)
            return EXDEV;
        // The copy's first read finds the snapshot cut to its first page.
        if (std::string_view(step) == "read" &&
            path.startsWith(env.userDir() + QStringLiteral("/.")) && !cut) {
            cut = true;
            EXPECT_TRUE(QFile::resize(path, 512));
        }
        return 0;
    });
    window->BackupTimerTimer();
    window->waitForTimedBackup();
    fileops::setFaultHook(nullptr);
    clock::setFixedUtc(std::nullopt);
    EXPECT_TRUE(cut);
    EXPECT_TRUE(backups().isEmpty()) << backups().join(' ').toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Left alone, the next tick keeps the whole file.
    window->BackupTimerTimer();
    window->waitForTimedBackup();
    ASSERT_EQ(backups().size(), 1);
    ErrorStream es;
    StudentList students;
    ASSERT_TRUE(bFunGetStudentsList(es, backupDir() + backups()[0], students))
        << es.text().toStdString();
    EXPECT_EQ(students.size(), 2);
}

} // namespace
} // namespace morv::test
