#pragma once
// A working copy left by a crashed run that start-up could neither back up nor keep aside (the
// disk full, the backup folder on another file system): the only place of that work, which no
// command may delete or replace until a save has put it into a document file.
#include "main_window_fixture.h"

#include "app/startup.h"
#include "platform/clock.h"
#include "platform/file_ops.h"

#include <QDateTime>

#include <cerrno>

namespace morv::test {

inline QDateTime at(int day, int hour) {
    return QDateTime(QDate(2014, 3, day), QTime(hour, 0), Qt::LocalTime);
}

class UnbackedLeftoverFixture : public MainWindowTest {
protected:
    ~UnbackedLeftoverFixture() override {
        fileops::setFaultHook(nullptr);
        clock::setFixedUtc(std::nullopt);
    }
    static QStringList studentsIn(const QString& path) {
        ErrorStream es;
        StudentList list;
        EXPECT_TRUE(bFunGetStudentsList(es, path, list)) << es.text().toStdString();
        QStringList names;
        for (const StudentListEntry& s : list)
            names << s.name;
        return names;
    }
    // The disk is full and the backup folder lies on another file system: the move into it
    // fails as across file systems, the copy and a folder beside the working copy find no room.
    void fillTheDisk() {
        const QString backups = backupDir();
        const QString user = env.userDir();
        fileops::setFaultHook([=](const char* step, const QString& path) {
            const QByteArray s(step);
            if (path.startsWith(backups))
                return s == "rename" ? EXDEV : s == "write" ? ENOSPC : 0;
            return s == "mkdir" && path.startsWith(user) ? ENOSPC : 0;
        });
    }
    // A run crashed with one student's work in its working copy; the program starts with the
    // disk full and the notice about the leftover is shown.
    void startWithUnbackedLeftover() {
        writeDocument(tmpPath(),
                      {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
        fillTheDisk();
        clock::setFixedUtc(at(9, 10).toUTC());
        vFunStartupInit(*window);
        waitForLeftoverCheck();
        showCrashBackupNotice(*window);
    }
    void trigger(const char* item) {
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
};

} // namespace morv::test
