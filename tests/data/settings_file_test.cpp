/*
 * Checks the data folder that datagen::generateAll writes. The fixture generates it into a
 * temporary "share" folder before each test, and the tests open the generated ustawienia.sqset
 * read-only through sql::Db. dir_files must list every shipped file and folder, with each folder
 * before anything inside it, and settings must hold each named key once. The last test generates a
 * second copy and compares the two byte for byte, so generation must be deterministic.
 */
#include "datagen.h"

#include "platform/file_ops.h"
#include "store/sqlite_db.h"
#include "support/temp_env.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

#include <map>

using namespace morv;

namespace {

// Every generated file by its path relative to the output folder.
std::map<QString, QByteArray> generatedFiles(const QString& dir) {
    std::map<QString, QByteArray> files;
    // QDir::Hidden adds dot-files and Subdirectories walks the whole tree, so the map holds every
    // file anywhere under dir. std::map keeps the keys sorted, which gives the comparisons a fixed
    // order.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to dir, so two output folders with different roots give equal keys for
        // the same file.
        files[QDir(dir).relativeFilePath(path)] = test::readFile(path);
    }
    return files;
}

class GeneratedData : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        // An ASSERT in SetUp ends the test before its body runs, so no test reads a half-generated
        // folder.
        ASSERT_TRUE(datagen::generateAll(out, error)) << error.toStdString();
    }
    test::TempEnv env;
    // Members are initialised in declaration order, so env exists before out calls env.path;
    // swapping the two declarations would call path on an unconstructed object.
    const QString out = env.path(QStringLiteral("share"));
};

} // namespace

TEST_F(GeneratedData, DirFilesListsFoldersBeforeTheirFilesAndOnlyShippedFiles) {
    // Opened read-only, so the test cannot change the file it inspects.
    sql::Db db(out + QStringLiteral("/ustawienia.sqset"), sql::Db::Mode::ReadOnly);
    QStringList folders;
    int rows = 0;
    for (sql::Query q = db.execQuery(QStringLiteral("SELECT * FROM dir_files")); !q.eof();
         q.nextRow(), ++rows) {
        const QString value = q.getString(QStringLiteral("value"));
        ASSERT_FALSE(value.isEmpty());
        // Every listed path must stay inside the output folder: it may not be absolute or contain
        // a ".." component.
        EXPECT_FALSE(QDir::isAbsolutePath(value) || value.split(QLatin1Char('/')).contains(".."))
            << value.toStdString();
        // Every folder on the way must have had its own row already.
        const QStringList parts = value.split(QLatin1Char('/'));
        // Each proper prefix of the path must already be a recorded folder. For "a/b/c" the loop
        // checks "a" and then "a/b"; a top-level entry has one part and checks nothing.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString parent = parts.mid(0, i).join(QLatin1Char('/'));
            EXPECT_TRUE(folders.contains(parent))
                << value.toStdString() << " comes before the row of " << parent.toStdString();
        }
        // Only rows with a nonzero is_dir become parents for later rows. File rows must name
        // something the generator actually wrote.
        if (q.getInt(QStringLiteral("is_dir")) != 0)
            folders << value;
        else
            EXPECT_TRUE(fileops::fileExists(out + QLatin1Char('/') + value))
                << value.toStdString() << " is listed but not generated";
    }
    // Without this the loop above would pass on an empty table.
    EXPECT_GT(rows, 0);
    // These three folders must be present as directory rows whatever else is shipped.
    for (const char* folder : {"backup", "grafika", "aktualizacja"})
        EXPECT_TRUE(folders.contains(QLatin1String(folder))) << folder;
    // And the other way round: every generated file reaches the user through a row.
    QStringList listed;
    for (sql::Query q =
             db.execQuery(QStringLiteral("SELECT value FROM dir_files WHERE is_dir = 0"));
         !q.eof(); q.nextRow())
        listed << q.getString(0);
    // generatedFiles also returns ustawienia.sqset itself and any hidden files, so each of them
    // needs a file row too.
    for (const auto& [name, bytes] : generatedFiles(out))
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " is not in dir_files";
}

// Each key must match exactly one row, and its int_value must not be NULL.
TEST_F(GeneratedData, SettingsHoldEveryKeyOnceWithANumber) {
    sql::Db db(out + QStringLiteral("/ustawienia.sqset"), sql::Db::Mode::ReadOnly);
    for (const char* key : {"strike_empty_fields", "print_without_dots", "word_wrap",
                            "import_alert", "create_school_data_template"}) {
        sql::Stmt st = db.prepare(QStringLiteral("SELECT int_value FROM settings WHERE name = ?1"));
        st.bind(1, QString::fromLatin1(key));
        sql::Query q = st.execQuery();
        // The first row must exist; after nextRow the query must be at its end, which rules out a
        // duplicate row for the key.
        ASSERT_FALSE(q.eof()) << key;
        EXPECT_FALSE(q.isNull(QStringLiteral("int_value"))) << key;
        q.nextRow();
        EXPECT_TRUE(q.eof()) << key << " has more than one row";
    }
}

// Generates a second copy into share2 and compares it with the fixture's copy file by file.
TEST_F(GeneratedData, TwoRunsGiveIdenticalFiles) {
    const QString second = env.path(QStringLiteral("share2"));
    QString error;
    ASSERT_TRUE(datagen::generateAll(second, error)) << error.toStdString();
    const auto a = generatedFiles(out);
    const auto b = generatedFiles(second);
    // Guards against two empty maps, which would compare equal without testing anything.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        const auto other = b.find(name);
        ASSERT_NE(other, b.end()) << name.toStdString();
        // Compares the whole byte arrays, so any difference between the two runs, such as a
        // timestamp or an unordered walk, fails.
        EXPECT_TRUE(other->second == bytes) << name.toStdString() << " differs";
    }
}
