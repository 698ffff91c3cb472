#include "support/temp_env.h"

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_ops.h"
#include "store/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace morv::test {

TempEnv::TempEnv(bool withInstalledData)
    : m_oldRoot(qgetenv("MORVALDIN_DATA_ROOT")), m_oldProgram(qgetenv("MORVALDIN_PROGRAM_DIR")) {
    EXPECT_TRUE(m_dir.isValid());
    QDir().mkpath(root());
    QDir().mkpath(programDir());
    qputenv("MORVALDIN_DATA_ROOT", QFile::encodeName(root()));
    qputenv("MORVALDIN_PROGRAM_DIR", QFile::encodeName(programDir()));
    if (withInstalledData) {
        const QString share = QStringLiteral(MORV_TEST_SHARE_DIR);
        QDirIterator it(share, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString src = it.next();
            const QString rel = QDir(share).relativeFilePath(src);
            if (rel.startsWith(QLatin1Char('.')))
                continue;
            const QString dst = programDir() + QLatin1Char('/') + rel;
            QDir().mkpath(QFileInfo(dst).absolutePath());
            QFile::copy(src, dst);
        }
    }
    clock::setFixedUtc(QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3), Qt::UTC));
    fileops::setFaultHook(nullptr);
}

TempEnv::~TempEnv() {
    fileops::setFaultHook(nullptr);
    clock::setFixedUtc(std::nullopt);
    if (m_oldRoot.isNull())
        qunsetenv("MORVALDIN_DATA_ROOT");
    else
        qputenv("MORVALDIN_DATA_ROOT", m_oldRoot);
    if (m_oldProgram.isNull())
        qunsetenv("MORVALDIN_PROGRAM_DIR");
    else
        qputenv("MORVALDIN_PROGRAM_DIR", m_oldProgram);
    // Files made read-only by a test must not stop the clean-up.
    QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString TempEnv::root() const {
    return m_dir.path() + QStringLiteral("/root");
}
QString TempEnv::programDir() const {
    return m_dir.path() + QStringLiteral("/program");
}
QString TempEnv::userDir() const {
    return root() + QLatin1Char('/') + kSharedDirName + QLatin1Char('/') +
           transliterateUserName(env::userName());
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace morv::test
