// Starts the real program on an empty data root and checks what it provides there.
#include "program_process.h"

#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/temp_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace morv;

namespace {

const QString kShareDir = QStringLiteral(MORV_TEST_SHARE_DIR);

struct Row {
    QString value;
    bool isDir;
};

QList<Row> dirFilesRows() {
    QList<Row> rows;
    sql::Db db(kShareDir + QStringLiteral("/ustawienia.sqset"), sql::Db::Mode::ReadOnly);
    for (sql::Query q = db.execQuery(QStringLiteral("SELECT * FROM dir_files")); !q.eof();
         q.nextRow())
        rows.append(
            {q.getString(QStringLiteral("value")), q.getInt(QStringLiteral("is_dir")) != 0});
    return rows;
}

// Every file below the user folder with its modification time and contents.
std::map<QString, std::pair<qint64, QByteArray>> snapshot(const QString& dir) {
    std::map<QString, std::pair<qint64, QByteArray>> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files[QDir(dir).relativeFilePath(info.filePath())] = {
            info.lastModified().toMSecsSinceEpoch(), test::readFile(info.filePath())};
    }
    return files;
}

} // namespace

TEST(StartupProcess, ProvidesTheUserFolderOnceAndChangesNothingLater) {
    test::TempEnv env;
    const QString user = env.userDir();
    const QList<Row> rows = dirFilesRows();
    ASSERT_FALSE(rows.isEmpty());
    auto provided = [&] {
        for (const Row& row : rows) {
            const QFileInfo info(user + QLatin1Char('/') + row.value);
            if (row.isDir ? !info.isDir() : !info.isFile())
                return false;
        }
        return true;
    };

    {
        test::ProgramProcess first(env);
        ASSERT_TRUE(first.waitUntil(provided)) << "the user folder was not provided";
        EXPECT_TRUE(first.running());
    }
    for (const Row& row : rows) {
        if (!row.isDir) {
            EXPECT_EQ(test::readFile(user + QLatin1Char('/') + row.value),
                      test::readFile(kShareDir + QLatin1Char('/') + row.value))
                << row.value.toStdString();
        }
    }

    // The second start copies only what is missing: the last listed file is removed, so its
    // return shows that the start-up has walked the whole list.
    QString last;
    for (const Row& row : rows)
        if (!row.isDir)
            last = row.value;
    ASSERT_FALSE(last.isEmpty());
    ASSERT_TRUE(QFile::remove(user + QLatin1Char('/') + last));
    auto before = snapshot(user);
    {
        test::ProgramProcess second(env);
        ASSERT_TRUE(second.waitUntil(provided)) << "the removed file did not come back";
        EXPECT_TRUE(second.running());
    }
    auto after = snapshot(user);
    ASSERT_EQ(after.count(last), 1u);
    EXPECT_EQ(after[last].second, test::readFile(kShareDir + QLatin1Char('/') + last));
    after.erase(last);
    // The single-instance lock in the folder belongs to the running copy.
    before.erase(QStringLiteral("KWERON-MORVALDIN.lock"));
    after.erase(QStringLiteral("KWERON-MORVALDIN.lock"));
    EXPECT_TRUE(after == before) << "a second start changed the user folder";
}
