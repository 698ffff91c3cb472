// Free space on the disk of a file the user chose: a copy over it is refused only when it cannot
// fit, and then in words ("Brak miejsca na dysku", what is needed, what is free), never with the
// bare error code; the file stays as it was. The per-user folder (the working copy, the
// calibration) keeps its reserve. Shown through the commands' menus, on a disk whose free space
// the file layer is told, and on a real small file system.
#include "main_window_fixture.h"

#include "app/document_check.h"
#include "platform/file_ops.h"
#include "store/working_copy.h"
#include "support/skip_policy.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace morv::test {
namespace {

constexpr qint64 kKiB = 1024;

// A class of two students, the first with rows enough to make the file about rows * 330 bytes.
void writeClass(const QString& path, int rows, const QString& extra = QString()) {
    QList<Student> students = {
        {QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")},
        {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}};
    if (!extra.isEmpty())
        students.append({extra, QStringLiteral("Ola"), QStringLiteral("3333")});
    writeDocument(path, students);
    sql::Db db(path, sql::Db::Mode::ReadWrite);
    sql::Transaction tx(db);
    sql::Stmt insert =
        db.prepare(QStringLiteral("INSERT INTO PESEL1111 VALUES ('KLASA I', ?1, ?2)"));
    for (int i = 0; i < rows; ++i)
        insert.bind(1, QStringLiteral("Pole%1_DATA_EDIT").arg(i))
            .bind(2, QString(300, QChar(u'ż')))
            .execDML();
    tx.commit();
}

// A size as the refusal gives it: kilobytes below a megabyte, else megabytes to one decimal
// after a comma; rounded up (what is needed) or down (what is free).
QString sizeText(qint64 bytes, bool up) {
    const auto divided = [&](qint64 value, qint64 unit) {
        return up ? (value + unit - 1) / unit : value / unit;
    };
    if (bytes < 1024 * kKiB)
        return QStringLiteral("%1 KB").arg(divided(bytes, kKiB));
    const qint64 tenths = divided(bytes * 10, 1024 * kKiB);
    return QStringLiteral("%1,%2 MB").arg(tenths / 10).arg(tenths % 10);
}

// What the refusal says of a copy of `needed` bytes where `free` bytes are.
QString shortageText(qint64 needed, qint64 free) {
    return QStringLiteral("Kod błędu: %1\nBrak miejsca na dysku. Potrzeba %2, wolne jest %3."
                          "\nZwolnij miejsce na dysku i spróbuj ponownie.")
        .arg(ENOSPC)
        .arg(sizeText(needed, true), sizeText(free, false));
}

class DiskSpaceTest : public MainWindowTest {
protected:
    ~DiskSpaceTest() override { fileops::setFaultHook(nullptr); }

    void waitForDocumentCheck() {
        window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        QCoreApplication::processEvents();
    }
};

// Every command that writes a file the user chose: it needs room for the copy alone (less than
// twice its size is free here: the reserve of the per-user folder would have refused it), and
// where even that is missing it is refused before a byte is written, saying so.
TEST_F(DiskSpaceTest, ACopyOverTheUsersFileIsRefusedOnlyWhenItCannotFitAndSaysSo) {
    const QString disk = env.path(QStringLiteral("pendrive"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const QString target = disk + QStringLiteral("/klasa.sqmorv");
    const QString backup = backupDir() + QStringLiteral("2014-03-07_090503.sqmorv");
    writeClass(backup, 300, QStringLiteral("Kot"));
    const QString calib = env.userDir() + QStringLiteral("/morv_kalibracja.sqset");
    struct Case {
        const char* name;
        std::function<QString()> source; // what is copied over the target
        std::function<void()> run;       // the command, through its menu
    };
    const Case cases[] = {
        {"Zapisz", [&] { return tmpPath(); },
         [&] {
             window->session().setModified(false);
             open(target);
             waitForDocumentCheck();
             writeDocument(tmpPath(), {{QStringLiteral("Zając"), QStringLiteral("Ola"),
                                        QStringLiteral("3333")}});
             saveThroughMenu();
         }},
        {"Zapisz jako", [&] { return tmpPath(); },
         [&] {
             removeDatabaseFiles(tmpPath());
             writeClass(tmpPath(), 500, QStringLiteral("Zając"));
             dialogs.fileAnswers.push_back(target);
             action("Zapiszjako1")->trigger();
         }},
        {"Zapisz dane z kopii", [&] { return backup; },
         [&] {
             windows.backupChoice = backup;
             dialogs.fileAnswers.push_back(target);
             action("Otwrzplikkopiizapasowej1")->trigger();
         }},
        {"Eksportuj ustawienia kalibracji", [&] { return calib; },
         [&] {
             dialogs.fileAnswers.push_back(target);
             action("Eksportujustawieniakalibracji1")->trigger();
         }},
    };
    for (const Case& c : cases) {
        for (const bool fits : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fits ? ", where it fits" : ", where it cannot"));
            QFile::remove(target);
            writeClass(target, 100);
            const QByteArray before = readFile(target);
            qint64 free = 0;
            fileops::setFaultHook([&](const char* step, const QString& path) {
                if (std::string_view(step) != "space" || path != disk)
                    return 0;
                const qint64 needed = QFileInfo(c.source()).size();
                free = fits ? needed + needed / 2 : needed - 1;
                return int(free);
            });
            dialogs.messages.clear();
            dialogs.answers.assign(2, MsgResult::Yes); // replace the file that exists
            c.run();
            fileops::setFaultHook(nullptr);
            dialogs.answers.clear();
            const QStringList errors = dialogs.messageTexts().filter(QStringLiteral("Kod błędu"));
            if (fits) {
                EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
                EXPECT_EQ(readFile(target), readFile(c.source()));
            } else {
                ASSERT_EQ(errors.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
                EXPECT_TRUE(errors[0].contains(shortageText(QFileInfo(c.source()).size(), free)))
                    << errors[0].toStdString();
                EXPECT_EQ(readFile(target), before);
            }
            EXPECT_EQ(QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("klasa.sqmorv")});
        }
    }
}

// Into the per-user folder a copy keeps the reserve (its own size here) free: an open and a
// calibration import where less is free are refused, saying what they need.
TEST_F(DiskSpaceTest, ACopyIntoThePerUserFolderKeepsTheReserveAndSaysWhatItNeeds) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeClass(doc, 300);
    const QString calib = env.userDir() + QStringLiteral("/morv_kalibracja.sqset");
    const QString chosenCalib = env.path(QStringLiteral("inna_kalibracja.sqset"));
    ASSERT_EQ(fileops::copyFile(calib, chosenCalib, false), 0);
    const QByteArray calibBefore = readFile(calib);
    const struct {
        const char* item;
        QString chosen;
    } cases[] = {{"Otwrzplik1", doc}, {"Importujustawieniakalibracji1", chosenCalib}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const qint64 size = QFileInfo(c.chosen).size();
        const qint64 free = size + size / 2;
        fileops::setFaultHook([&](const char* step, const QString& path) {
            return std::string_view(step) == "space" && path == env.userDir() ? int(free) : 0;
        });
        dialogs.messages.clear();
        dialogs.fileAnswers.push_back(c.chosen);
        action(c.item)->trigger();
        fileops::setFaultHook(nullptr);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(shortageText(2 * size, free)))
            << dialogs.messages[0].text.toStdString();
    }
    EXPECT_EQ(rootLabels(), QStringList());
    EXPECT_EQ(readFile(calib), calibBefore);
}

// A small file system of its own, mounted where only this process sees it.
class SmallDisk {
public:
    explicit SmallDisk(const QString& dir) : m_dir(QFile::encodeName(dir)) {}
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_dir.constData(), MNT_DETACH);
    }
    // Empty when mounted, else why not.
    std::string mount(const char* options) {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("making the mounts private: ") + std::strerror(errno);
        if (::mount("tmpfs", m_dir.constData(), "tmpfs", 0, options) != 0)
            return std::string("mounting a tmpfs: ") + std::strerror(errno);
        m_mounted = true;
        return {};
    }
    qint64 free() const {
        struct statvfs vfs {};
        return ::statvfs(m_dir.constData(), &vfs) == 0 ? qint64(vfs.f_bavail) * vfs.f_frsize : -1;
    }

private:
    QByteArray m_dir;
    bool m_mounted = false;
};

// On a real small disk: a save that fits without the reserve is saved; one that cannot fit is
// refused with the space text and the file stays as it was, with nothing left beside it.
TEST_F(DiskSpaceTest, OnASmallDiskASaveThatFitsIsSavedAndOneThatCannotIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    const QString mounted = env.path(QStringLiteral("pendrive"));
    ASSERT_TRUE(QDir().mkpath(mounted));
    SmallDisk disk(mounted);
    const std::string failure = disk.mount("size=4m,mode=0700");
    ASSERT_TRUE(failure.empty()) << failure;
    const QString target = mounted + QStringLiteral("/klasa.sqmorv");
    writeClass(target, 10);
    // About 1.2 MB of the class, with 1.7 MB free: it fits, though not twice.
    writeClass(tmpPath(), 3600);
    const qint64 size = QFileInfo(tmpPath()).size();
    writeFile(mounted + QStringLiteral("/inne.dat"), QByteArray(disk.free() - 1700 * kKiB, 'x'));
    ASSERT_LT(size, disk.free());
    ASSERT_GT(2 * size, disk.free());

    dialogs.fileAnswers.push_back(target);
    dialogs.answers.push_back(MsgResult::Yes);
    action("Zapiszjako1")->trigger();
    EXPECT_TRUE(dialogs.messages.size() == 1) << dialogs.messageTexts().join('\n').toStdString();
    const QByteArray saved = readFile(target);
    EXPECT_EQ(saved, readFile(tmpPath()));

    // A class that grew past what is free now.
    removeDatabaseFiles(tmpPath());
    writeClass(tmpPath(), 3600, QStringLiteral("Zając"));
    ASSERT_GT(QFileInfo(tmpPath()).size(), disk.free());
    dialogs.messages.clear();
    saveThroughMenu();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages[0].text.contains(QStringLiteral("Brak miejsca na dysku. Potrzeba ")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(readFile(target), saved);
    EXPECT_TRUE(window->session().isModified());
    EXPECT_EQ(QDir(mounted).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("inne.dat"), QStringLiteral("klasa.sqmorv")}));
}

} // namespace
} // namespace morv::test
