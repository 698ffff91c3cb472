// The manual lands in the installed data and is listed for the per-user folder.
#include "datagen.h"
#include "store/sqlite_db.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

namespace morv::test {
namespace {

TEST(ManualData, TheManualIsInstalledListedAndHasTheSectionsTheProgramLinksTo) {
    TempEnv env;
    QString error;
    const QString out = env.path(QStringLiteral("share"));
    ASSERT_TRUE(datagen::generateAll(out, error)) << error.toStdString();
    const QByteArray manual = readFile(out + QStringLiteral("/instrukcja.html"));
    EXPECT_EQ(manual, readFile(datagen::manualSourcePath()));
    for (const char* section : {"id=\"dokument\"", "id=\"uczniowie\"", "id=\"wypelnianie\"",
                                "id=\"drukowanie\"", "id=\"kalibracja\"", "id=\"kopie\""})
        EXPECT_TRUE(manual.contains(section)) << section;

    sql::Db db(out + QStringLiteral("/ustawienia.sqset"), sql::Db::Mode::ReadOnly);
    sql::Query q = db.execQuery(
        QStringLiteral("SELECT is_dir FROM dir_files WHERE value = 'instrukcja.html'"));
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.getInt(QStringLiteral("is_dir")), 0);
}

} // namespace
} // namespace morv::test
