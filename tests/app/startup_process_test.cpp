// Starts the real program on an empty data root and checks what it provides there.
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/temp_env.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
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

class Program {
public:
    explicit Program(const test::TempEnv& env) {
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        pe.insert(QStringLiteral("MORVALDIN_DATA_ROOT"), env.root());
        pe.insert(QStringLiteral("MORVALDIN_PROGRAM_DIR"), kShareDir);
        m_process.setProcessEnvironment(pe);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(MORV_TEST_BIN_DIR "/morvaldin"), {});
        EXPECT_TRUE(m_process.waitForStarted(10000)) << m_process.errorString().toStdString();
    }
    ~Program() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // Polls until done() holds (bounded); false when the program ended or the bound passed.
    bool waitUntil(const std::function<bool()>& done) {
        QDeadlineTimer deadline(60000); // start-up on a loaded machine can take seconds
        while (!deadline.hasExpired()) {
            if (done())
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(20);
        }
        return done();
    }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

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
        Program first(env);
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
        Program second(env);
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
