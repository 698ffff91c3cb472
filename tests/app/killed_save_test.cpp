// A Zapisz killed while it copies the working copy over the document leaves a hidden copy
// beside the document, named with the program's mark, holding its students. The next open of
// that document (Otwórz, through a link to it, from the command line) or the next save onto it
// removes that copy and nothing else: the user's own copies named like it, another program's
// temporaries, another document's copies, a link, other names, another user's copy.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/document_check.h"
#include "app/document_session.h"
#include "app/startup.h"
#include "platform/file_ops.h"
#include "support/skip_policy.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace morv::test {
namespace {

const QList<Student> kClass = {
    {QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")},
    {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}};

// The hidden copies of the program's naming beside the document in dir.
QStringList leftovers(const QString& dir) {
    static const QRegularExpression naming(
        QStringLiteral("^\\.klasa\\.sqmorv\\.morvaldin-[A-Za-z0-9]{6}$"));
    return QDir(dir)
        .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(naming);
}

// Where the save is killed: before the nth time it takes that step on the document.
struct KillPoint {
    const char* name;
    const char* step;
    int nth;
};

// A Zapisz of workingCopy over saved (the document as the user opened it, maybe through a
// link to `real`), made by the session as the window makes it, in a child process killed at
// the point given.
void killSave(const QString& workingCopy, const QString& saved, const QString& real,
              const KillPoint& at) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int count = 0;
        fileops::setFaultHook([&](const char* step, const QString& path) {
            // The writes name the document as the save was given it, the other steps the
            // file it is.
            if ((path == real || path == saved) && qstrcmp(step, at.step) == 0 && ++count == at.nth)
                ::_exit(42);
            return 0;
        });
        WorkingCopy copy;
        copy.save({WorkingCopy::From::Document, workingCopy, saved, false});
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42) << "the save was not killed";
}

class KilledSaveTest : public MainWindowTest {
protected:
    ~KilledSaveTest() override { fileops::setFaultHook(nullptr); }

    // Plik → Otwórz plik, choosing path; the damage check's verdict is let in.
    void openThroughMenu(const QString& path) {
        dialogs.fileAnswers.push_back(path);
        window->findChild<QAction*>(QStringLiteral("Otwrzplik1"))->trigger();
        waitForDocumentCheck();
    }
    void waitForDocumentCheck() {
        window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        QCoreApplication::processEvents();
    }
};

// What comes next after the killed save.
struct Next {
    const char* name;
    bool throughLink; // the user opened (and saved) the document through a link to it
    bool opens;       // an open of the document, else a save onto it
    std::function<void(const QString& opened)> run;
};

TEST_F(KilledSaveTest, TheNextOpenOrSaveOfTheDocumentRemovesWhatAKilledSaveLeft) {
    const KillPoint killPoints[] = {
        {"at its first write", "write", 1},
        {"between two writes", "write", 2},
        {"before the flush", "fsync", 1},
        {"before the rename", "rename", 1},
    };
    const QString source = env.path(QStringLiteral("zrodlo.sqmorv"));
    writeDocument(source, {{QStringLiteral("Kot"), QStringLiteral("Ola"), QStringLiteral("3")}});
    const Next nexts[] = {
        {"Otwórz", false, true, [this](const QString& opened) { openThroughMenu(opened); }},
        {"Otwórz through the link", true, true,
         [this](const QString& opened) { openThroughMenu(opened); }},
        {"the command line", false, true,
         [this](const QString& opened) {
             openCommandLineDocument(*window, opened);
             waitForDocumentCheck();
         }},
        {"Zapisz jako onto it", false, false,
         [this, source](const QString& opened) {
             openThroughMenu(source);
             dialogs.fileAnswers.push_back(opened);
             dialogs.answers.push_back(MsgResult::Yes);
             window->findChild<QAction*>(QStringLiteral("Zapiszjako1"))->trigger();
         }},
    };
    struct Case {
        const KillPoint* kill;
        const Next* next;
        QString dir;    // the document's folder
        QString real;   // the document
        QString opened; // the name the user opens and saves it by
        QByteArray before;
    };
    std::vector<Case> cases;
    for (const KillPoint& kill : killPoints)
        for (const Next& next : nexts) {
            const QString folder = env.path(QStringLiteral("przypadek%1").arg(cases.size()));
            Case c{&kill,
                   &next,
                   folder + QStringLiteral("/dane"),
                   folder + QStringLiteral("/dane/klasa.sqmorv"),
                   QString(),
                   {}};
            ASSERT_TRUE(QDir().mkpath(c.dir));
            c.opened = c.real;
            if (next.throughLink) {
                c.opened = folder + QStringLiteral("/skrot.sqmorv");
                ASSERT_TRUE(QFile::link(c.real, c.opened));
            }
            writeClassOfManyPages(c.real, kClass);
            c.before = readFile(c.real);
            cases.push_back(c);
        }

    // Every save is killed before the window opens anything, so that no thread of its own
    // runs while a child is made.
    const QString workingCopy = env.path(QStringLiteral("robocza.tmp"));
    writeClassOfManyPages(workingCopy,
                          kClass + QList<Student>{{QStringLiteral("Kot"), QStringLiteral("Ola"),
                                                   QStringLiteral("3333")}});
    const QByteArray saving = readFile(workingCopy);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("killed ") + c.kill->name + " (then " + c.next->name + ")");
        killSave(workingCopy, c.opened, c.real, *c.kill);
        const QStringList left = leftovers(c.dir);
        ASSERT_EQ(left.size(), 1);
        // What the save had copied of the students so far, under a name the user never sees.
        const QByteArray copied = readFile(c.dir + QLatin1Char('/') + left[0]);
        EXPECT_TRUE(saving.startsWith(copied));
        if (qstrcmp(c.kill->step, "write") != 0) {
            EXPECT_EQ(copied, saving);
        }
        EXPECT_EQ(readFile(c.real), c.before);
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("killed ") + c.kill->name + ", then " + c.next->name);
        // What is no copy of this document's save stays: beside the document and, opened
        // through a link, beside the link too.
        QStringList others;
        for (const QString& folder : QStringList{c.dir, QFileInfo(c.opened).absolutePath()})
            for (const char* name : {".klasa.sqmorv.backup", ".klasa.sqmorv.kopia2",
                                     ".klasa.sqmorv.a1B2c3", ".skrot.sqmorv.backup"})
                others << folder + QLatin1Char('/') + QLatin1String(name);
        others << c.dir + QStringLiteral("/.klasa2.sqmorv.morvaldin-a1B2c3")
               << c.dir + QStringLiteral("/klasa.sqmorv.morvaldin-a1B2c3")
               << c.dir + QStringLiteral("/.klasa.sqmorv.morvaldin-a1B2");
        others.removeDuplicates();
        const QString link = c.dir + QStringLiteral("/.klasa.sqmorv.morvaldin-linkXY");
        for (const QString& other : others)
            writeFile(other, "PESEL 12345678901");
        ASSERT_TRUE(QFile::link(c.real, link));
        dialogs.messages.clear();

        c.next->run(c.opened);

        EXPECT_EQ(leftovers(c.dir), QStringList{QStringLiteral(".klasa.sqmorv.morvaldin-linkXY")});
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        for (const QString& other : others)
            EXPECT_EQ(readFile(other), QByteArray("PESEL 12345678901")) << other.toStdString();
        if (c.next->opens) {
            EXPECT_TRUE(dialogs.messages.isEmpty())
                << dialogs.messageTexts().join('\n').toStdString();
            EXPECT_EQ(readFile(c.real), c.before);
            EXPECT_EQ(window->session().path(), c.opened);
            EXPECT_EQ(treeView(*window)->topLevelItemCount(), kClass.size());
        } else {
            EXPECT_EQ(dialogs.messages.size(), 1); // whether to replace the file
            EXPECT_EQ(readFile(c.real), readFile(tmpPath()));
        }
        EXPECT_TRUE(QFileInfo(c.opened).isSymLink() == c.next->throughLink);
    }
}

// In a shared folder another user's copy of the same naming may be a save of theirs under way,
// and their other files beside it are theirs: an open and a save, straight or through a link,
// leave them, beside the document and beside the link, while this user's killed copy goes.
TEST_F(KilledSaveTest, AnOpenOrASaveLeavesAnotherUsersFilesBesideTheDocumentAndItsLink) {
    MORV_SKIP_UNLESS_ROOT();
    const struct {
        const char* name;
        bool throughLink;
        bool saves;
    } cases[] = {
        {"Otwórz", false, false},
        {"Otwórz through a link", true, false},
        {"Zapisz", false, true},
        {"Zapisz through a link", true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = env.path(QStringLiteral("wspolny%1").arg(n));
        const QString linkDir = env.path(QStringLiteral("skroty%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(dir) && QDir().mkpath(linkDir));
        const QString doc = dir + QStringLiteral("/klasa.sqmorv");
        writeDocument(doc, kClass);
        QString opened = doc;
        if (c.throughLink) {
            opened = linkDir + QStringLiteral("/klasa.sqmorv");
            ASSERT_TRUE(QFile::link(doc, opened));
        }
        const QString mine = dir + QStringLiteral("/.klasa.sqmorv.morvaldin-a1B2c3");
        writeFile(mine, "PESEL 12345678901");
        QStringList theirs;
        for (const QString& folder : {dir, linkDir})
            for (const char* name :
                 {".klasa.sqmorv.morvaldin-Zz9Yy8", ".klasa.sqmorv.backup", ".klasa.sqmorv.Zz9Yy8"})
                theirs << folder + QLatin1Char('/') + QLatin1String(name);
        for (const QString& file : theirs) {
            writeFile(file, "PESEL 10987654321");
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), ::geteuid() + 4242, ::getegid()),
                      0);
        }
        dialogs.messages.clear();
        openThroughMenu(opened);
        if (c.saves) {
            writeFile(mine, "PESEL 12345678901");
            saveThroughMenu();
            EXPECT_EQ(readFile(doc), readFile(tmpPath()));
        }
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_FALSE(fileops::pathExists(mine));
        for (const QString& file : theirs)
            EXPECT_EQ(readFile(file), QByteArray("PESEL 10987654321")) << file.toStdString();
    }
}

} // namespace
} // namespace morv::test
